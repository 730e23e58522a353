#include <gtest/gtest.h>

#include <cmath>

#include "sediment/concentration_profile.hpp"
#include "sediment/tests/sediment_test_state.hpp"

using namespace velmoran;

namespace {

constexpr double STANDARD[PROFILE_LEVELS] = {0.01f, 0.02f, 0.03f, 0.05f, 0.07f, 0.1f,
                                             0.2f,  0.3f,  0.5f,  0.7f,  1.0f,  2.0f};

// Fine sand under a current alone that just suspends it.
struct Profile {
    BoundaryLayerState layer{};
    FlowRecordSet in;
    ConcentrationProfile profile{};
    double rate = -1.0, direction = -1.0, mean = -1.0;

    Profile() {
        in.forcing.water_depth = 10.0;
        in.water.water_density = 1025.0;
        in.grain.settling_velocity = 0.0245;
        in.waves.orbital_velocity = 0.0;
        in.forcing.current_direction = 30.0;
        in.shear.skin_shear_velocity = 0.015;
        in.shear.total_shear_velocity = 0.035;
        in.grain.critical_shear_velocity = 0.0125;
        in.grain.suspension_shear_velocity = 0.014;
        in.grain.upper_plane_bed_shear_velocity = 0.0495;
        in.boundary_layer.roughness_length = 0.0002;
        BoundaryLayerState& b = layer;
        b.apparent_roughness = 0.001;
        b.wave_boundary_layer_thickness = 0.05f;
        b.skin_current_shear_velocity = 0.015;
        b.skin_wave_shear_velocity = 0.0;
        b.transport_shear_velocity = 0.03;
        b.total_current_shear_velocity = 0.035;
        b.total_wave_shear_velocity = 0.0;
        b.breakoff_shear_velocity = 0.04;
    }
    // Combined waves and current; delta sits exactly on level 4.
    void combined() {
        in.waves.orbital_velocity = 0.5;
        in.shear.skin_shear_velocity = 0.025;
        in.shear.total_shear_velocity = 0.045;
        in.grain.suspension_shear_velocity = 0.02;
        layer.skin_wave_shear_velocity = 0.02;
        layer.total_wave_shear_velocity = 0.03;
        layer.breakoff_shear_velocity = 0.028;
    }
    void run() {
        in.boundary_layer.layer = layer;
        profile = compute_concentration_profile(in.view());
        rate = profile.suspended_transport_rate;
        direction = profile.suspended_transport_direction;
        mean = profile.depth_mean_concentration;
    }
    const ConcentrationProfile& p() const { return profile; }
    double b(double u) const { return DIFFUSIVITY_RATIO * in.grain.settling_velocity / (KAPPA * u); }
};

}  // namespace

TEST(ReferenceConcentration, ResuspensionCoefficientByBedRegimeWithStrictTests) {
    struct Row { double S, u, expected, tolerance; };
    // u*up = 0.05 and u*bf = 0.03; both shear-velocity tests are strict.
    const Row rows[] = {
        {2.0, 0.1, 0.448, 5e-4},    // upper plane bed
        {2.0, 0.05, 0.448, 5e-4},   // at u*up: still the plane bed
        {2.0, 0.04, 18.6, 0.05},    // between break-off and the plane bed
        {2.0, 0.03, 18.6, 0.05},    // at u*bf: break-off
        {2.0, 0.02, 469.0, 0.5},    // below break-off, the coefficient grows with S
        {0.5, 0.1, 7.97, 0.005},    // S <= 1 always takes the first rule
        {1.0, 0.1, 0.0355f * 1722.5, 1e-12},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(compute_reference_concentration(r.u, 0.05, r.S, 0.03), r.expected, r.tolerance)
            << "S " << r.S << " u* " << r.u;
    }
}

TEST(ConcentrationProfile, LevelCountFollowsTheDepth) {
    struct Row { double depth; int n; };
    const Row rows[] = {{0.5, 9}, {1.5, 12}, {3.0, 12}, {0.005, 1}, {0.7f, 10}};
    for (const Row& r : rows) {
        Profile c;
        c.in.forcing.water_depth = r.depth;
        c.run();
        const ConcentrationProfile& p = c.p();
        for (int k = 0; k < PROFILE_LEVELS; ++k) {
            const bool top = (k == r.n - 1) && STANDARD[k] >= r.depth;
            EXPECT_EQ(p.profile_heights[k], top ? r.depth : STANDARD[k]) << r.depth << " " << k;
            if (k < r.n) {
                EXPECT_GT(p.profile_concentrations[k], 0.0) << r.depth << " " << k;
                EXPECT_GT(p.profile_velocities[k], 0.0) << r.depth << " " << k;
            } else {
                EXPECT_EQ(p.profile_concentrations[k], 0.0) << r.depth << " " << k;
                EXPECT_EQ(p.profile_velocities[k], 0.0) << r.depth << " " << k;
            }
        }
    }
}

TEST(ConcentrationProfile, DeepWaterMeanCountsNothingAboveTwoMetres) {
    Profile deep, two;
    deep.in.forcing.water_depth = 3.0;
    two.in.forcing.water_depth = 2.0;
    deep.run();
    two.run();
    EXPECT_EQ(deep.rate, two.rate);
    EXPECT_NEAR(deep.mean * 3.0, two.mean * 2.0, 1e-15 * two.mean);
}

TEST(ConcentrationProfile, SuspendedLoadSumsEachLevelOverTheLayerBelowIt) {
    // Grains that do not settle stay at the reference concentration at every
    // level: the depth mean over 0.5 m of water is that concentration, and
    // the flux is C0 times the sum of U_k over the layers (z_k-1, z_k].
    Profile c;
    c.in.forcing.water_depth = 0.5;
    c.in.grain.settling_velocity = 0.0;
    c.run();
    const ConcentrationProfile& p = c.p();
    const double C0 = p.reference_concentration;
    ASSERT_GT(C0, 0.0);
    EXPECT_NEAR(c.mean, C0, 1e-7 * C0);  // the top level is 0.5 in single precision
    double flux = 0.0, below = 0.0;
    for (int k = 0; k < 9; ++k) {
        flux += p.profile_velocities[k] * (p.profile_heights[k] - below);
        below = p.profile_heights[k];
    }
    EXPECT_NEAR(c.rate, C0 * flux, 1e-12 * C0 * flux);
}

TEST(ConcentrationProfile, CurrentAloneLogLawAndRouseProfile) {
    Profile c;
    c.run();
    const ConcentrationProfile& p = c.p();
    const double tau_cr = 1025.0 * 0.0125 * 0.0125;
    const double S = (1025.0 * 0.015 * 0.015 - tau_cr) / tau_cr;
    const double C0 = compute_reference_concentration(0.015, 0.0495, S, 0.04);
    EXPECT_NEAR(p.reference_concentration, C0, 1e-12 * C0);
    EXPECT_EQ(p.skin_bed_shear_stress, 1025.0 * 0.015 * 0.015);
    // Speed and exponent from the total current shear velocity.
    EXPECT_NEAR(p.profile_velocities[6], std::log(STANDARD[6] / 0.0002) * 0.035 / KAPPA, 1e-12);
    const double z0 = 0.0002;
    EXPECT_NEAR(p.profile_concentrations[1] / p.profile_concentrations[0],
                std::pow(STANDARD[1] / z0, -c.b(0.035)) / std::pow(STANDARD[0] / z0, -c.b(0.035)),
                1e-12);
    EXPECT_GT(c.rate, 0.0);
    EXPECT_EQ(c.direction, 30.0);
    EXPECT_GT(c.mean, 0.0);
}

TEST(ConcentrationProfile, SpeedBelowTheRoughnessLengthIsZero) {
    Profile c;
    c.in.boundary_layer.roughness_length = 0.015;  // above the first level: ln < 0
    c.run();
    EXPECT_EQ(c.p().profile_velocities[0], 0.0);
    EXPECT_GT(c.p().profile_velocities[1], 0.0);
}

TEST(ConcentrationProfile, CurrentBelowSuspensionFillsOnlyTheSpeeds) {
    Profile c;
    c.in.grain.suspension_shear_velocity = 0.016;
    c.run();
    const ConcentrationProfile& p = c.p();
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        EXPECT_GT(p.profile_velocities[k], 0.0);
        EXPECT_EQ(p.profile_concentrations[k], 0.0);
    }
    EXPECT_EQ(p.reference_concentration, 0.0);
    EXPECT_EQ(p.skin_bed_shear_stress, 1025.0 * 0.015 * 0.015);
    EXPECT_EQ(c.rate, 0.0);
    EXPECT_EQ(c.mean, 0.0);
    EXPECT_EQ(c.direction, 0.0);  // not set without suspension
}

TEST(ConcentrationProfile, WavesAloneSuspendWithoutCarrying) {
    Profile c;
    c.in.waves.orbital_velocity = 0.5;
    c.layer.skin_current_shear_velocity = 0.0;
    c.layer.total_current_shear_velocity = 0.0;
    c.layer.skin_wave_shear_velocity = 0.02;
    c.layer.total_wave_shear_velocity = 0.03;
    c.layer.apparent_roughness = 0.0;  // no current above the layer
    c.run();
    const ConcentrationProfile& p = c.p();
    // Not ln(z/0)*0: without a current the speeds are not evaluated at all.
    for (int k = 0; k < PROFILE_LEVELS; ++k) EXPECT_EQ(p.profile_velocities[k], 0.0);
    EXPECT_EQ(c.rate, 0.0);
    EXPECT_GT(c.mean, 0.0);
    EXPECT_EQ(c.direction, 30.0);
    const double z0 = 0.0002;
    EXPECT_NEAR(p.profile_concentrations[2] / p.profile_concentrations[0],
                std::pow(STANDARD[2] / z0, -c.b(0.03)) / std::pow(STANDARD[0] / z0, -c.b(0.03)),
                1e-12);
}

TEST(ConcentrationProfile, CombinedFlowSplitsAtTheWaveBoundaryLayer) {
    Profile c;
    c.combined();
    c.run();
    const ConcentrationProfile& p = c.p();
    const double z0 = 0.0002, z0c = 0.001, delta = 0.05f, u_c = 0.035, u_cw = 0.045;
    // Regime judged on the transport shear velocity (0.03, above break-off
    // 0.028), excess on the skin stress.
    const double tau_cr = 1025.0 * 0.0125 * 0.0125;
    const double S = (1025.0 * 0.025 * 0.025 - tau_cr) / tau_cr;
    const double C0 = compute_reference_concentration(0.03, 0.0495, S, 0.028);
    EXPECT_NEAR(p.reference_concentration, C0, 1e-12 * C0);
    EXPECT_NE(C0, compute_reference_concentration(0.025, 0.0495, S, 0.028));
    // Level 4 lies exactly at delta: inner formulas for speed and concentration.
    EXPECT_NEAR(p.profile_velocities[3], std::log(delta / z0) * (u_c / KAPPA) * (u_c / u_cw), 1e-12);
    const double C_delta = C0 * std::pow(delta / z0, -c.b(u_cw));
    EXPECT_NEAR(p.profile_concentrations[3], C_delta, 1e-12 * C_delta);
    EXPECT_NEAR(p.profile_velocities[4], std::log(STANDARD[4] / z0c) * (u_c / KAPPA), 1e-12);
    const double C5 = C_delta * std::pow(STANDARD[4] / delta, -c.b(u_c));
    EXPECT_NEAR(p.profile_concentrations[4], C5, 1e-12 * C5);
    EXPECT_GT(c.rate, 0.0);
    EXPECT_EQ(c.direction, 30.0);
}

TEST(ConcentrationProfile, CombinedFlowSuspensionJudgedOnTransportShearVelocity) {
    Profile c;
    c.combined();
    c.layer.transport_shear_velocity = 0.019;  // skin 0.025 would suspend
    c.run();
    EXPECT_EQ(c.p().reference_concentration, 0.0);
    EXPECT_EQ(c.rate, 0.0);
    EXPECT_EQ(c.direction, 0.0);  // not set without suspension
}

TEST(ConcentrationProfile, NegativeExcessUnderCombinedFlowGivesNaN) {
    Profile c;
    c.combined();
    c.in.shear.skin_shear_velocity = 0.01;  // below u*cr: S < 0
    c.run();
    EXPECT_TRUE(std::isnan(c.p().reference_concentration));
    EXPECT_TRUE(std::isnan(c.p().profile_concentrations[0]));
    EXPECT_TRUE(std::isnan(c.rate));
    EXPECT_TRUE(std::isnan(c.mean));
}

TEST(ConcentrationProfile, OrbitalVelocityAtTheLimitCountsAsWaves) {
    // 0.01 m/s in single precision is waves: the inner speed law and the
    // suspension judged on the combined flow; just below it, a current alone,
    // whose skin shear velocity (0.015) is below the suspension threshold (0.02).
    const double z0 = 0.0002, u_c = 0.035, u_cw = 0.045;
    struct Row { double u_b; double speed; bool suspended; };
    const Row rows[] = {
        {static_cast<double>(0.01f), std::log(STANDARD[0] / z0) * (u_c / KAPPA) * (u_c / u_cw), true},
        {0.0099999, std::log(STANDARD[0] / z0) * (u_c / KAPPA), false},
    };
    for (const Row& r : rows) {
        Profile c;
        c.combined();
        c.in.waves.orbital_velocity = r.u_b;
        c.run();
        EXPECT_NEAR(c.p().profile_velocities[0], r.speed, 1e-12) << r.u_b;
        EXPECT_EQ(c.p().reference_concentration > 0.0, r.suspended) << r.u_b;
        EXPECT_EQ(c.direction, r.suspended ? 30.0 : 0.0) << r.u_b;
    }
}
