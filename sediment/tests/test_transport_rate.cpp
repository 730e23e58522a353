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
    TransportRateInputs in{10.0,   0.3,  0.5,  0.4,    8.0,  0.0002, 0.0,  2650.0, 1025.0, 0.0125,
                           1.0e-6, 0.005, 0.03, 1.0,   40.0, 40.0,   1,    4.83,   0.0245, 0.05};

    Dispatch() {
        BoundaryLayerState& b = s.boundary_layer;
        b.skin_current_shear_velocity = 0.02;
        b.skin_wave_shear_velocity = 0.03;
        b.transport_shear_velocity = 0.06;
        b.crest_amplification = 1.0;
        b.breakoff_shear_velocity = 0.04;
        s.wave_cycle_timing = WaveCycleTiming{1.5, 2.5, 1.0, 3.0, 25.0, 25.0};
    }
    void current_alone() {
        in.orbital_velocity = 0.0;
        s.wave_cycle_timing = WaveCycleTiming{0, 0, 0, 0, 100.0, 0};
    }
    Results run() {
        Results r;
        compute_transport_rate(s, in, r.volume, r.mass, r.direction);
        return r;
    }
};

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
        EXPECT_GT(eh.volume, 0.0) << waves;
        for (int IOPT1 : {0, 6, 8, 9, -1}) {
            Dispatch d;
            if (!waves) d.current_alone();
            d.in.IOPT1 = IOPT1;
            expect_same(d.run(), eh, IOPT1);
        }
        for (int IOPT1 : {2, 3, 4, 5}) {
            Dispatch d;
            if (!waves) d.current_alone();
            d.in.IOPT1 = IOPT1;
            const Results r = d.run();
            EXPECT_TRUE(std::isfinite(r.volume)) << IOPT1;
            EXPECT_NE(r.volume, eh.volume) << IOPT1;
        }
    }
}

TEST(TransportRate, EarlyReturnsLeaveZeros) {
    struct Row { const char* name; bool waves; WaveCycleTiming timing; };
    const Row rows[] = {
        {"current below the threshold of motion", false, {0, 0, 0, 0, 0, 0}},
        {"waves, no stop time", true, {0, 0, 0, 0, 25.0, 25.0}},
        {"waves, no percentage", true, {1.5, 2.5, 1.0, 3.0, 0, 0}},
    };
    for (const Row& r : rows) {
        Dispatch d;
        if (!r.waves) d.in.orbital_velocity = 0.0;
        // Waves alone would otherwise take the wave direction.
        if (r.waves) d.s.boundary_layer.skin_current_shear_velocity = 0.0;
        d.in.wave_direction = 75.0;
        d.s.wave_cycle_timing = r.timing;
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
    d.s.wave_cycle_timing = WaveCycleTiming{0, 0, 1.0, 3.0, 0, 50.0};
    EXPECT_EQ(d.run().volume, 0.0);
}

TEST(TransportRate, BedSlopeCorrection) {
    Dispatch flat;
    const double q0 = flat.run().volume;
    struct Row { double slope, k; };
    const double k10 = 1.0 - std::tan(10.0 / 57.3f) / std::tan(30.0 / 57.3f);
    const Row rows[] = {{10.0, k10}, {30.0, 0.0}, {-30.0, 2.0}};
    EXPECT_NEAR(k10, 0.695, 5e-4);
    for (const Row& r : rows) {
        Dispatch d;
        d.in.bed_slope = r.slope;
        const Results res = d.run();
        EXPECT_EQ(res.volume, r.k * q0) << r.slope;
        EXPECT_EQ(res.mass, res.volume * 2650.0) << r.slope;
        EXPECT_EQ(res.direction, flat.run().direction) << r.slope;
    }
}

TEST(TransportRate, OrbitalVelocityAtTheLimitCountsAsCurrent) {
    Dispatch d;
    d.in.orbital_velocity = static_cast<double>(0.01f);
    const Results r = d.run();
    const double rho = 1025.0, tau = rho * 0.02 * 0.02;
    const double g_delta = d.s.constants.gravity * (2650.0 - rho);
    const double expected =
        0.05f * 0.4 * 0.4 * std::pow(tau, 1.5) * std::sqrt(rho) / (g_delta * g_delta * 0.0002);
    EXPECT_NEAR(r.volume, expected, 1e-12 * expected);
    EXPECT_EQ(r.direction, 40.0);
}

TEST(TransportRate, YalinCurrentAtTheThresholdIsZeroNotNaN) {
    Dispatch d;
    d.current_alone();
    d.in.IOPT1 = 4;
    const double tau_cr = 1025.0 * (0.0125 * 0.0125);
    d.in.current_at_boundary_layer_top = std::sqrt(2.0 * tau_cr / (1025.0 * 0.005));
    const Results r = d.run();
    EXPECT_EQ(r.volume, 0.0);
    EXPECT_EQ(r.direction, 40.0);
}

TEST(TransportRate, WaveCycleWindow) {
    struct Row {
        const char* name;
        WaveCycleTiming timing;
        double T;
        WaveCycleWindow expected;
    };
    const Row rows[] = {
        {"motion all the time", {4, 0, 1, 3, 50, 50}, 8, {10, 10, 2, 0.2, 0.2, 2}},
        {"suspension all the time", {0, 0, 4, 0, 0, 100}, 8, {10, 10, 2, 0.2, 0.2, 2}},
        {"long quarter periods", {24, 0, 0, 0, 100, 0}, 48, {20, 20, 12, 0.6, 0.6, 12}},
        {"two crossings", {1.5, 2.5, 1, 3, 25, 25}, 8, {10, 10, 1.5, 0.15, 0.15, 2.5}},
        {"first interval of 10 s", {10, 12, 0, 0, 50, 0}, 40, {20, 10, 8, 0.5, 0.8, 12}},
        {"first interval below 10 s", {9.999, 12, 0, 0, 50, 0}, 40,
         {10, 10, 8, 0.9999, 0.8, 12}},
        {"no reverse crossing", {1.5, 0, 1, 0, 25, 25}, 8, {10, 10, 0, 0.15, 0, 0}},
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
