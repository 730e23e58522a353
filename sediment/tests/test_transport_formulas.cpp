/*
 * Checks the sediment transport formulas, and the wave-cycle integration they share, against
 * closed forms evaluated in the tests. The tests start from a Fixture with a steady stress along
 * the waves on an upper plane bed, change the fields their case needs, and call a formula or
 * integrate; split then unpacks the result into a rate and a direction. A steady stress makes the
 * integral equal to a plain power of the shear velocity, which is what many expected values are
 * built on. Results that should be zero often start at -1, so a call that wrote nothing would
 * fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/tests/sediment_test_state.hpp"
#include "sediment/transport_formulas.hpp"

using namespace velmoran;

namespace {

constexpr double RHO = 1025.0;
constexpr double RHO_S = 2650.0;
constexpr double D = 0.0002;
// Wave period in seconds. A quarter period is 2 s, which the default window fills with ten steps
// of 0.025*T = 0.2 s.
constexpr double T = 8.0;

// The rate and direction of a formula's result.
void split(const VolumeTransport& t, double& rate, double& direction) {
    rate = t.volume_transport_rate;
    direction = t.transport_direction;
}

// Default case: the skin stress is 1025*0.02^2 = 0.41 Pa against a threshold of 0.160 Pa, and the
// transport shear velocity 0.06 exceeds the upper-plane-bed limit 0.05. Members initialise in
// declaration order, so g must stay ahead of g_delta.
struct Fixture {
    TestModel s = sediment_test_state();
    double g = GRAVITY;
    double g_delta = g * (RHO_S - RHO);
    // A steady current along the waves on an upper plane bed, no wave stress.
    WaveCycleShear shear{
        .water_density = RHO,
        .skin_current_shear_velocity = 0.02,
        .skin_wave_shear_velocity = 0.0,
        .skin_shear_velocity = 0.02,
        .transport_shear_velocity = 0.06,
        .effective_wave_current_angle = 0.0,
        .critical_shear_velocity = 0.0125,
        .breakoff_shear_velocity = 0.04,
        .upper_plane_bed_shear_velocity = 0.05,
        .crest_amplification = 1.0,
        .radian_frequency = 2.0 * PI / T,
    };
    // The whole cycle: two quarter periods of 10 steps.
    WaveCycleWindow window{
        .first_interval_steps = 10,
        .second_interval_steps = 10,
        .second_interval_duration = 0.25 * T,
        .first_interval_step = 0.025 * T,
        .second_interval_step = 0.025 * T,
        .second_interval_start = 0.25 * T,
    };
    // Directions are in degrees and the angle between them in radians. Waves and current both
    // point to 40, so net transport in the default case must too.
    WaveCycleGeometry geometry{
        .wave_period = T, .wave_current_angle = 0.0, .current_direction = 40.0, .wave_direction = 40.0};
    double rate = -1.0, direction = -1.0;

    // Worked out from the present field values, so a test that changes the shear velocity also
    // changes this stress.
    double tau() const { return RHO * shear.skin_current_shear_velocity * shear.skin_current_shear_velocity; }
    double tau_cr() const { return RHO * shear.critical_shear_velocity * shear.critical_shear_velocity; }
    // Overwrites rate and direction, so a test comparing two integrations has to save the first
    // result before calling again.
    void integrate(StepWeighting weighting, double K, double p) {
        split(integrate_over_wave_cycle(weighting, K, p, shear, window, geometry),
              rate, direction);
    }
};

}  // namespace

// Under a steady stress (no wave stress) the wave-cycle integration over the
// whole cycle must give the current-alone closed form of the same formula.
TEST(TransportFormulas, WaveBranchOfASteadyStressEqualsTheCurrentAloneForm) {
    // The numbers only pick a branch in this loop: 1 is Engelund-Hansen, 2 Einstein-Brown and 4
    // Yalin. Van Rijn has its own tests below.
    for (int formula : {1, 2, 4}) {
        Fixture f;
        const double u = f.shear.skin_current_shear_velocity;
        const double tau = f.tau();
        double current = 0.0, current_dir = 0.0, waves = 0.0, waves_dir = 0.0;
        double expected = 0.0;
        if (formula == 1) {
            const double U100 = 0.4;
            expected = 0.05f * U100 * U100 * std::pow(tau, 1.5) * std::sqrt(RHO) /
                       (f.g_delta * f.g_delta * D);
            // The last two inputs separate the branches. Here the wave input is 0 and the stress
            // is passed in; the next call has a wave input of 0.5 and a stress of 0, so it can
            // match only by taking its stress from f.shear.
            split(engelund_hansen_transport({f.g_delta, D, U100, 0.0, tau}, f.shear,
                                      f.window, f.geometry), current, current_dir);
            split(engelund_hansen_transport({f.g_delta, D, U100, 0.5, 0.0}, f.shear,
                                      f.window, f.geometry), waves, waves_dir);
        } else if (formula == 2) {
            const double w_s = 0.0245;
            expected = 40.0 * w_s * D * std::pow(tau / (D * f.g_delta), 3);
            split(einstein_brown_transport({f.g_delta, D, w_s, 0.0, tau}, f.shear,
                                     f.window, f.geometry), current, current_dir);
            split(einstein_brown_transport({f.g_delta, D, w_s, 0.5, 0.0}, f.shear,
                                     f.window, f.geometry), waves, waves_dir);
        } else {
            // U_delta and U_cr on the same drag law as u*c' and u*cr.
            const double fr = 0.005;
            // Inverts tau = 0.5*rho*fr*U^2, giving U_delta = 0.02/0.05 = 0.4 m/s and U_cr = 0.25
            // m/s. Their squared ratio is 2.56, the same as (u/u*cr)^2, so both branches see the
            // excess s = 1.56.
            const double U_delta = u / std::sqrt(0.5 * fr);
            const double U_cr = std::sqrt(2.0 * f.tau_cr() / (RHO * fr));
            const double s = u * u / (0.0125 * 0.0125) - 1.0;
            const double a = 2.45f * std::pow(RHO / RHO_S, 0.4f) *
                             std::sqrt(f.tau_cr() / ((RHO_S - RHO) * f.g * D));
            expected = 0.635f * D * u * (s - std::log(1.0 + a * s) / a);
            split(yalin_transport({RHO_S, D, 0.0, fr, U_delta, U_cr, f.tau_cr(), RHO_S - RHO},
                            f.shear, f.window, f.geometry), current, current_dir);
            split(yalin_transport({RHO_S, D, 0.5, fr, U_delta, U_cr, f.tau_cr(), RHO_S - RHO},
                            f.shear, f.window, f.geometry), waves, waves_dir);
        }
        EXPECT_NEAR(current, expected, 1e-9 * expected) << formula;
        EXPECT_NEAR(waves, current, 1e-9 * current) << formula;
        EXPECT_EQ(current_dir, 40.0) << formula;
        // The integrated direction comes out of sums over the steps and gets a tolerance; the
        // current-alone direction is compared exactly.
        EXPECT_NEAR(waves_dir, 40.0, 1e-9) << formula;
    }
}

TEST(TransportFormulas, StreamPowerCurrentCoefficientByGrainLimit) {
    struct Row { double D, m; };
    // A grain of 0.31 mm in single precision still takes the larger coefficient, while 0.311 mm
    // takes the smaller one.
    const Row rows[] = {{0.00031f, 7.22}, {0.000311, 1.73}};
    for (const Row& r : rows) {
        Fixture f;
        double rate = 0.0, direction = 0.0;
        split(stream_power_transport({RHO, f.g_delta, 0.5, 40.0, 0.02, 0.06, 0.0125, 0.04, 0.05, 1.0,
                                0.0, r.D, RHO_S, 0.3}), rate, direction);
        // The 0.008 is the cube of the excess speed: the current of 0.5 m/s less the critical 0.3
        // m/s passed as the last input.
        EXPECT_NEAR(rate, r.m / RHO_S * 0.008, 1e-15) << r.D;
        EXPECT_EQ(direction, 40.0);
    }
}

TEST(TransportFormulas, StreamPowerWavesUsesThePeakStressByBedRegime) {
    const double u_cw = 0.03, f_r = 1.2, u_cr = 0.0125, U100 = 0.4;
    const double tau_r = RHO * (f_r * u_cw) * (f_r * u_cw);
    const double tau_cr = RHO * u_cr * u_cr;
    const double flat = RHO * u_cw * u_cw;
    struct Row { const char* name; double u_cw, u_cwb, v; };
    // u_cwb picks the regime against 0.0125, 0.04 and 0.05: 0.06 is above all three, 0.045 between
    // the last two, 0.03 between the first two and 0.01 below them all. The stresses are 0.923 Pa
    // flat, 0.744 Pa for ripples and 0.932 Pa for break-off.
    const Row rows[] = {
        {"upper plane bed", u_cw, 0.06, flat},
        {"ripples", u_cw, 0.03, (tau_r + tau_cr) / 2.0},
        {"break-off", u_cw, 0.045, (tau_r + flat + 0.5 * tau_cr) / 2.5},
        {"no regime", u_cw, 0.01, flat},
    };
    for (const Row& r : rows) {
        Fixture f;
        double rate = 0.0, direction = 0.0;
        split(stream_power_transport({RHO, f.g_delta, U100, 40.0, r.u_cw, r.u_cwb, u_cr, 0.04, 0.05,
                                f_r, 0.5, D, RHO_S, 0.3}), rate, direction);
        const double S = (r.v - tau_cr) / tau_cr;
        const double expected = std::exp(0.7f * S) * 0.005f * r.v * U100 / f.g_delta;
        EXPECT_NEAR(rate, expected, 1e-12 * expected) << r.name;
        EXPECT_EQ(direction, 40.0) << r.name;
    }
    // Grain stress below the threshold: the crest stress and the threshold
    // are averaged; with f_r = 1.2 that stays below tau_cr (rate exactly 0),
    // with f_r = 2 it moves sand although rho*u*cw'^2 alone would not.
    for (double crest : {1.2, 2.0}) {
        Fixture f;
        double rate = -1.0, direction = 0.0;
        split(stream_power_transport({RHO, f.g_delta, U100, 40.0, 0.01, 0.06, u_cr, 0.04, 0.05, crest,
                                0.5, D, RHO_S, 0.3}), rate, direction);
        // A crest factor of 1.2 gives (0.148 + 0.160)/2 = 0.154 Pa, under the threshold of 0.160
        // Pa; a factor of 2 gives (0.41 + 0.160)/2 = 0.285 Pa, so S = 0.78.
        const double v = (RHO * (crest * 0.01) * (crest * 0.01) + tau_cr) / 2.0;
        const double S = (v - tau_cr) / tau_cr;
        const double expected = S < 0.0 ? 0.0 : std::exp(0.7f * S) * 0.005f * v * U100 / f.g_delta;
        EXPECT_NEAR(rate, expected, 1e-12 * expected) << crest;
        if (crest == 1.2) {
            EXPECT_EQ(rate, 0.0);
        }
        if (crest == 2.0) {
            EXPECT_GT(rate, 0.0);
        }
        EXPECT_EQ(direction, 40.0);
    }
}

TEST(TransportFormulas, YalinCurrentAtTheThresholdIsZero) {
    Fixture f;
    double rate = -1.0, direction = 0.0;
    // Speed and critical speed are both 0.3, so the excess s is 0 and s - ln(1 + a*s)/a vanishes.
    // The direction is still that of the current.
    split(yalin_transport({RHO_S, D, 0.0, 0.005, 0.3, 0.3, f.tau_cr(), RHO_S - RHO}, f.shear,
                    f.window, f.geometry), rate, direction);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(direction, 40.0);
}

TEST(TransportFormulas, YalinWavesBelowTheThresholdAtEveryStep) {
    Fixture f;
    // The stress is 1025*0.01^2 = 0.1025 Pa at all steps, below 0.160 Pa. Unlike the current-alone
    // form at its threshold, which keeps 40 degrees, the integrated form reports 0.
    f.shear.skin_current_shear_velocity = 0.01;  // tau < tau_cr throughout
    double rate = -1.0, direction = -1.0;
    split(yalin_transport({RHO_S, D, 0.5, 0.005, 0.3, 0.3, f.tau_cr(), RHO_S - RHO}, f.shear,
                    f.window, f.geometry), rate, direction);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(direction, 0.0);  // no net transport, and a current is present
}

TEST(TransportFormulas, VanRijnCurrentDropsAtStageThree) {
    // tau_cr = 1 Pa, so the stage is tau_c' - 1.
    struct Row { double tau, relative; };
    // The relative rates match 0.053*S^2.1 just below S = 3 and 0.053*S^1.5 from S = 3 on, hence
    // the drop from 0.532 to 0.275 although the stress rises.
    const Row rows[] = {{3.999, 0.532}, {4.0, 0.275}};
    for (const Row& r : rows) {
        Fixture f;
        const double D_star = 4.83;
        double rate = 0.0, direction = 0.0;
        split(van_rijn_transport({RHO_S, 1.0, 10.0, D_star, D, 1.0, 0.0, r.tau},
                           f.shear, f.window, f.geometry), rate, direction);
        // Divides out the grain-size and density factors, so the table holds just the part that
        // depends on the stage.
        const double common =
            std::sqrt((RHO_S / RHO - 1.0) * f.g) * std::pow(D, 1.5) * std::pow(D_star, -0.3f);
        EXPECT_NEAR(rate / common, r.relative, 5e-4) << r.tau;
        EXPECT_EQ(direction, 40.0);
    }
}

TEST(TransportFormulas, VanRijnWaveReductionFactor) {
    const double D_star = 4.83;
    Fixture f;
    double full = 0.0, none = -1.0, direction = 0.0;
    // Wave height 0 in 10 m of water leaves the rate unreduced. The stress input is 0, so the
    // stage comes from f.shear: 0.41/0.160 - 1 = 1.56.
    split(van_rijn_transport({RHO_S, 0.0, 10.0, D_star, D, f.tau_cr(), 0.5, 0.0},
                       f.shear, f.window, f.geometry), full, direction);
    split(van_rijn_transport({RHO_S, 10.0, 10.0, D_star, D, f.tau_cr(), 0.5, 0.0},
                       f.shear, f.window, f.geometry), none, direction);
    // alpha = 1: 0.25*D*D*^-0.3*u_e*S^1.5 under the steady stress.
    const double S = f.tau() / f.tau_cr() - 1.0;
    const double expected = std::pow(D_star, -0.3f) * 0.25 * D * 0.02 * std::pow(S, 1.5);
    EXPECT_NEAR(full, expected, 1e-9 * expected);
    EXPECT_EQ(none, 0.0);  // H = h: alpha = 0
}

TEST(WaveCycleIntegration, EffectiveStressByBedRegime) {
    // K = 1 and p = 3 (the Engelund-Hansen exponent): the rate is u_e^3.
    const double f_r = 1.5, u_c = 0.025;
    const double tau = RHO * u_c * u_c;
    const double tau_r = f_r * f_r * tau;
    const double tau_cr = RHO * 0.0125 * 0.0125;
    const double ripple = (tau_r + tau_cr) / 2.0;
    struct Row { const char* name; double u_cw, u_cwb, v; };
    // In the last two rows u_cw = 0.01 lies below u*cr = 0.0125 although the current's own stress
    // stays at 0.641 Pa. The average of crest stress and threshold, 0.801 Pa, then replaces that
    // stress, also inside the break-off mean, which rises from 0.865 to 0.929 Pa.
    const Row rows[] = {
        {"upper plane bed", 0.02, 0.06, tau},
        {"ripples", 0.02, 0.03, ripple},
        {"break-off", 0.02, 0.045, (tau_r + tau + 0.5 * tau_cr) / 2.5},
        {"grain stress below threshold, plane bed", 0.01, 0.06, ripple},
        {"grain stress below threshold, break-off", 0.01, 0.045,
         (tau_r + ripple + 0.5 * tau_cr) / 2.5},
    };
    for (const Row& r : rows) {
        Fixture f;
        f.shear.skin_current_shear_velocity = u_c;
        f.shear.skin_shear_velocity = r.u_cw;
        f.shear.transport_shear_velocity = r.u_cwb;
        f.shear.crest_amplification = f_r;
        f.integrate(StepWeighting::none, 1.0, 3.0);
        const double expected = std::pow(std::sqrt(r.v / RHO), 3);
        EXPECT_NEAR(f.rate, expected, 1e-9 * expected) << r.name;
    }
    // No regime applies (u*cwb below the threshold): u_e stays u*cw' in both
    // intervals.
    Fixture f;
    // The current's 0.025 and the default skin_shear_velocity of 0.02 differ on purpose: the
    // expected 0.02^3 shows which of them u_e keeps.
    f.shear.skin_current_shear_velocity = u_c;
    f.shear.transport_shear_velocity = 0.01;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_NEAR(f.rate, std::pow(0.02, 3), 1e-9 * std::pow(0.02, 3));
}

TEST(WaveCycleIntegration, WavesWithoutCurrentCancel) {
    // Window of a waves-only timing: 0 to t_b and T/2 - t_b to T/2.
    Fixture f;
    f.shear.skin_current_shear_velocity = 0.0;
    f.shear.skin_wave_shear_velocity = 0.03;
    // Field order matters here: the two step counts, the second interval's duration, the two step
    // lengths, then the second interval's start. With T = 8 and t_b = 1.5, ten steps of 0.15 s
    // fill an interval and the second starts at 4 - 1.5 = 2.5 s.
    f.window = WaveCycleWindow{10, 10, 1.5, 0.15, 0.15, 2.5};
    f.geometry.wave_direction = 75.0;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    const double net = f.rate;
    // Without a current the direction falls back to that of the waves, set to 75 so that it can't
    // be confused with the current's 40.
    EXPECT_EQ(f.direction, 75.0);
    f.window.second_interval_duration = 0.0;  // the forward part alone
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_GT(f.rate, 0.0);
    EXPECT_LT(net, 1e-12 * f.rate);
}

TEST(WaveCycleIntegration, ForwardPartWinsAlongTheCurrent) {
    // Waves and a following current (P = 0, phi = 0): the net transport points
    // with the waves and the current.
    Fixture f;
    f.shear.skin_wave_shear_velocity = 0.03;
    // The forward interval lasts 2 s and the second, from 3 s to 4 s, just 1 s, so the halves
    // can't cancel as they do for waves alone.
    f.window = WaveCycleWindow{10, 10, 1.0, 0.2, 0.1, 3.0};
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_GT(f.rate, 0.0);
    EXPECT_NEAR(f.direction, 40.0, 1e-9);
}

TEST(WaveCycleIntegration, NegativeCrossStressReversedInSecondInterval) {
    // A steady stress at theta < 0 is subtracted in the second interval, so
    // the two halves cancel; at theta > 0 they add.
    Fixture f;
    f.shear.effective_wave_current_angle = -0.2;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    // The uncancelled rate is 0.02^3 = 8e-6, so this bound leaves room for rounding alone.
    EXPECT_LT(f.rate, 1e-12);
    f.shear.effective_wave_current_angle = 0.2;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_NEAR(f.rate, std::pow(0.02, 3), 1e-9 * std::pow(0.02, 3));
}

TEST(WaveCycleIntegration, DirectionByQuadrantOfTheCurrentToWaveAngle) {
    // Steady stress at phi = 0.2 rad from the waves: the net transport makes
    // alpha = 0.2 rad; with phi_d = 0.5 rad, L = 0.3 rad in degrees.
    Fixture probe;
    const double L = 0.3 * 180.0 / PI;
    struct Row { double cd, wd, expected; };
    // L is 17.19 degrees, and its sign follows the current direction minus the wave direction:
    // subtracted at 30 and 90, added at 150 and 180, subtracted at 250 and 270, added at 350 and
    // 360. Negative differences reverse this: -30 and -50 add, -170 subtracts. Results wrap into 0
    // to 360, as in 350 + 17.19 - 360 = 7.19, and a difference of 400 gives 0.
    const Row rows[] = {
        {30, 0, 30 - L},        {0, 30, L},          {90, 0, 90 - L},
        {10, 60, 10 + L},       {150, 0, 150 + L},   {180, 0, 180 + L},
        {5, 175, 5 - L + 360},  {250, 0, 250 - L},   {270, 0, 270 - L},
        {350, 0, 350 + L - 360}, {360, 0, L},        {400, 0, 0},
    };
    for (const Row& r : rows) {
        Fixture f;
        // Positive, so that the second interval adds to the first; a negative angle would cancel
        // the transport and leave no direction to test.
        f.shear.effective_wave_current_angle = 0.2;
        f.geometry.wave_current_angle = 0.5;
        f.geometry.current_direction = r.cd;
        f.geometry.wave_direction = r.wd;
        f.integrate(StepWeighting::none, 1.0, 3.0);
        EXPECT_NEAR(f.direction, r.expected, 1e-9) << r.cd << " " << r.wd;
    }
    // Exactly 360 degrees wraps to 0 (stress along the waves: L = 0).
    Fixture f;
    f.geometry.current_direction = 360.0;
    f.geometry.wave_direction = 0.0;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_EQ(f.direction, 0.0);
}

TEST(WaveCycleIntegration, NoNetTransportDirection) {
    Fixture f;
    f.window = WaveCycleWindow{10, 10, 0.0, 0.0, 0.0, 0.0};  // zero-length steps
    f.geometry.current_direction = 120.0;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_EQ(f.rate, 0.0);
    EXPECT_EQ(f.direction, 0.0);
    // The window still has zero length, so the rate stays 0, but the fallback changes: 0 degrees
    // while a current is present, the wave direction once it is gone.
    f.shear.skin_current_shear_velocity = 0.0;
    f.geometry.wave_direction = 75.0;
    f.integrate(StepWeighting::none, 1.0, 3.0);
    EXPECT_EQ(f.direction, 75.0);
}
