#include <gtest/gtest.h>

#include <cmath>

#include "ground/tests/test_model.hpp"
#include "hydro/wave_current_interaction.hpp"

using namespace velmoran;

namespace {

struct Interaction {
    TestModel state{};
    WaveCurrentResults r{};
    double kb = 0.0;
    // U_z at height z, the angle phi (rad), u_b, T and kb.
    Interaction& run(double uz, double z, double phi, double ub, double period,
                     double roughness) {
        const WaveCurrentInputs in{.current_speed = uz,
                                   .current_height = z,
                                   .wave_current_angle = phi,
                                   .orbital_velocity = ub,
                                   .wave_period = period,
                                   .bed_roughness = roughness};
        r = solve_wave_current_interaction(in);
        kb = r.bed_roughness;
        state.iteration_passes = r.iteration_passes;
        return *this;
    }
};

// Grant and Madsen (1979) friction factor of waves alone, by bisection on
// log10(X*s) + 0.24*s - 1.65 - 1/s = 0 with s = 4*sqrt(fcw), X = u_b/(z0*omega).
double pure_wave_friction_factor(double ub, double omega, double kb) {
    const double x = ub / (kb / 30.0 * omega);
    auto f = [&](double s) { return std::log10(x * s) + 0.23999999463558197 * s - 1.649999976158142 - 1.0 / s; };
    double lo = 0.01, hi = 10.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) > 0.0 ? hi : lo) = mid;
    }
    return (lo / 4.0) * (lo / 4.0);
}

}  // namespace

TEST(WaveCurrentInteraction, WorkedCaseConvergesInAFewPasses) {
    Interaction i;
    i.run(0.3, 1.0, 0.0, 0.5, 10.0, 0.0005);
    // A weak current on a strong wave: C_mu near 1 from the start. The
    // passes of the friction Newton are counted with the outer ones.
    EXPECT_TRUE(i.r.converged);
    EXPECT_LE(i.r.outer_passes, 5);
    EXPECT_GT(i.state.iteration_passes, 2 * i.r.outer_passes);
    EXPECT_LE(i.state.iteration_passes, 30);
    EXPECT_NEAR(i.r.friction_factor, 0.00813, 5e-6);
    EXPECT_NEAR(i.r.wave_shear_velocity, 0.0358, 5e-5);
    EXPECT_NEAR(i.r.combined_shear_velocity, 0.0401, 5e-5);
    EXPECT_NEAR(i.r.current_shear_velocity, 0.0182, 5e-5);
    EXPECT_NEAR(i.r.wave_boundary_layer_thickness, 0.0511, 5e-5);
    EXPECT_NEAR(i.r.apparent_roughness, 0.00135, 5e-6);
    EXPECT_NEAR(i.r.current_at_boundary_layer_top, 0.165, 5e-4);
    EXPECT_NEAR(i.r.current_at_1m, 0.3, 1e-12);  // the reference height is 1 m
    EXPECT_EQ(i.r.effective_wave_current_angle, 0.0);
    EXPECT_EQ(i.kb, 0.0005);
    // The profile above the layer passes through U_z at z.
    EXPECT_NEAR(i.r.current_shear_velocity / KAPPA * std::log(1.0 / i.r.apparent_roughness), 0.3, 1e-12);
}

TEST(WaveCurrentInteraction, CombinedFactorAtConvergence) {
    // C_mu = (u*cw/u*w)^2 = sqrt(1 + 2*mu*cos(phi) + mu^2), mu = (u*c/u*w)^2:
    // 1 + mu for aligned flows, sqrt(1 + mu^2) at right angles.
    const double right = 1.5707963705062866;
    for (double phi : {0.0, right, 0.7}) {
        Interaction i;
        i.run(0.5, 2.0, phi, 0.4, 8.0, 0.001);
        const double c_mu = std::pow(i.r.combined_shear_velocity / i.r.wave_shear_velocity, 2);
        const double mu = std::pow(i.r.current_shear_velocity / i.r.wave_shear_velocity, 2);
        EXPECT_NEAR(c_mu, std::sqrt(1.0 + 2.0 * mu * std::cos(phi) + mu * mu), 5e-5 * c_mu) << phi;
        EXPECT_EQ(i.r.effective_wave_current_angle, phi);
        if (phi == 0.0) {
            EXPECT_NEAR(c_mu, 1.0 + mu, 5e-5);
        } else if (phi == right) {
            EXPECT_NEAR(c_mu, std::sqrt(1.0 + mu * mu), 5e-5);
        }
    }
}

TEST(WaveCurrentInteraction, WeakCurrentGivesThePureWaveFrictionFactor) {
    Interaction i;
    const double omega = 2.0 * PI / 10.0;
    i.run(1e-4, 1.0, 0.0, 0.5, 10.0, 0.0005);
    EXPECT_NEAR(i.r.friction_factor / pure_wave_friction_factor(0.5, omega, 0.0005), 1.0, 1e-5);
    EXPECT_NEAR(i.r.combined_shear_velocity / i.r.wave_shear_velocity, 1.0, 1e-5);
}

TEST(WaveCurrentInteraction, LayerThinnerThanRoughnessFallsBackToCurrentOnly) {
    // Short period over a very rough bed: delta <= z0 on the first pass.
    Interaction i;
    const double uz = 0.4, z = 2.0, kb = 0.5;
    i.run(uz, z, 0.6, 0.05, 1.0, kb);
    const double u100 = uz * std::log(30.0 / kb) / std::log(30.0 * z / kb);
    EXPECT_EQ(i.r.outer_passes, 1);
    EXPECT_TRUE(i.r.converged);
    EXPECT_EQ(i.r.friction_factor, 0.006000000052154064);
    EXPECT_EQ(i.r.wave_shear_velocity, 0.0);
    EXPECT_EQ(i.r.effective_wave_current_angle, 0.0);
    EXPECT_DOUBLE_EQ(i.r.current_at_1m, u100);
    EXPECT_EQ(i.r.current_at_boundary_layer_top, i.r.current_at_1m);
    EXPECT_DOUBLE_EQ(i.r.current_shear_velocity, std::sqrt(0.003000000026077032) * std::fabs(u100));
    EXPECT_EQ(i.r.combined_shear_velocity, i.r.current_shear_velocity);
    EXPECT_LE(i.r.wave_boundary_layer_thickness, kb / 30.0);
    EXPECT_GT(i.r.wave_boundary_layer_thickness, 0.0);
    EXPECT_DOUBLE_EQ(i.kb, 30.0 * z * std::exp(-KAPPA * uz / i.r.current_shear_velocity));
    // Stored as a roughness length: the log law above the layer passes
    // through U_z at z.
    EXPECT_DOUBLE_EQ(i.r.apparent_roughness, i.kb / 30.0);
    EXPECT_NEAR(i.r.current_shear_velocity / KAPPA * std::log(z / i.r.apparent_roughness), uz, 1e-12);
}

TEST(WaveCurrentInteraction, SpeedAtOneMetreInsideAThickLayer) {
    Interaction i;
    i.run(0.8, 5.0, 0.0, 3.0, 20.0, 0.5);
    const WaveCurrentResults& r = i.r;
    ASSERT_GT(r.wave_boundary_layer_thickness, 1.0);
    const double z0 = 0.5 / 30.0;
    EXPECT_DOUBLE_EQ(r.current_at_1m, (r.current_shear_velocity / r.combined_shear_velocity) *
                                          (r.current_shear_velocity / KAPPA) * std::log(1.0 / z0));
    EXPECT_DOUBLE_EQ(r.current_at_boundary_layer_top,
                     r.current_shear_velocity / KAPPA *
                         std::log(r.wave_boundary_layer_thickness / r.apparent_roughness));
}

TEST(WaveCurrentInteraction, UndefinedInputsEndQuickly) {
    struct Row {
        double uz, z, ub, period, kb;
    };
    const Row rows[] = {
        {NAN, 1.0, 0.5, 10.0, 0.0005},  {0.3, 0.0, 0.5, 10.0, 0.0005},
        {0.3, -1.0, 0.5, 10.0, 0.0005}, {0.3, NAN, 0.5, 10.0, 0.0005},
        {0.3, 1.0, 0.5, 0.0, 0.0005},   {0.3, 1.0, 0.5, 10.0, 0.0},
        {0.3, 1.0, 0.5, 10.0, -0.001},  {0.3, 1.0, NAN, 10.0, 0.0005},
        {-50.0, 1.0, 0.5, 10.0, 0.0005}, {0.3, 1.0, 0.5, -10.0, 0.0005},
        {1e300, 1.0, 0.5, 10.0, 0.0005},
    };
    for (const Row& row : rows) {
        Interaction i;
        i.run(row.uz, row.z, 0.0, row.ub, row.period, row.kb);
        EXPECT_LT(i.state.iteration_passes, 200) << row.uz << " " << row.z << " " << row.period
                                                 << " " << row.kb;
    }
}

TEST(WaveCurrentInteraction, ReferenceHeightAtOrBelowTheRoughnessLengthHasNoSolution) {
    // Without the test C_mu grows on every pass (to 5e25 after 10^6 passes at
    // z/z0 = 0.999). It is recognised on the first pass.
    struct Row {
        double uz, z, phi, ub, period, kb;
    };
    const Row rows[] = {
        {0.5, 0.02, 0.0, 0.5, 8.0, 30 * 0.02 / 0.999},
        {0.5, 0.02, 0.0, 0.5, 8.0, 30 * 0.02},  // z = z0 exactly
        {0.5, 0.02, 1.2, 0.5, 8.0, 30 * 0.02 / 0.5},
        // 0.22 m gravel under the current of 0.4665 m/s at 0.0117 m and a
        // 1 m, 6.546 s wave at 50 degrees in 10 m of water.
        {0.4665, 0.0117, 0.8726646259971648, 0.45, 6.546, 2.5 * 0.22},
    };
    for (const Row& row : rows) {
        Interaction i;
        i.run(row.uz, row.z, row.phi, row.ub, row.period, row.kb);
        EXPECT_FALSE(i.r.converged) << row.z / (row.kb / 30);
        EXPECT_EQ(i.r.outer_passes, 1) << row.z / (row.kb / 30);
    }
}

TEST(WaveCurrentInteraction, SlowConvergenceJustAboveTheRoughnessLengthRunsToItsFixedPoint) {
    // z/z0 = 1.01: linear convergence over more passes than the limit of the
    // other iterations, within that of the interaction. The values are those
    // of the iteration run without a limit.
    Interaction i;
    i.run(0.5, 0.02, 0.0, 0.5, 8.0, 30 * 0.02 / 1.01);
    EXPECT_TRUE(i.r.converged);
    EXPECT_GT(i.r.outer_passes, MAX_ITERATION_PASSES);
    EXPECT_LT(i.r.outer_passes, MAX_INTERACTION_PASSES);
    EXPECT_EQ(i.r.combined_shear_velocity, 33.074090149336499);
    EXPECT_EQ(i.r.current_shear_velocity, 33.05675035605195);
    EXPECT_EQ(i.r.wave_shear_velocity, 1.0759318243688472);
}
