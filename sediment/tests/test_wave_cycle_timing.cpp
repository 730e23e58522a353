/*
 * Checks when, within a wave period, the bed stress falls below and rises again above the
 * thresholds of motion and of suspension, and what share of the period is spent in each state.
 * Tests describe a case as a Flow, and run() spreads it over the input records, calls
 * compute_wave_cycle_timing and stores the returned crest shear velocity back in the TimingState.
 * A value placed there beforehand therefore shows whether the timing replaced it or passed it
 * through. Expected times come from inverse cosines of stress ratios, worked out independently in
 * the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sediment/tests/sediment_test_state.hpp"
#include "sediment/wave_cycle_timing.hpp"

using namespace velmoran;

namespace {

// Shear velocities may be in any consistent unit. The stresses are density times their squares, so
// with the default density of 1 in run() whole numbers give exact stresses.
struct Flow {
    double u_c;    // skin_current_shear_velocity
    double u_w;    // skin_wave_shear_velocity
    double u_cw;   // skin_shear_velocity (repaired)
    double u_cr;
    double u_cs;
    double phi;    // effective_wave_current_angle
    // Factor on the shear velocities, so it enters the stresses squared.
    double f_r = 1.0;
};

// The boundary layer the timing reads, and the crest shear velocity as the
// case reports it (the timing's amended value).
struct TimingState {
    TestModel model;
    BoundaryLayerState boundary_layer{};
};

WaveCycleTiming run(TimingState& s, const Flow& f, double u_b, double U_delta, double T,
                    double rho = 1.0) {
    // These assignments have to precede the copy into the input records below. The crest shear
    // velocity is not set here, so whatever the test stored in it goes in as input.
    s.boundary_layer.skin_current_shear_velocity = f.u_c;
    s.boundary_layer.skin_wave_shear_velocity = f.u_w;
    s.boundary_layer.effective_wave_current_angle = f.phi;
    s.boundary_layer.crest_amplification = f.f_r;
    FlowRecordSet in;
    in.boundary_layer.layer = s.boundary_layer;
    in.water.water_density = rho;
    in.boundary_layer.current_at_boundary_layer_top = U_delta;
    in.waves.orbital_velocity = u_b;
    in.forcing.wave_period = T;
    in.grain.critical_shear_velocity = f.u_cr;
    in.grain.suspension_shear_velocity = f.u_cs;
    in.shear.skin_shear_velocity = f.u_cw;
    const WaveCycleTiming t = compute_wave_cycle_timing(in.view());
    // Written back after the call so that tests can read it from the state; expect_timing does not
    // look at it.
    s.boundary_layer.crest_shear_velocity = t.crest_shear_velocity;
    return t;
}

// Compares the times and percentages in the order of the array e. A failure reports the field
// counted from 1, so field 3 is the suspension stop time.
void expect_timing(const WaveCycleTiming& t, const double e[6], const char* name) {
    const double got[6] = {t.bedload_stop_time,       t.bedload_restart_time,
                           t.suspension_stop_time,    t.suspension_restart_time,
                           t.bedload_only_percentage, t.suspension_percentage};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], e[k], 1e-12) << name << " field " << k + 1;
}

}  // namespace

TEST(WaveCycleTiming, CurrentAloneIsSteadyAndUnamplified) {
    // f_r = 3 would lift 0.005 above the threshold of motion if it were applied.
    struct Row { double u_c, bedload, suspension; };
    // Motion starts at 0.01 and suspension at 0.02, both inclusive: a current exactly at a
    // threshold already belongs to the stronger state. The states exclude each other, so a
    // suspended current has a bedload-only share of 0.
    const Row rows[] = {{0.005, 0, 0}, {0.01, 100, 0}, {0.015, 100, 0}, {0.02, 0, 100},
                        {0.03, 0, 100}};
    for (const Row& r : rows) {
        TimingState s;
        s.boundary_layer.crest_shear_velocity = 7.0;
        const WaveCycleTiming t =
            run(s, Flow{r.u_c, 0.0, r.u_c, 0.01, 0.02, 0.0, 3.0}, 0.0, 0.4, 8.0, 1025.0);
        const double e[6] = {0, 0, 0, 0, r.bedload, r.suspension};
        expect_timing(t, e, "current");
        // The marker 7 survives because a current alone leaves the crest value as it came in.
        EXPECT_EQ(s.boundary_layer.crest_shear_velocity, 7.0);
    }
}

TEST(WaveCycleTiming, WavePresenceLimitIsInclusive) {
    const Flow f{0.0, 0.03, 0.03, 0.01, 0.015, 0.0, 1.5};
    TimingState waves;
    waves.boundary_layer.crest_shear_velocity = 7.0;
    // The limit is the single-precision 0.01, so exactly this value counts as waves and the crest
    // value becomes 1.5 * 0.03 = 0.045 in place of the marker. The second case, just below it, is
    // treated as a current of zero strength.
    const WaveCycleTiming tw = run(waves, f, static_cast<double>(0.01f), 0.0, 8.0, 1025.0);
    EXPECT_GT(tw.suspension_stop_time, 0.0);
    EXPECT_EQ(waves.boundary_layer.crest_shear_velocity, 1.5 * 0.03);

    TimingState current;
    current.boundary_layer.crest_shear_velocity = 7.0;
    const WaveCycleTiming tc = run(current, f, 0.0099999, 0.0, 8.0, 1025.0);
    EXPECT_EQ(tc.suspension_stop_time, 0.0);
    EXPECT_EQ(tc.suspension_percentage, 0.0);  // u*c' = 0: no motion
    EXPECT_EQ(current.boundary_layer.crest_shear_velocity, 7.0);
}

TEST(WaveCycleTiming, WavesAloneWorkedExample) {
    // tau_w = 4 tau_cr and u*cs = 1.5 u*cr on a flat bed.
    TimingState s;
    const double T = 8.0;
    const WaveCycleTiming t = run(s, Flow{0.0, 0.02, 0.02, 0.01, 0.015, 0.0}, 0.5, 0.0, T, 1025.0);
    // Suspension stops where the cosine of the phase equals tau_cs/tau_w = 2.25/4 = 0.5625, which
    // is 0.9734 rad or 0.155 of the period.
    EXPECT_NEAR(t.suspension_stop_time / T, 0.155, 5e-4);
    EXPECT_NEAR(t.suspension_restart_time / T, 0.345, 5e-4);
    EXPECT_NEAR(t.suspension_percentage, 62.0, 0.05);
    // The stress exceeds the threshold for one such stretch in each of the four quarter periods,
    // hence the factor 400.
    EXPECT_NEAR(t.suspension_percentage, std::acos(2.25 / 4) / (2 * PI) * 400, 1e-9);
    EXPECT_NEAR(t.bedload_stop_time / T, 0.21, 1e-3);
    EXPECT_NEAR(t.bedload_restart_time / T, 0.29, 1e-3);
    EXPECT_NEAR(t.bedload_only_percentage, 21.9, 0.05);
    // Time in motion less time in suspension: 83.9 - 62.0 = 21.9 percent.
    EXPECT_NEAR(t.bedload_only_percentage,
                (std::acos(0.25) - std::acos(2.25 / 4)) / (2 * PI) * 400, 1e-9);
    // Waves alone load the bed equally in both half cycles, so the crossings mirror each other
    // about the quarter period. With a current added this no longer holds.
    EXPECT_EQ(t.suspension_restart_time, 0.5 * T - t.suspension_stop_time);
    EXPECT_EQ(t.bedload_restart_time, 0.5 * T - t.bedload_stop_time);
}

TEST(WaveCycleTiming, WavesAloneWithEqualThresholdsSetsOnlySuspension) {
    TimingState s;
    s.boundary_layer.crest_shear_velocity = 7.0;
    const WaveCycleTiming t =
        run(s, Flow{0.0, 0.01, 0.012, 0.01, 0.01, 0.0, 2.0}, 0.5, 0.0, 8.0, 1025.0);
    EXPECT_GT(t.suspension_stop_time, 0.0);
    EXPECT_GT(t.suspension_percentage, 0.0);
    EXPECT_EQ(t.bedload_stop_time, 0.0);
    EXPECT_EQ(t.bedload_restart_time, 0.0);
    EXPECT_EQ(t.bedload_only_percentage, 0.0);
    // Always the crest amplification of the repaired combined value.
    EXPECT_EQ(s.boundary_layer.crest_shear_velocity, 2.0 * 0.012);
}

TEST(WaveCycleTiming, CrossingTimesAndPercentagesOfEveryBranchUnderWavesAndCurrent) {
    // rho = 1 and shear velocities whose squares make the crossing cosines
    // exact binary fractions, so the inclusive limits are hit exactly.
    const double pi = PI;
    const double T = 8.0;
    // Time at which the cosine of the wave phase falls to x; x = 1 gives 0 and x = -1 gives half
    // the period.
    const auto t = [&](double x) { return std::acos(x) * T / (2.0 * pi); };
    // Share of the period above a threshold that is crossed twice. Within half a period the stress
    // is high up to t1 and again from t2 to T/2, and the other half mirrors this.
    const auto two = [&](double t1, double t2) { return ((t1 - t2) * 2.0 + T) / T * 100.0; };
    // Current at right angles to the waves. Its stress then cannot be cancelled by the waves, so a
    // current at or above the threshold keeps the bed in that state all the time.
    const double h = 0.5 * pi;

    // For aligned flow the crossings are x1 = (tau_s - tau_c)/tau_w and x2 = (-tau_s -
    // tau_c)/tau_w. With u_c = 1, u_w = 4 and a suspension threshold of 3 the stresses are 1, 16
    // and 9, so x1 = 8/16 = 0.5 and x2 = -10/16 = -0.625. An x2 below -1 means the reversed stress
    // never reaches the threshold, and the restart time stays 0.
    struct Row {
        const char* name;
        Flow flow;
        double e[6];  // bedload stop, restart, suspension stop, restart, bedload %, suspension %
    };
    // The stop and restart times are 1.333 s and 2.860 s, so suspension takes 61.8 percent of the
    // period.
    const double s6 = two(t(0.5), t(-0.625));
    // With a single crossing the high stress lasts from -t to t around the crest, 2t out of T.
    const double s4 = t(7.0 / 16) * 200.0 / T;
    const double s8 = t(11.0 / 16) * 200.0 / T;
    // A stop time of 4, half the period, marks a threshold exceeded throughout. The combined value
    // u_cw decides beforehand whether a threshold is reached at all: 5 against 6 rules out
    // suspension, and 2.9 against 3 rules out motion. The bedload share is reduced by the
    // suspension share wherever both occur.
    const Row rows[] = {
        {"suspension Q < 0", {5, 4, 6, 2, 3, h}, {0, 0, 4, 0, 0, 100}},
        {"suspension Q = 0", {3, 4, 6, 2, 3, h}, {0, 0, 4, 0, 0, 100}},
        {"suspension x1 = 1, bedload x2 < -1", {3, 4, 5, 4, 5, 0},
         {t(7.0 / 16), 0, 0, 0, t(7.0 / 16) * 200.0 / T, 0}},
        {"suspension x1 = -1 returns before bedload", {5, 4, 6, 2, 3, 0}, {0, 0, 4, 0, 0, 100}},
        {"suspension x2 < -1, bedload two crossings", {3, 4, 6, 2, 4, 0},
         {t(-5.0 / 16), t(-13.0 / 16), t(7.0 / 16), 0, two(t(-5.0 / 16), t(-13.0 / 16)) - s4, s4}},
        {"two crossings of both", {1, 4, 5, 2, 3, 0},
         {t(3.0 / 16), t(-5.0 / 16), t(0.5), t(-0.625), two(t(3.0 / 16), t(-5.0 / 16)) - s6, s6}},
        {"crest amplification enters the stresses", {0.5, 2, 2.5, 2, 3, 0, 2.0},
         {t(3.0 / 16), t(-5.0 / 16), t(0.5), t(-0.625), two(t(3.0 / 16), t(-5.0 / 16)) - s6, s6}},
        {"bedload Q < 0", {3, 4, 5, 2, 5, h}, {4, 0, 0, 0, 100, 0}},
        {"bedload x1 = -1", {5, 4, 7, 3, 6, 0}, {4, 0, t(11.0 / 16), 0, 100 - s8, s8}},
        {"bedload x1 = 1", {3, 4, 7, 5, 6, 0}, {0, 0, 0, 0, 0, 0}},
        {"crest below suspension threshold", {1, 4, 5, 2, 6, 0},
         {t(3.0 / 16), t(-5.0 / 16), 0, 0, two(t(3.0 / 16), t(-5.0 / 16)), 0}},
        {"equal thresholds skip bedload", {1, 4, 5, 2, 2, 0},
         {0, 0, t(3.0 / 16), t(-5.0 / 16), 0, two(t(3.0 / 16), t(-5.0 / 16))}},
        {"crest below threshold of motion", {1, 4, 2.9, 3, 4, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        TimingState s;
        expect_timing(run(s, r.flow, 0.5, 0.3, T), r.e, r.name);
    }
}

TEST(WaveCycleTiming, NaNFlowsIntoTheFields) {
    TimingState s;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the suspension threshold is NaN. The bedload share becomes NaN as well because the
    // suspension share is subtracted from it.
    const WaveCycleTiming t = run(s, Flow{1, 4, 5, 2, nan, 0}, 0.5, 0.3, 8.0);
    EXPECT_TRUE(std::isnan(t.suspension_percentage));
    EXPECT_TRUE(std::isnan(t.bedload_only_percentage));
}
