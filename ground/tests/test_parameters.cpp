/*
 * Tests the reset of the cohesive parameters, the IN2 overrides laid on top of it and the
 * truncation of doubles to 32-bit integers, and compares the shared constants and the help text
 * with the values in code. Most parameter tests build a Store at the defaults, pass an IN2 array
 * through apply_parameter_overrides and read the result back. The parameter list is the common
 * reference: its order links a 0-based index k to a named field, to the array element in2[k + 1]
 * and to the help table's element k + 2. Element in2[0] is the switch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "ground/case_layout.hpp"
#include "ground/constants.hpp"
#include "ground/parameters.hpp"

using namespace velmoran;

namespace {

struct Store {
    CohesiveParameters cohesive;
    Store() { reset_model_defaults(cohesive); }
};

// Parameter k (0-based, IN2 order) of a store, read by its name.
double parameter_value(const CohesiveParameters& p, int k) {
    // The list macro expands to one case per parameter, so a new list entry is covered here
    // without an edit. Integer fields are widened to double on return.
    switch (k) {
#define VELMORAN_TEST_PARAMETER_VALUE(name, type, default_value, unit, udunits, description) \
    case cohesive_parameter::name:                                                  \
        return p.name;
        VELMORAN_COHESIVE_PARAMETERS(VELMORAN_TEST_PARAMETER_VALUE)
#undef VELMORAN_TEST_PARAMETER_VALUE
    }
    // NaN compares unequal to everything, so an index without a case fails the caller's EXPECT_EQ.
    return std::nan("");
}

void expect_defaults(const CohesiveParameters& p) {
    for (int k = 0; k < COHESIVE_PARAMETER_COUNT; ++k)
        EXPECT_EQ(parameter_value(p, k), COHESIVE_PARAMETER_LIST[k].default_value)
            << COHESIVE_PARAMETER_LIST[k].name;
}

// Strips spaces only, not tabs; a blank or empty string gives an empty one.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// expect_defaults takes its expected values from the list, so a default changed there could pass
// unnoticed; the literals pin a few independently.
TEST(Parameters, ResetWritesTheListsDefaults) {
    Store s;
    expect_defaults(s.cohesive);
    // A few of them as the mud algorithm's calibration has them.
    EXPECT_EQ(s.cohesive.CSULVA, 159.4);
    EXPECT_EQ(s.cohesive.CTAUDEP, 10.0);
    EXPECT_EQ(s.cohesive.TEROD, -1.915);
    EXPECT_EQ(s.cohesive.WSCLAY, 5);
    EXPECT_EQ(s.cohesive.DOCOMPACT, 0);
}

// The shared constants at the values of their laws: single precision where
// the law's tables are, and pi to the bit of 2*asin(1).
TEST(Constants, ValuesOfTheirLaws) {
    struct Row {
        const char* name;
        double value, expected;
    };
    // The comparison is exact, so single-precision constants appear as their widened values: 0.4f
    // becomes 0.4000000059604645, which is not equal to the double 0.4.
    const Row rows[] = {
        {"GRAVITY", GRAVITY, 9.81000041961669921875},
        {"FLOC_SETTLING_GRAVITY", FLOC_SETTLING_GRAVITY, 9.81},
        {"PI", PI, 2.0 * std::asin(1.0)},
        {"KAPPA", KAPPA, 0.4000000059604645},
        {"WAVE_PRESENCE_LIMIT", WAVE_PRESENCE_LIMIT, 0.009999999776482582},
        {"MUD_LIMIT", MUD_LIMIT, 6.299999949987978e-05},
        {"RIPPLE_GRAIN_LIMIT", RIPPLE_GRAIN_LIMIT, 0.0005000000237487257},
        {"RIPPLE_ROUGHNESS", RIPPLE_ROUGHNESS, 27.700000762939453},
        {"WAVE_LAYER_FACTOR", WAVE_LAYER_FACTOR, 0.800000011920929},
        {"ROUGHNESS_PER_LENGTH", ROUGHNESS_PER_LENGTH, 30.0},
        {"WAVE_DOMINANCE_RATIO", WAVE_DOMINANCE_RATIO, 1.25},
        {"SUSPENDING_SHEAR_RATIO_SQUARED", SUSPENDING_SHEAR_RATIO_SQUARED, 0.64},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, r.expected) << r.name;
}

// The help's IN2 table lists every parameter of the list at its element,
// with the list's default and unit.
TEST(Parameters, HelpTableListsEveryParameterWithItsDefaultAndUnit) {
    std::ifstream help(VELMORAN_HELP_FILE);
    ASSERT_TRUE(help) << VELMORAN_HELP_FILE;
    std::string line;
    // Stops with the section heading in line, so the next read gives the line below it.
    while (std::getline(help, line) && line.rfind("%   IN2 --", 0) != 0) {
    }
    ASSERT_FALSE(help.eof()) << "no IN2 section";
    int found = 0;
    while (std::getline(help, line) && line.rfind("%   OUT1 --", 0) != 0) {
        std::istringstream row(line.substr(1));
        int element = 0;
        std::string name, default_text;
        // Skips headings and prose that do not start with a number and two words, and also element
        // 1, the switch, which is not in the list.
        if (!(row >> element >> name >> default_text) || element < 2) continue;
        // Guards the index below: element 2 is list entry 0.
        ASSERT_LE(element, IN2_SIZE) << line;
        const CohesiveParameterEntry& e = COHESIVE_PARAMETER_LIST[element - 2];
        EXPECT_EQ(name, e.name) << line;
        EXPECT_EQ(std::strtod(default_text.c_str(), nullptr), e.default_value) << line;
        std::string rest;
        std::getline(row, rest);
        // The space added to both sides makes the unit match as a whole word, even at the end of
        // the line: "m" does not match "m/s".
        rest = trim(rest) + " ";
        EXPECT_EQ(rest.rfind(std::string(e.unit) + " ", 0), 0u) << line;
        ++found;
    }
    EXPECT_EQ(found, COHESIVE_PARAMETER_COUNT);
}

TEST(Parameters, EachInputElementOverridesItsNamedParameterOnly) {
    for (int k = 0; k < COHESIVE_PARAMETER_COUNT; ++k) {
        SCOPED_TRACE(COHESIVE_PARAMETER_LIST[k].name);
        double in2[IN2_SIZE];
        for (double& v : in2) v = -999.0;
        in2[0] = 1.0;
        // Each k gets its own value, whole so that integer parameters keep it through truncation:
        // k = 3 puts 1003 in in2[4].
        in2[k + 1] = 1000.0 + k;
        Store s;
        apply_parameter_overrides(in2, s.cohesive);
        for (int j = 0; j < COHESIVE_PARAMETER_COUNT; ++j)
            EXPECT_EQ(parameter_value(s.cohesive, j),
                      j == k ? 1000.0 + k : COHESIVE_PARAMETER_LIST[j].default_value)
                << COHESIVE_PARAMETER_LIST[j].name;
    }
}

TEST(Parameters, ClassesFiveToADecadeAndNormalisedGaussianWeights) {
    Store s;
    const CohesiveParameters& p = s.cohesive;
    // Twenty steps cover the four decades from 1e-5 to 0.1, five per decade, so neighbours differ
    // by a factor of 10^0.2, about 1.58.
    EXPECT_NEAR(p.class_settling_velocity[0], 1e-5, 1e-20);
    EXPECT_NEAR(p.class_settling_velocity[10], 1e-3, 1e-18);
    EXPECT_NEAR(p.class_settling_velocity[20], 0.1, 1e-16);
    for (int i = 1; i < CLASS_COUNT; ++i)
        EXPECT_GT(p.class_settling_velocity[i], p.class_settling_velocity[i - 1]);

    EXPECT_EQ(p.resuspension_weight_count, 7);
    // The centre counts from 1: 4 means index 3, the peak that the loop below compares against.
    EXPECT_EQ(p.resuspension_weight_centre, 4);
    double sum = 0.0;
    for (int j = 0; j < 7; ++j) {
        sum += p.resuspension_weights[j];
        EXPECT_NEAR(p.resuspension_weights[j], p.resuspension_weights[6 - j], 1e-16);
        EXPECT_LE(p.resuspension_weights[j], p.resuspension_weights[3]);
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_NEAR(p.resuspension_weights[0], 0.0366, 1e-4);
    EXPECT_NEAR(p.resuspension_weights[1], 0.111, 1e-3);
    EXPECT_NEAR(p.resuspension_weights[2], 0.217, 1e-3);
    EXPECT_NEAR(p.resuspension_weights[3], 0.271, 1e-3);
}

TEST(Parameters, ZeroSwitchReadsNothingAndMinus999KeepsTheDefault) {
    double in2[IN2_SIZE];
    // An element read despite the switch would show up as 123 in the store.
    for (double& v : in2) v = 123.0;
    in2[0] = 0.0;  // switch off: nothing is read
    Store off;
    apply_parameter_overrides(in2, off.cohesive);
    expect_defaults(off.cohesive);

    for (double& v : in2) v = -999.0;
    in2[0] = 1.0;
    Store keep;
    apply_parameter_overrides(in2, keep.cohesive);
    expect_defaults(keep.cohesive);  // -999 keeps the default

    in2[12] = 20.0;                // CTAUDEP
    in2[27] = 0.003;               // FCWCOH
    // The keep value is matched exactly, so even a difference of 1e-7 counts as an override.
    in2[1] = -999.0000001;         // an override, not the keep value
    in2[0] = std::nan("");         // a NaN switch enables the overrides
    Store over;
    apply_parameter_overrides(in2, over.cohesive);
    EXPECT_EQ(over.cohesive.CTAUDEP, 20.0);
    EXPECT_EQ(over.cohesive.FCWCOH, 0.003);
    EXPECT_EQ(over.cohesive.CSULVA, -999.0000001);
    // Its element still holds -999, so the default survives beside the overridden parameters.
    EXPECT_EQ(over.cohesive.CLIM1, 0.1);
}

TEST(Parameters, IntegerOverridesTruncate) {
    struct Row {
        double wsclay, docompact;
        int want_wsclay, want_docompact;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Truncation goes toward zero, so -2.5 gives -2 rather than -3; NaN gives 0, and values beyond
    // the int range stop at its ends.
    const Row rows[] = {{3.9, 0.5, 3, 0},     {-2.5, -1.0, -2, -1}, {0.7, 2.2, 0, 2},
                        {nan, nan, 0, 0},     {1e300, -1e300, 2147483647, -2147483647 - 1}};
    for (const Row& r : rows) {
        double in2[IN2_SIZE];
        for (double& v : in2) v = -999.0;
        in2[0] = 1.0;
        in2[28] = r.wsclay;
        in2[29] = r.docompact;
        Store s;
        apply_parameter_overrides(in2, s.cohesive);
        EXPECT_EQ(s.cohesive.WSCLAY, r.want_wsclay);
        EXPECT_EQ(s.cohesive.DOCOMPACT, r.want_docompact);
    }
}

TEST(Parameters, TruncateToInt32) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(truncate_to_int32(2.9), 2);
    EXPECT_EQ(truncate_to_int32(7.5), 7);
    EXPECT_EQ(truncate_to_int32(-0.5), 0);
    EXPECT_EQ(truncate_to_int32(-7.9), -7);
    EXPECT_EQ(truncate_to_int32(std::nan("")), 0);
    EXPECT_EQ(truncate_to_int32(inf), 2147483647);
    // The minimum is written as a difference because 2147483648 does not fit in a 32-bit int.
    EXPECT_EQ(truncate_to_int32(-inf), -2147483647 - 1);
    // The fraction goes first, which leaves a value that just fits the range.
    EXPECT_EQ(truncate_to_int32(2147483647.9), 2147483647);
    EXPECT_EQ(truncate_to_int32(-2147483648.9), -2147483647 - 1);
}
