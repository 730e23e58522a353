// Missing and impossible inputs, the quality flag and directions taken
// modulo a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "driver/case_driver.hpp"
#include "ground/quality_flags.hpp"

using namespace velmoran;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Groups of outputs by the record they come from (0-based OUT1, OUT2, OUT4
// positions).
enum Group : unsigned {
    WATER = 1,       // OUT2 25, 26
    WAVES = 2,       // OUT1 1; OUT2 1, 2
    GRAIN = 4,       // OUT1 8; OUT2 3 to 5
    FLOW = 8,        // OUT1 2 to 7, 9 to 13; OUT2 6 to 24; OUT4 columns 2, 3
    TRANSPORT = 16,  // OUT1 14 to 16
    HEIGHTS = 32,    // OUT4 column 1
};

struct Value {
    unsigned group;
    double value;
};

std::vector<Value> grouped(const CaseOutputs& o) {
    std::vector<Value> v;
    auto add = [&](unsigned g, const double* p, int from, int to) {
        for (int k = from; k <= to; ++k) v.push_back({g, p[k]});
    };
    add(WAVES, o.OUT1, 0, 0);
    add(FLOW, o.OUT1, 1, 6);
    add(GRAIN, o.OUT1, 7, 7);
    add(FLOW, o.OUT1, 8, 12);
    add(TRANSPORT, o.OUT1, 13, 15);
    add(WAVES, o.OUT2, 0, 1);
    add(GRAIN, o.OUT2, 2, 4);
    add(FLOW, o.OUT2, 5, 23);
    add(WATER, o.OUT2, 24, 25);
    add(HEIGHTS, o.OUT4, 0, PROFILE_LEVELS - 1);
    add(FLOW, o.OUT4, PROFILE_LEVELS, 3 * PROFILE_LEVELS - 1);
    return v;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct CaseRun {
    CaseOutputs out;
    DescriptionText text;
    double CONC[CLASS_COUNT];
    double BEDCHA[BED_SIZE];
};

void run(const std::vector<double>& in1, CaseRun& r) {
    double IN1[IN1_SIZE] = {};
    double IN2[IN2_SIZE] = {};
    for (std::size_t k = 0; k < in1.size(); ++k) IN1[k] = in1[k];
    for (int k = 0; k < CLASS_COUNT; ++k) r.CONC[k] = k == 7 ? 0.05 : 0.0;
    std::memset(r.BEDCHA, 0, sizeof r.BEDCHA);
    const double bed[3][3] = {{0, 0.2, 100}, {0.05, 0.6, 300}, {0.1, 1.0, 500}};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r.BEDCHA[row + BED_ROWS * c] = bed[row][c];
    run_case(IN1, r.CONC, r.BEDCHA, IN2, r.out, &r.text);
}

// Waves and a current on fine sand; waves alone; a current alone.
const std::vector<double> SHELF = {1, 20, 0.3, 1, 0, 2, 10, 30, 2e-4, 0, 0, 5, 2650, 35, 10};
const std::vector<double> WAVES_ONLY = {1, 10, 0, 1, 0, 1.5, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10};
const std::vector<double> CURRENT_ONLY = {2, 10, 0.5, 1, 30, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 35, 10};
// The shelf with a given ripple 2 cm high and 15 cm long.
const std::vector<double> RIPPLED = {1, 20, 0.3, 1, 0, 2, 10, 30, 2e-4, 0.02, 0.15, 5, 2650, 35, 10};

struct InputCase {
    const char* what;
    const std::vector<double>* base;
    int element;  // 0-based IN1 position
    double value;
    std::int32_t flag;
    unsigned nan_groups;  // every other group keeps the base case's bits
};

const unsigned FROM_WATER = WATER | GRAIN | FLOW | TRANSPORT;
const unsigned FROM_WAVES = WAVES | FLOW | TRANSPORT;
const unsigned FROM_GRAIN = GRAIN | FLOW | TRANSPORT;
const unsigned FROM_FLOW = FLOW | TRANSPORT;
constexpr std::int32_t MISSING = quality_input_missing;
constexpr std::int32_t IMPOSSIBLE = quality_input_impossible;

const InputCase INPUT_CASES[] = {
    {"depth missing", &SHELF, in1::water_depth, NaN, MISSING, FROM_WAVES | HEIGHTS},
    {"depth 0", &SHELF, in1::water_depth, 0.0, IMPOSSIBLE, FROM_WAVES | HEIGHTS},
    {"depth negative", &CURRENT_ONLY, in1::water_depth, -3.0, IMPOSSIBLE, FROM_WAVES | HEIGHTS},
    {"current missing", &SHELF, in1::current_speed, NaN, MISSING, FROM_FLOW},
    {"current height missing", &SHELF, in1::current_height, NaN, MISSING, FROM_FLOW},
    {"current height 0 under a current", &SHELF, in1::current_height, 0.0, IMPOSSIBLE, FROM_FLOW},
    {"current height negative under a current", &CURRENT_ONLY, in1::current_height, -1.0,
     IMPOSSIBLE, FROM_FLOW},
    {"current direction missing", &SHELF, in1::current_direction, NaN, MISSING, FROM_FLOW},
    {"wave height missing", &SHELF, in1::wave_height, NaN, MISSING, FROM_WAVES},
    {"wave height negative", &WAVES_ONLY, in1::wave_height, -1.0, IMPOSSIBLE, FROM_WAVES},
    {"wave period missing", &SHELF, in1::wave_period, NaN, MISSING, FROM_WAVES},
    {"wave period missing without waves", &CURRENT_ONLY, in1::wave_period, NaN, MISSING,
     FROM_WAVES},
    {"wave period 0 under waves", &WAVES_ONLY, in1::wave_period, 0.0, IMPOSSIBLE, FROM_WAVES},
    {"wave period negative under waves", &SHELF, in1::wave_period, -8.0, IMPOSSIBLE, FROM_WAVES},
    {"wave direction missing", &SHELF, in1::wave_direction, NaN, MISSING, FROM_FLOW},
    {"grain missing", &SHELF, in1::grain_diameter, NaN, MISSING, FROM_GRAIN},
    {"grain 0", &CURRENT_ONLY, in1::grain_diameter, 0.0, IMPOSSIBLE, FROM_GRAIN},
    {"grain negative", &SHELF, in1::grain_diameter, -2e-4, IMPOSSIBLE, FROM_GRAIN},
    {"ripple height negative", &SHELF, in1::ripple_height, -0.01, IMPOSSIBLE, FROM_FLOW},
    {"ripple length missing", &WAVES_ONLY, in1::ripple_length, NaN, MISSING, FROM_FLOW},
    {"ripple length negative", &SHELF, in1::ripple_length, -0.1, IMPOSSIBLE, FROM_FLOW},
    // A height with no length would otherwise run as a flat bed.
    {"ripple length 0 under a ripple height", &RIPPLED, in1::ripple_length, 0.0, IMPOSSIBLE,
     FROM_FLOW},
    {"ripple length negative under a ripple height", &RIPPLED, in1::ripple_length, -0.15,
     IMPOSSIBLE, FROM_FLOW},
    {"ripple height missing over a length", &RIPPLED, in1::ripple_height, NaN, MISSING, FROM_FLOW},
    {"slope missing", &SHELF, in1::bed_slope, NaN, MISSING, TRANSPORT},
    {"grain density missing", &SHELF, in1::sediment_density, NaN, MISSING, FROM_GRAIN},
    {"salinity missing", &SHELF, in1::salinity, NaN, MISSING, FROM_WATER},
    {"temperature missing", &WAVES_ONLY, in1::water_temperature, NaN, MISSING, FROM_WATER},
    // 283 deg C, a temperature in kelvin: the viscosity comes out negative.
    {"temperature in kelvin", &SHELF, in1::water_temperature, 283.0,
     IMPOSSIBLE | quality_seawater_outside_fit, FROM_WATER},
    // pow(S, 1.5) of a negative salinity: no density.
    {"salinity negative", &CURRENT_ONLY, in1::salinity, -1.0,
     IMPOSSIBLE | quality_seawater_outside_fit, FROM_WATER},
};

}  // namespace

// Each missing or impossible input makes NaN exactly the outputs computed
// from it; every other output keeps its bits, the flag says why, and a bed
// computed from NaN has the undefined code and a blank text.
TEST(CaseInputs, MissingAndImpossibleInputsMakeNaNWhatDependsOnThem) {
    for (const InputCase& c : INPUT_CASES) {
        CaseRun base, edited;
        run(*c.base, base);
        ASSERT_EQ(base.out.quality_flag, 0) << c.what;
        std::vector<double> in = *c.base;
        in[c.element] = c.value;
        run(in, edited);
        EXPECT_EQ(edited.out.quality_flag, c.flag) << c.what;
        const std::vector<Value> a = grouped(base.out);
        const std::vector<Value> b = grouped(edited.out);
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (c.nan_groups & a[k].group)
                EXPECT_TRUE(std::isnan(b[k].value)) << c.what << ": value " << k;
            else
                EXPECT_TRUE(same_bits(a[k].value, b[k].value))
                    << c.what << ": value " << k << " " << a[k].value << " -> " << b[k].value;
        }
        if (c.nan_groups & FLOW) {
            EXPECT_EQ(static_cast<int>(edited.out.bedform_code), BEDFORM_CODE_UNDEFINED) << c.what;
            for (int line = 0; line < TEXT_LINES; ++line)
                EXPECT_EQ(std::string(edited.text.lines[line], TEXT_WIDTH), std::string(TEXT_WIDTH, ' '))
                    << c.what;
        } else {
            EXPECT_EQ(edited.out.bedform_code, base.out.bedform_code) << c.what;
        }
    }
}

// Values that are not impossible stay as computed: no current with any
// height, no waves with any period, a slope beyond the angle of repose, a
// negative current speed, a light or dense grain, a ripple length with no
// height; IOPT1 keeps its rule.
TEST(CaseInputs, PossibleValuesAreComputedWithoutAFlag) {
    const struct {
        const std::vector<double>* base;
        int element;
        double value;
    } possible[] = {
        {&WAVES_ONLY, in1::current_height, 0.0},   {&WAVES_ONLY, in1::current_height, -1.0},
        {&CURRENT_ONLY, in1::wave_period, -3.0},   {&SHELF, in1::bed_slope, 40.0},
        {&CURRENT_ONLY, in1::current_speed, -0.3}, {&SHELF, in1::sediment_density, 1100.0},
        {&SHELF, in1::sediment_density, 19300.0},  {&SHELF, in1::IOPT1, NaN},
        {&SHELF, in1::ripple_length, 0.15},        {&RIPPLED, in1::ripple_height, 0.0},
    };
    for (const auto& p : possible) {
        std::vector<double> in = *p.base;
        in[p.element] = p.value;
        CaseRun r;
        run(in, r);
        EXPECT_EQ(r.out.quality_flag, 0) << "IN1(" << p.element + 1 << ") = " << p.value;
        EXPECT_TRUE(std::isfinite(r.out.OUT1[out1::orbital_velocity]));
        EXPECT_NE(static_cast<int>(r.out.bedform_code), BEDFORM_CODE_UNDEFINED);
    }
}

// The mud options: the step is not run on an unusable input, so the bed and
// the water column stay as given; what the step does not read keeps its
// value.
TEST(CaseInputs, MudStepOnAnUnusableInputLeavesTheBedAsGiven) {
    const std::vector<double> mud = {7, 10, 0.3, 1, 0, 1, 8, 0, 3e-5, 0, 0, 0, 2650, 35, 10, 600, 0};
    const std::vector<double> stress = {10, 10, 0.1, 1, 0, 0, 0, 0, 3e-5, 0, 0, 0, 2650, 35, 10, 600, 0};
    const struct {
        const std::vector<double>* base;
        int element;
        double value;
        std::int32_t flag;
        bool shear_velocity_kept;  // OUT1(5)
    } cases[] = {
        {&mud, in1::time_step, NaN, MISSING, true},
        {&mud, in1::ulva_cover, NaN, MISSING, true},
        {&mud, in1::grain_diameter, 0.0, IMPOSSIBLE, false},
        {&stress, in1::water_depth, 0.0, IMPOSSIBLE, true},
        {&stress, in1::time_step, NaN, MISSING, true},
        {&stress, in1::current_speed, NaN, MISSING, false},
        {&stress, in1::water_temperature, NaN, MISSING, false},
    };
    for (const auto& c : cases) {
        CaseRun base, edited;
        run(*c.base, base);
        std::vector<double> in = *c.base;
        in[c.element] = c.value;
        run(in, edited);
        const std::string what = "IOPT1 " + std::to_string(static_cast<int>(in[0])) + ", IN1(" +
                                 std::to_string(c.element + 1) + ")";
        EXPECT_EQ(edited.out.quality_flag, c.flag) << what;
        for (int k = 0; k < OUT3_SIZE; ++k) EXPECT_TRUE(std::isnan(edited.out.OUT3[k])) << what;
        EXPECT_TRUE(std::isnan(edited.out.OUT1[out1::mass_transport_rate])) << what;
        double CONC[CLASS_COUNT] = {};
        CONC[7] = 0.05;
        EXPECT_EQ(0, std::memcmp(edited.CONC, CONC, sizeof CONC)) << what;
        EXPECT_EQ(edited.BEDCHA[1], 0.05) << what;
        EXPECT_EQ(c.shear_velocity_kept,
                  same_bits(edited.out.OUT1[out1::skin_shear_velocity],
                            base.out.OUT1[out1::skin_shear_velocity]))
            << what;
    }
}

// Bits 3 to 5 report a case computed outside a stated range: its numbers
// are computed as ever.
TEST(CaseInputs, RangeFlags) {
    const struct {
        const char* what;
        std::vector<double> in1;
        std::int32_t flag;
    } cases[] = {
        {"warm water", {1, 10, 0.5, 1, 0, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 35, 41}, quality_seawater_outside_fit},
        {"cold water", {1, 10, 0.5, 1, 0, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 35, -2.5}, quality_seawater_outside_fit},
        {"brine", {1, 10, 0.5, 1, 0, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 43, 10}, quality_seawater_outside_fit},
        {"edges of the fit", {1, 10, 0.5, 1, 0, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 42, 40}, 0},
        {"breaking waves", {1, 2, 0.3, 1, 0, 1.6, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10}, quality_waves_breaking},
        {"waves at the breaking limit", {1, 2, 0.3, 1, 0, 1.56, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10}, 0},
        {"stream power, efficiency above 1",
         {3, 30, 0.5, 1, 0, 6, 14, 0, 1e-4, 0, 0, 0, 2650, 35, 10},
         quality_stream_power_efficiency_above_one},
        {"stream power, efficiency below 1",
         {3, 30, 0.5, 1, 0, 1, 8, 0, 3e-4, 0, 0, 0, 2650, 35, 10}, 0},
    };
    for (const auto& c : cases) {
        CaseRun r;
        run(c.in1, r);
        EXPECT_EQ(r.out.quality_flag, c.flag) << c.what;
        EXPECT_TRUE(std::isfinite(r.out.OUT1[out1::mass_transport_rate])) << c.what;
    }
}

// A boundary layer without a solution: the convergence bit, and no bed.
TEST(CaseInputs, NoConvergenceIsFlagged) {
    // Reference height below the grain roughness length of 0.22 m gravel.
    CaseRun r;
    run({1, 10, 0.4665, 0.0117, 0, 1, 6.546, 50, 0.22, 0, 0, 0, 2650, 35, 10}, r);
    EXPECT_EQ(r.out.quality_flag, quality_not_converged);
    EXPECT_TRUE(std::isnan(r.out.OUT1[out1::mass_transport_rate]));
    EXPECT_EQ(static_cast<int>(r.out.bedform_code), BEDFORM_CODE_UNDEFINED);
}

// Any direction and the same direction plus or minus whole turns give the
// same outputs to the last bit, text included; IOPT1 = 7 echoes the given
// current direction. The directions are multiples of 1/64 degree, so that
// d + 360 k is exact.
TEST(Directions, WholeTurnsChangeNothing) {
    std::mt19937 gen(20);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double options[] = {1, 2, 3, 4, 5, 7};
    for (int n = 0; n < 3000; ++n) {
        std::vector<double> in = {options[gen() % 6],
                                  1 + 40 * u(gen),
                                  gen() % 4 == 0 ? 0.0 : 1.5 * u(gen),
                                  0.3 + 2 * u(gen),
                                  std::floor(360 * 64 * u(gen)) / 64,
                                  gen() % 4 == 0 ? 0.0 : 3 * u(gen),
                                  3 + 12 * u(gen),
                                  std::floor(360 * 64 * u(gen)) / 64,
                                  std::exp(std::log(2e-5) + (std::log(3e-3) - std::log(2e-5)) * u(gen)),
                                  0, 0, 0, 2650, 35, 10, 600, 0};
        if (n % 50 == 0) in[in1::current_direction] = 0.0;  // 360 k: +0 and -0
        CaseRun a, b;
        run(in, a);
        std::vector<double> turned = in;
        const int k1 = static_cast<int>(gen() % 11) - 5;
        const int k2 = static_cast<int>(gen() % 11) - 5;
        turned[in1::current_direction] += 360.0 * k1;
        turned[in1::wave_direction] += 360.0 * k2;
        if (n % 50 == 0 && k1 == 0) turned[in1::current_direction] = -0.0;
        run(turned, b);
        const std::string what = "case " + std::to_string(n);
        if (in[0] == 7) {
            EXPECT_TRUE(same_bits(b.out.OUT1[out1::transport_direction],
                                  turned[in1::current_direction]))
                << what;
            b.out.OUT1[out1::transport_direction] = a.out.OUT1[out1::transport_direction];
        }
        if (std::signbit(turned[in1::current_direction])) {
            // -0 is a direction in [0, 360) and is taken as given: the
            // outputs that are the current's direction carry its sign.
            for (int k : {out1::suspended_transport_direction, out1::transport_direction})
                if (a.out.OUT1[k] == 0.0 && b.out.OUT1[k] == 0.0) b.out.OUT1[k] = a.out.OUT1[k];
        }
        ASSERT_EQ(0, std::memcmp(a.out.OUT1, b.out.OUT1, sizeof a.out.OUT1)) << what;
        ASSERT_EQ(0, std::memcmp(a.out.OUT2, b.out.OUT2, sizeof a.out.OUT2)) << what;
        ASSERT_EQ(0, std::memcmp(a.out.OUT3, b.out.OUT3, sizeof a.out.OUT3)) << what;
        ASSERT_EQ(0, std::memcmp(a.out.OUT4, b.out.OUT4, sizeof a.out.OUT4)) << what;
        ASSERT_EQ(0, std::memcmp(a.CONC, b.CONC, sizeof a.CONC)) << what;
        ASSERT_EQ(0, std::memcmp(a.BEDCHA, b.BEDCHA, sizeof a.BEDCHA)) << what;
        ASSERT_EQ(0, std::memcmp(a.text.lines, b.text.lines, sizeof a.text.lines)) << what;
        ASSERT_EQ(a.out.bedform_code, b.out.bedform_code) << what;
        ASSERT_EQ(a.out.quality_flag, b.out.quality_flag) << what;
    }
}

TEST(Directions, ReductionIsExactAndLeavesOneTurnAlone) {
    const struct {
        double given, reduced;
    } cases[] = {
        {0.0, 0.0},      {359.75, 359.75}, {360.0, 0.0},   {-360.0, 0.0},  {720.0, 0.0},
        {-170.0, 190.0}, {370.5, 10.5},    {-0.25, 359.75}, {1e6, 280.0},  {-1e6, 80.0},
    };
    for (const auto& c : cases) {
        const double r = reduce_direction(c.given);
        EXPECT_TRUE(same_bits(r, c.reduced)) << c.given << " -> " << r;
    }
    EXPECT_TRUE(std::signbit(reduce_direction(-0.0)));  // in [0, 360): as given
    EXPECT_TRUE(std::isnan(reduce_direction(NaN)));
    EXPECT_TRUE(std::isinf(reduce_direction(std::numeric_limits<double>::infinity())));
}
