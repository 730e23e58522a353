/*
 * Checks how the volume rate, mass rate and transport direction respond to the chosen formula, the
 * wave-cycle timing, the bed slope and the limits of each branch, and how the cycle is cut into
 * integration steps. A test takes the base case held by Dispatch, overrides a few inputs, and
 * calls run(), which hands the inputs and the timing to compute_transport_rate. Overrides have to
 * be in place before run(), since that is when the boundary layer is put into the input records.
 * Exact comparisons are used where both sides must go through the same arithmetic, relative
 * tolerances where the expected value is computed by another route.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/tests/sediment_test_state.hpp"
#include "sediment/transport_rate.hpp"

using namespace velmoran;

namespace {

struct Results {
    double volume = -1.0, mass = -1.0, direction = -1.0;
};

// Fine sand under waves and a following current, thresholds exceeded for
// part of the cycle.
struct Dispatch {
    TestModel s = sediment_test_state();
    // Kept apart from the input records and written into them by run(). Change this member in a
    // test, because a value set directly in in.boundary_layer.layer is overwritten.
    BoundaryLayerState layer{};
    WaveCycleTiming timing{};
    FlowRecordSet in;

    Dispatch() {
        in.forcing.water_depth = 10.0;
        in.boundary_layer.current_at_boundary_layer_top = 0.3;
        in.waves.orbital_velocity = 0.5;
        in.boundary_layer.current_at_1m = 0.4;
        in.forcing.wave_period = 8.0;
        in.forcing.grain_diameter = 0.0002;
        in.forcing.bed_slope = 0.0;
        in.forcing.sediment_density = 2650.0;
        in.water.water_density = 1025.0;
        in.grain.critical_shear_velocity = 0.0125;
        in.boundary_layer.friction_factor = 0.005;
        in.shear.skin_shear_velocity = 0.03;
        in.forcing.wave_height = 1.0;
        in.forcing.current_direction = 40.0;
        in.forcing.wave_direction = 40.0;
        in.forcing.option = CaseOption::engelund_hansen;
        in.grain.dimensionless_grain_size = 4.83;
        in.grain.settling_velocity = 0.0245;
        in.grain.upper_plane_bed_shear_velocity = 0.05;
        BoundaryLayerState& b = layer;
        b.skin_current_shear_velocity = 0.02;
        b.skin_wave_shear_velocity = 0.03;
        b.transport_shear_velocity = 0.06;
        b.crest_amplification = 1.0;
        b.breakoff_shear_velocity = 0.04;
        // With a period of 8 s each stop and restart pair lies symmetrically about the quarter
        // period of 2 s: 1.5 + 2.5 = 4 and 1.0 + 3.0 = 4, half the period.
        timing = WaveCycleTiming{.bedload_stop_time = 1.5, .bedload_restart_time = 2.5, .suspension_stop_time = 1.0, .suspension_restart_time = 3.0, .bedload_only_percentage = 25.0, .suspension_percentage = 25.0, .crest_shear_velocity = 0.0};
    }
    // Turns the base case into a steady current. The 100 percent matters: with no crossing times,
    // a timing whose percentages are zero as well stands for a current too weak to move the bed
    // and gives a zero rate.
    void current_alone() {
        in.waves.orbital_velocity = 0.0;
        timing = WaveCycleTiming{.bedload_stop_time = 0, .bedload_restart_time = 0, .suspension_stop_time = 0, .suspension_restart_time = 0, .bedload_only_percentage = 100.0, .suspension_percentage = 0, .crest_shear_velocity = 0.0};
    }
    Results run() {
        Results r;
        // Copied at each call, so a fixture can be changed and run again.
        in.boundary_layer.layer = layer;
        const TransportRate t = compute_transport_rate(in.view(), timing);
        r.volume = t.volume_transport_rate;
        r.mass = t.mass_transport_rate;
        r.direction = t.transport_direction;
        return r;
    }
};

// Bitwise equality is intended: two options that lead to the same formula must give identical
// doubles, not close ones. The option number is only there to label a failure.
void expect_same(const Results& a, const Results& b, int IOPT1) {
    EXPECT_EQ(a.volume, b.volume) << IOPT1;
    EXPECT_EQ(a.mass, b.mass) << IOPT1;
    EXPECT_EQ(a.direction, b.direction) << IOPT1;
}

}  // namespace

TEST(TransportRate, UnlistedOptionsRunEngelundHansen) {
    for (bool waves : {true, false}) {
        Dispatch base;
        if (!waves) base.current_alone();
        const Results eh = base.run();
        // A positive reference is needed, otherwise the equality checks below would also hold
        // between runs that return nothing but zeros.
        EXPECT_GT(eh.volume, 0.0) << waves;
        // Codes without a formula of their own fall back to Engelund-Hansen, including zero, a
        // negative number and a gap in the middle of the range.
        for (int IOPT1 : {0, 6, 8, 9, -1}) {
            Dispatch d;
            if (!waves) d.current_alone();
            d.in.forcing.option = decode_case_option(IOPT1);
            expect_same(d.run(), eh, IOPT1);
        }
        for (int IOPT1 : {2, 3, 4, 5}) {
            Dispatch d;
            if (!waves) d.current_alone();
            d.in.forcing.option = decode_case_option(IOPT1);
            const Results r = d.run();
            // Must accompany the inequality below, because NaN compares unequal to everything and
            // would satisfy it.
            EXPECT_TRUE(std::isfinite(r.volume)) << IOPT1;
            EXPECT_NE(r.volume, eh.volume) << IOPT1;
        }
    }
}

// Covers the timings for which no transport is computed. The direction has to be zero too,
// although the current runs at 40 and the waves at 75, so neither input direction may show up in
// the result.
TEST(TransportRate, EarlyReturnsLeaveZeros) {
    struct Row { const char* name; bool waves; WaveCycleTiming timing; };
    // The timing values are positional: bedload stop and restart, suspension stop and restart,
    // bedload-only and suspension percentage, crest shear velocity. The two wave rows each lack
    // one half of the information, first the times and then the percentages, and either gap is
    // enough for a zero result.
    const Row rows[] = {
        {"current below the threshold of motion", false, {0, 0, 0, 0, 0, 0, 0}},
        {"waves, no stop time", true, {0, 0, 0, 0, 25.0, 25.0, 0}},
        {"waves, no percentage", true, {1.5, 2.5, 1.0, 3.0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        Dispatch d;
        if (!r.waves) d.in.waves.orbital_velocity = 0.0;
        // Waves alone would otherwise take the wave direction.
        if (r.waves) d.layer.skin_current_shear_velocity = 0.0;
        d.in.forcing.wave_direction = 75.0;
        d.timing = r.timing;
        const Results res = d.run();
        EXPECT_EQ(res.volume, 0.0) << r.name;
        EXPECT_EQ(res.mass, 0.0) << r.name;
        EXPECT_EQ(res.direction, 0.0) << r.name;
    }
}

TEST(TransportRate, NoTimeAboveTheThresholdOfMotionGivesNoRate) {
    // The suspension threshold equal to that of motion: only the suspension
    // times are set, the first interval has zero-length steps.
    Dispatch d;
    d.timing = WaveCycleTiming{.bedload_stop_time = 0, .bedload_restart_time = 0, .suspension_stop_time = 1.0, .suspension_restart_time = 3.0, .bedload_only_percentage = 0, .suspension_percentage = 50.0, .crest_shear_velocity = 0.0};
    // Steps of zero length sum to exactly zero, so no tolerance is needed, and a NaN from the
    // integration would fail here.
    EXPECT_EQ(d.run().volume, 0.0);
}

TEST(TransportRate, BedSlopeScalesTheRateAndKeepsTheDirection) {
    Dispatch flat;
    const double q0 = flat.run().volume;
    struct Row { double slope, k; };
    // Slope factor 1 - tan(slope)/tan(30), with degrees converted by the single-precision 57.3f.
    // For 10 degrees this is 1 - 0.1763/0.5774 = 0.695. The exact comparison below depends on
    // using the same constant and the same grouping.
    const double k10 = 1.0 - std::tan(10.0 / 57.3f) / std::tan(30.0 / 57.3f);
    // At 30 degrees the two tangents cancel and the rate vanishes; at -30 degrees they add up and
    // the rate doubles.
    const Row rows[] = {{10.0, k10}, {30.0, 0.0}, {-30.0, 2.0}};
    EXPECT_NEAR(k10, 0.695, 5e-4);
    for (const Row& r : rows) {
        Dispatch d;
        d.in.forcing.bed_slope = r.slope;
        const Results res = d.run();
        EXPECT_EQ(res.volume, r.k * q0) << r.slope;
        EXPECT_EQ(res.mass, res.volume * 2650.0) << r.slope;
        EXPECT_EQ(res.direction, flat.run().direction) << r.slope;
    }
}

TEST(TransportRate, OrbitalVelocityAtTheLimitCountsAsCurrent) {
    Dispatch d;
    // The float limit widened to double is slightly less than 0.01, so the double literal 0.01
    // would already lie above it. At the limit itself the rate takes the current-alone branch,
    // whereas the wave-cycle timing counts the same value as waves.
    d.in.waves.orbital_velocity = static_cast<double>(0.01f);
    const Results r = d.run();
    // Skin stress of the current from the layer's 0.02 m/s: 1025 * 0.0004 = 0.41 Pa.
    const double rho = 1025.0, tau = rho * 0.02 * 0.02;
    const double g_delta = GRAVITY * (2650.0 - rho);
    const double expected =
        0.05f * 0.4 * 0.4 * std::pow(tau, 1.5) * std::sqrt(rho) / (g_delta * g_delta * 0.0002);
    // The formula takes one square root of tau^3 * rho while the expected value multiplies two
    // separate factors, so the last digits may differ.
    EXPECT_NEAR(r.volume, expected, 1e-12 * expected);
    EXPECT_EQ(r.direction, 40.0);
}

TEST(TransportRate, YalinCurrentAtTheThresholdIsZeroNotNaN) {
    Dispatch d;
    d.current_alone();
    d.in.forcing.option = decode_case_option(4);
    const double tau_cr = 1025.0 * (0.0125 * 0.0125);
    // Gives 0.25 m/s, since 2 * 0.0125^2 / 0.005 = 0.0625. The speed has to round to the same
    // double as the threshold speed in the formula, so that their ratio is exactly 1 and the 0/0
    // case is really reached.
    d.in.boundary_layer.current_at_boundary_layer_top = std::sqrt(2.0 * tau_cr / (1025.0 * 0.005));
    const Results r = d.run();
    EXPECT_EQ(r.volume, 0.0);
    // Unlike an early return, a zero rate at the threshold still carries the current direction.
    EXPECT_EQ(r.direction, 40.0);
}

// Every input of the stream-power formula takes a distinct value, and the
// combined-flow rows sit in bed regimes where the crest amplification, the
// break-off and upper-plane velocities and the skin and transport shear
// velocities each change the peak stress: a swap or a miswired input moves the
// rate. Expected values from the formula itself (peak stress by bed regime,
// efficiency 0.005 exp(0.7 S), stream power v U100).
TEST(TransportRate, StreamPowerReceivesTheBoundaryLayerByName) {
    const double rho = 1025.0, rho_s = 2650.0, u_cr = 0.0125, U100 = 0.4, f_r = 1.2;
    const double u_bf = 0.04, u_up = 0.05;
    const double tau_cr = rho * (u_cr * u_cr);
    // The transport value u_cwb selects the regime against the break-off 0.04 and the upper plane
    // bed 0.05: 0.035 lies below both, 0.042 between them and 0.055 above both. The skin value
    // u_cw, 0.03 throughout, sets the size of the stress.
    struct Row {
        const char* name;
        double u_cw, u_cwb, orbital_velocity;
        double v;  // peak stress by bed regime, Pa; NaN for the current alone
    };
    // Stress at the ripple crest. The amplification acts on the velocity, so 1.2 raises the stress
    // by 1.44: 1025 * 0.036^2 = 1.328 Pa against 0.9225 Pa on the flat bed.
    auto peak = [&](double u_cw) { return rho * ((f_r * u_cw) * (f_r * u_cw)); };
    auto flat = [&](double u_cw) { return rho * (u_cw * u_cw); };
    const double w = (u_up - 0.042) / (u_up - u_bf);  // 0.8, not symmetric in u_bf and u_up
    const Row rows[] = {
        {"break-off ripples", 0.03, 0.042, 0.5, (peak(0.03) + flat(0.03) + w * tau_cr) / (w + 2.0)},
        {"equilibrium ripples", 0.03, 0.035, 0.5, (peak(0.03) + tau_cr) / 2.0},
        {"upper plane bed", 0.03, 0.055, 0.5, flat(0.03)},
        {"current alone", 0.03, 0.042, 0.0, NAN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Dispatch d;
        d.in.forcing.option = CaseOption::stream_power;
        // Differs from the current direction of 40 so that the final check shows the formula
        // following the current even when waves act.
        d.in.forcing.wave_direction = 75.0;
        d.in.waves.orbital_velocity = r.orbital_velocity;
        d.in.shear.skin_shear_velocity = r.u_cw;
        d.in.boundary_layer.current_at_1m = U100;
        d.in.boundary_layer.current_at_boundary_layer_top = 0.3;
        d.layer.transport_shear_velocity = r.u_cwb;
        d.layer.crest_amplification = f_r;
        d.layer.breakoff_shear_velocity = u_bf;
        d.in.grain.upper_plane_bed_shear_velocity = u_up;
        // Also replaces the base timing with the steady one.
        if (r.orbital_velocity == 0.0) d.current_alone();
        const double g_delta = GRAVITY * (rho_s - rho);
        double expected;
        if (std::isnan(r.v)) {
            // Fine sand (D <= 0.31 mm): 7.22/rho_s (U100 - U_cr)^3, with U_cr on
            // the drag law of the friction factor 0.005: 0.25 m/s.
            const double U_cr = std::sqrt(2.0 * tau_cr / (rho * 0.005));
            // The excess speed is 0.4 - 0.25 = 0.15 m/s, which gives 7.22/2650 * 0.003375, about
            // 9.2e-6.
            expected = 7.22 / rho_s * std::pow(U100 - U_cr, 3);
        } else {
            // For the upper plane bed the stress ratio is 0.0009/0.00015625 = 5.76, hence S = 4.76
            // and an efficiency of 0.005 * exp(3.332), about 0.14.
            const double S = (r.v - tau_cr) / tau_cr;
            expected = std::exp(0.7f * S) * 0.005f * r.v * U100 / g_delta;
        }
        const Results res = d.run();
        EXPECT_NEAR(res.volume, expected, 1e-12 * expected);
        EXPECT_EQ(res.mass, res.volume * rho_s);
        EXPECT_EQ(res.direction, 40.0);
    }
}

// An interval shorter than 10 s is cut into 10 steps, one of 10 s or more into 20. The second
// interval runs from the restart time to half the period.
TEST(TransportRate, WaveCycleWindowFollowsTheThresholdOfMotion) {
    struct Row {
        const char* name;
        WaveCycleTiming timing;
        double T;
        WaveCycleWindow expected;
    };
    // Example for a period of 40 s with stop 10 and restart 12: 20 steps of 0.5 s, then 20 - 12 =
    // 8 s in 10 steps of 0.8 s starting at 12. When motion never stops, both intervals are a
    // quarter period long. Without a restart the second keeps its 10 steps but has no length.
    const Row rows[] = {
        {"motion all the time", {4, 0, 1, 3, 50, 50, 0}, 8, {10, 10, 2, 0.2, 0.2, 2}},
        {"suspension all the time", {0, 0, 4, 0, 0, 100, 0}, 8, {10, 10, 2, 0.2, 0.2, 2}},
        {"long quarter periods", {24, 0, 0, 0, 100, 0, 0}, 48, {20, 20, 12, 0.6, 0.6, 12}},
        {"two crossings", {1.5, 2.5, 1, 3, 25, 25, 0}, 8, {10, 10, 1.5, 0.15, 0.15, 2.5}},
        {"first interval of 10 s", {10, 12, 0, 0, 50, 0, 0}, 40, {20, 10, 8, 0.5, 0.8, 12}},
        {"first interval below 10 s", {9.999, 12, 0, 0, 50, 0, 0}, 40,
         {10, 10, 8, 0.9999, 0.8, 12}},
        {"no reverse crossing", {1.5, 0, 1, 0, 25, 25, 0}, 8, {10, 10, 0, 0.15, 0, 0}},
    };
    for (const Row& r : rows) {
        const WaveCycleWindow w = build_wave_cycle_window(r.timing, r.T);
        EXPECT_EQ(w.first_interval_steps, r.expected.first_interval_steps) << r.name;
        EXPECT_EQ(w.second_interval_steps, r.expected.second_interval_steps) << r.name;
        EXPECT_DOUBLE_EQ(w.second_interval_duration, r.expected.second_interval_duration) << r.name;
        EXPECT_DOUBLE_EQ(w.first_interval_step, r.expected.first_interval_step) << r.name;
        EXPECT_DOUBLE_EQ(w.second_interval_step, r.expected.second_interval_step) << r.name;
        EXPECT_DOUBLE_EQ(w.second_interval_start, r.expected.second_interval_start) << r.name;
    }
}
