#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "ground/case_layout.hpp"
#include "ground/constants.hpp"
#include "ground/parameters.hpp"

using namespace velmoran;

namespace {

struct Store {
    CohesiveParameters cohesive;
    Store() { reset_model_defaults(cohesive); }
};

// The 27 real parameters by name, in IN2 order (parameter k at IN2 element
// k + 2), with their defaults; WSCLAY and DOCOMPACT follow as integers.
struct RealParameter {
    const char* name;
    double CohesiveParameters::*field;
    double default_value;
};
using P = CohesiveParameters;
const RealParameter REAL_PARAMETERS[] = {
    {"CSULVA", &P::CSULVA, 159.4},     {"TMULVA", &P::TMULVA, 0.001054},
    {"TRULVA", &P::TRULVA, 0.0013},    {"RKERO", &P::RKERO, 5.88},
    {"E0", &P::E0, 1.95e-5},           {"CDISRUPT", &P::CDISRUPT, 0.001},
    {"CLIM1", &P::CLIM1, 0.1},         {"CLIM2", &P::CLIM2, 2.0},
    {"KFLOC", &P::KFLOC, 0.001},       {"MFLOC", &P::MFLOC, 1.0},
    {"RHOCLAY", &P::RHOCLAY, 2600.0},  {"CTAUDEP", &P::CTAUDEP, 10.0},
    {"PRS", &P::PRS, 0.0},             {"RHOMUD", &P::RHOMUD, 50.0},
    {"DPROFA", &P::DPROFA, 470.0},     {"DPROFB", &P::DPROFB, 150.0},
    {"DPROFC", &P::DPROFC, 0.015},     {"DPROFD", &P::DPROFD, 0.0},
    {"DPROFE", &P::DPROFE, 0.0},       {"CONSOA", &P::CONSOA, 1e-5},
    {"TEROA", &P::TEROA, 6e-10},       {"TEROB", &P::TEROB, 3.0},
    {"TEROC", &P::TEROC, 3.47},        {"TEROD", &P::TEROD, -1.915},
    {"CDRAGRED", &P::CDRAGRED, -0.0893}, {"Z0COH", &P::Z0COH, 0.0002},
    {"FCWCOH", &P::FCWCOH, 0.0022},
};
static_assert(std::size(REAL_PARAMETERS) == COHESIVE_PARAMETER_COUNT - 2);

void expect_defaults(const CohesiveParameters& p) {
    for (const RealParameter& r : REAL_PARAMETERS) EXPECT_EQ(p.*r.field, r.default_value) << r.name;
    EXPECT_EQ(p.WSCLAY, 5);
    EXPECT_EQ(p.DOCOMPACT, 0);
}

}  // namespace

TEST(Parameters, DefaultsByNameInInputOrder) {
    Store s;
    expect_defaults(s.cohesive);
    for (std::size_t k = 0; k < std::size(REAL_PARAMETERS); ++k)
        EXPECT_STREQ(IN2_ELEMENTS[k + 1].name, REAL_PARAMETERS[k].name);
    EXPECT_STREQ(IN2_ELEMENTS[28].name, "WSCLAY");
    EXPECT_STREQ(IN2_ELEMENTS[29].name, "DOCOMPACT");
    EXPECT_EQ(GRAVITY, 9.81000041961669921875);
    EXPECT_EQ(PI, 2.0 * std::asin(1.0));
}

TEST(Parameters, EachInputElementOverridesItsNamedParameterOnly) {
    for (std::size_t k = 0; k < std::size(REAL_PARAMETERS); ++k) {
        const RealParameter& target = REAL_PARAMETERS[k];
        SCOPED_TRACE(target.name);
        double in2[IN2_SIZE];
        for (double& v : in2) v = -999.0;
        in2[0] = 1.0;
        in2[k + 1] = 1000.0 + k;
        Store s;
        apply_parameter_overrides(in2, s.cohesive);
        for (const RealParameter& r : REAL_PARAMETERS)
            EXPECT_EQ(s.cohesive.*r.field, &r == &target ? 1000.0 + k : r.default_value) << r.name;
        EXPECT_EQ(s.cohesive.WSCLAY, 5);
        EXPECT_EQ(s.cohesive.DOCOMPACT, 0);
    }
}

TEST(Parameters, ClassesFiveToADecadeAndNormalisedGaussianWeights) {
    Store s;
    const CohesiveParameters& p = s.cohesive;
    EXPECT_NEAR(p.class_settling_velocity[0], 1e-5, 1e-20);
    EXPECT_NEAR(p.class_settling_velocity[10], 1e-3, 1e-18);
    EXPECT_NEAR(p.class_settling_velocity[20], 0.1, 1e-16);
    for (int i = 1; i < CLASS_COUNT; ++i)
        EXPECT_GT(p.class_settling_velocity[i], p.class_settling_velocity[i - 1]);

    EXPECT_EQ(p.resuspension_weight_count, 7);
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
    in2[1] = -999.0000001;         // an override, not the keep value
    in2[0] = std::nan("");         // a NaN switch enables the overrides
    Store over;
    apply_parameter_overrides(in2, over.cohesive);
    EXPECT_EQ(over.cohesive.CTAUDEP, 20.0);
    EXPECT_EQ(over.cohesive.FCWCOH, 0.003);
    EXPECT_EQ(over.cohesive.CSULVA, -999.0000001);
    EXPECT_EQ(over.cohesive.CLIM1, 0.1);
}

TEST(Parameters, IntegerOverridesTruncate) {
    struct Row {
        double wsclay, docompact;
        int want_wsclay, want_docompact;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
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
    EXPECT_EQ(truncate_to_int32(-inf), -2147483647 - 1);
    EXPECT_EQ(truncate_to_int32(2147483647.9), 2147483647);
    EXPECT_EQ(truncate_to_int32(-2147483648.9), -2147483647 - 1);
}
