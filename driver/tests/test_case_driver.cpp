#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "driver/case_driver.hpp"
#include "ground/constants.hpp"
#include "ground/quality_flags.hpp"
#include "sediment/concentration_profile.hpp"

using namespace velmoran;

namespace {

struct Case {
    double IN1[IN1_SIZE] = {};
    double CONC[CLASS_COUNT] = {};
    double BEDCHA[BED_SIZE] = {};
    double IN2[IN2_SIZE] = {};
    CaseOutputs out{};
    DescriptionText text{};

    Case() {
        const double shelf[15] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
        std::memcpy(IN1, shelf, sizeof shelf);
    }
    void run() { run_case(IN1, CONC, BEDCHA, IN2, out, &text); }
    // Runs the case and checks that CONC and BEDCHA come back as they were.
    void run_expecting_mud_state_kept() {
        double conc[CLASS_COUNT], bed[BED_SIZE];
        std::memcpy(conc, CONC, sizeof conc);
        std::memcpy(bed, BEDCHA, sizeof bed);
        run();
        EXPECT_EQ(std::memcmp(conc, CONC, sizeof conc), 0);
        EXPECT_EQ(std::memcmp(bed, BEDCHA, sizeof bed), 0);
    }
};

}  // namespace

TEST(CaseDriver, ImposedStressFillsOnlyItsElements) {
    Case c;
    c.IN1[0] = 10;
    c.IN1[2] = 0.1;
    c.IN1[9] = 0.01;
    c.IN1[10] = 0.1;
    c.run();
    EXPECT_NEAR(c.out.OUT1[out1::skin_shear_velocity], 0.00987, 5e-6);
    EXPECT_EQ(c.out.OUT1[out1::skin_shear_velocity], std::pow(0.1 / c.out.OUT2[out2::water_density], 0.5));
    EXPECT_EQ(c.out.OUT1[out1::ripple_height], 0.01);
    EXPECT_EQ(c.out.OUT1[out1::ripple_length], 0.1);
    for (int k = 0; k < OUT1_SIZE; ++k) {
        if (k != out1::skin_shear_velocity && k != out1::ripple_height &&
            k != out1::ripple_length && k != out1::mass_transport_rate) {
            EXPECT_EQ(c.out.OUT1[k], 0.0) << k;
        }
    }
    for (int k = 0; k < out2::water_density; ++k) EXPECT_EQ(c.out.OUT2[k], 0.0) << k;
    EXPECT_NEAR(c.out.OUT2[out2::water_density], 1026.95, 0.005);
    for (double v : c.out.OUT4) EXPECT_EQ(v, 0.0);
}

TEST(CaseDriver, NegativeImposedStressGivesNaNShearVelocity) {
    Case c;
    c.IN1[0] = 10;
    c.IN1[2] = -0.1;
    c.run();
    EXPECT_TRUE(std::isnan(c.out.OUT1[out1::skin_shear_velocity]));
}

TEST(CaseDriver, NonCohesiveCaseLeavesMudStateAndOut3Alone) {
    Case c;
    for (int i = 0; i < CLASS_COUNT; ++i) c.CONC[i] = 0.01 * i;
    c.BEDCHA[0] = 0;
    c.BEDCHA[20] = 0.5;
    c.BEDCHA[40] = 1200;
    c.run_expecting_mud_state_kept();
    for (double v : c.out.OUT3) EXPECT_EQ(v, 0.0);
}

TEST(CaseDriver, TextIsSevenBlankPaddedLines) {
    Case c;
    std::memset(c.text.lines, 'x', sizeof c.text.lines);
    c.run();
    for (int l = 0; l < TEXT_LINES; ++l)
        for (int k = 0; k < TEXT_WIDTH; ++k) {
            const char ch = c.text.lines[l][k];
            EXPECT_TRUE(ch >= ' ' && ch <= '~') << l << " " << k;
        }
}

// The concentration profile works with the case's combined shear velocities:
// its skin bed shear stress is rho u*cw'^2 of the skin shear velocity in OUT1,
// and inside the wave boundary layer the speed and the concentration scale
// with the total shear velocity in OUT1 (u*c^2/u*cw and the Rouse exponent
// 0.74 w_s/(kappa u*cw)). On the shelf the two differ by 1 % under the
// current alone and by a factor of 2 or more under waves.
TEST(CaseDriver, ConcentrationProfileWorksWithTheReturnedShearVelocities) {
    struct Row {
        const char* name;
        double current_speed, wave_height, wave_period;
    } rows[] = {{"current", 0.3, 0.0, 0.0}, {"waves", 0.0, 2.0, 10.0}, {"combined", 0.3, 2.0, 10.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Case c;
        c.IN1[2] = r.current_speed;
        c.IN1[5] = r.wave_height;
        c.IN1[6] = r.wave_period;
        c.run();
        const double* o1 = c.out.OUT1;
        const double* o2 = c.out.OUT2;
        const double skin = o1[out1::skin_shear_velocity], total = o1[out1::total_shear_velocity];
        ASSERT_NE(total, skin);
        EXPECT_EQ(o2[out2::skin_bed_shear_stress], o2[out2::water_density] * (skin * skin));
        if (r.current_speed == 0.0 || r.wave_height == 0.0) continue;

        const double z0 = o1[out1::roughness_length];
        const double u_c = o2[out2::total_current_shear_velocity];
        const double C0 = o2[out2::reference_concentration];
        const double b = DIFFUSIVITY_RATIO * o1[out1::settling_velocity] / (KAPPA * total);
        int inside = 0;
        for (int k = 0; k < PROFILE_LEVELS; ++k) {
            const double z = c.out.OUT4[k];
            if (z > o2[out2::wave_boundary_layer_thickness]) break;
            ++inside;
            EXPECT_DOUBLE_EQ(c.out.OUT4[2 * PROFILE_LEVELS + k],
                             std::log(z / z0) * (u_c / KAPPA) * (u_c / total)) << z;
            EXPECT_DOUBLE_EQ(c.out.OUT4[PROFILE_LEVELS + k], C0 * std::pow(z / z0, -b)) << z;
        }
        EXPECT_GE(inside, 2);
    }
}

TEST(CaseDriver, CasesAreIndependentOfTheirPredecessors) {
    // The same case on a fresh state and after an unrelated case gives the
    // same bits: nothing survives from one case to the next.
    Case a;
    a.run();
    Case b;
    b.IN1[0] = 10;
    b.IN1[2] = 0.3;
    b.IN1[15] = 100;
    b.run();
    b.IN2[0] = 1;
    for (int k = 1; k < IN2_SIZE; ++k) b.IN2[k] = 0.5;
    b.run();
    std::memcpy(b.IN1, a.IN1, sizeof a.IN1);
    std::memset(b.IN2, 0, sizeof b.IN2);
    b.run();
    EXPECT_EQ(std::memcmp(&a.out, &b.out, sizeof a.out), 0);
    EXPECT_EQ(std::memcmp(a.text.lines, b.text.lines, sizeof a.text.lines), 0);
}
namespace {

// Gravel of 0.22 m under a current given at 0.0117 m, below the grain
// roughness length 2.5*D/30 = 0.018 m: the wave-current interaction has no
// solution.
void set_diverging_case(Case& c) {
    const double in1[15] = {1, 10, 0.4665, 0.0117, 0, 1, 6.546, 50, 0.22, 0, 0, 0, 2650, 35, 10};
    std::memcpy(c.IN1, in1, sizeof in1);
}

}  // namespace

TEST(CaseDriver, UnconvergedBoundaryLayerGivesNaNForWhatIsComputedFromIt) {
    Case c;
    set_diverging_case(c);
    c.run();
    EXPECT_LT(c.out.iteration_passes, 100);
    const double* o1 = c.out.OUT1;
    const double* o2 = c.out.OUT2;
    // Kept: waves, grain, the echoed (coarse-sand) ripple, the angle, sea water.
    for (int k : {out1::orbital_velocity, out1::settling_velocity, out1::ripple_height,
                  out1::ripple_length})
        EXPECT_TRUE(std::isfinite(o1[k])) << "OUT1 " << k + 1;
    EXPECT_EQ(o1[out1::ripple_height], 0.0);
    for (int k : {out2::orbital_excursion, out2::wave_length, out2::critical_shear_velocity,
                  out2::suspension_shear_velocity, out2::upper_plane_bed_shear_velocity,
                  out2::wave_current_angle, out2::crest_amplification, out2::water_density,
                  out2::dynamic_viscosity})
        EXPECT_TRUE(std::isfinite(o2[k])) << "OUT2 " << k + 1;
    for (int k : {out1::friction_factor, out1::current_at_boundary_layer_top,
                  out1::current_at_1m, out1::skin_shear_velocity, out1::total_shear_velocity,
                  out1::roughness_length, out1::depth_mean_concentration,
                  out1::suspended_transport_rate, out1::suspended_transport_direction,
                  out1::mass_transport_rate, out1::volume_transport_rate,
                  out1::transport_direction})
        EXPECT_TRUE(std::isnan(o1[k])) << "OUT1 " << k + 1;
    for (int k = out2::apparent_roughness; k <= out2::skin_bed_shear_stress; ++k) {
        if (k == out2::wave_current_angle || k == out2::crest_amplification) continue;
        EXPECT_TRUE(std::isnan(o2[k])) << "OUT2 " << k + 1;
    }
    // The profile keeps its heights (the depth is 10 m: all 12 levels).
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        EXPECT_TRUE(std::isfinite(c.out.OUT4[k])) << k;
        EXPECT_TRUE(std::isnan(c.out.OUT4[PROFILE_LEVELS + k])) << k;
        EXPECT_TRUE(std::isnan(c.out.OUT4[2 * PROFILE_LEVELS + k])) << k;
    }
}

TEST(CaseDriver, UnconvergedBoundaryLayerLeavesTheMudBedAsGiven) {
    Case c;
    set_diverging_case(c);
    c.IN1[0] = 7;
    c.IN1[15] = 600;
    c.CONC[6] = 0.02;
    c.CONC[7] = 0.03;
    c.BEDCHA[1] = 0.05;
    c.BEDCHA[BED_ROWS] = 0.2;
    c.BEDCHA[BED_ROWS + 1] = 0.6;
    c.BEDCHA[2 * BED_ROWS] = 150;
    c.BEDCHA[2 * BED_ROWS + 1] = 300;
    c.run_expecting_mud_state_kept();
    for (int k = 0; k < OUT3_SIZE; ++k) EXPECT_TRUE(std::isnan(c.out.OUT3[k])) << "OUT3 " << k + 1;
    EXPECT_TRUE(std::isnan(c.out.OUT1[out1::skin_shear_velocity]));
    EXPECT_TRUE(std::isnan(c.out.OUT1[out1::mass_transport_rate]));
    EXPECT_EQ(c.out.OUT1[out1::transport_direction], 0.0);  // the current's direction
}

TEST(CaseDriver, CaseConvergingAfterThousandsOfPassesKeepsItsConvergedResult) {
    // The current's reference height 0.55% above the grain roughness length:
    // 5696 Grant-Madsen passes in the first interaction. The values are those
    // of the iteration run without a pass limit.
    Case c;
    const double in1[15] = {1, 0.23519978951195022, 5.1947834346860402, 0.0011374311134782129,
                            565.85787437256477, 0.0048498643712300126, 13.07996109266727,
                            -351.03628516642073, 0.013575065164249746, 0, 0,
                            14.35804081291888, 2321.1998084118513, 24.888000882616769, 0};
    std::memcpy(c.IN1, in1, sizeof in1);
    c.run();
    EXPECT_GT(c.out.iteration_passes, 5696);
    EXPECT_EQ(c.out.OUT1[out1::friction_factor], 0.0025073323008654902);
    EXPECT_EQ(c.out.OUT1[out1::skin_shear_velocity], 377.72221806494792);
    EXPECT_EQ(c.out.OUT1[out1::total_shear_velocity], 1.2081272060568431);
    EXPECT_EQ(c.out.OUT1[out1::mass_transport_rate], 90921381801.780258);
}

// The description and the returned ripple are held against each other when
// the bed is described: weak waves on fine sand are "wave ripples" by the
// description's speed table but below the boundary layer's threshold, so
// they carry no ripple; stronger waves carry one and agree.
TEST(CaseDriver, DescriptionAgainstTheReturnedRippleSetsItsFlagBit) {
    struct Row {
        double wave_height;
        bool disagrees;
    };
    for (const Row row : {Row{0.19, true}, Row{0.5, false}}) {
        Case c;
        const double weak_waves[15] = {1, 5, 0, 1, 0, row.wave_height, 8, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
        std::memcpy(c.IN1, weak_waves, sizeof weak_waves);
        c.run();
        ASSERT_EQ(c.out.bedform_code, BedformCode::wave_ripples) << row.wave_height;
        EXPECT_EQ(c.out.OUT1[out1::ripple_length] == 0.0, row.disagrees) << row.wave_height;
        EXPECT_EQ((c.out.quality_flag & quality_bedform_description_disagrees) != 0, row.disagrees)
            << row.wave_height;
        // Without a description the bit is not decided.
        CaseOutputs plain{};
        run_case(c.IN1, c.CONC, c.BEDCHA, c.IN2, plain, nullptr);
        EXPECT_EQ(plain.quality_flag & quality_bedform_description_disagrees, 0);
    }
}
