#include <gtest/gtest.h>

#include <cmath>

#include "ground/constants.hpp"
#include "ground/tests/test_model.hpp"
#include "hydro/wave_kinematics.hpp"

using namespace velmoran;

namespace {

struct Waves {
    TestModel state{};
    WaveKinematics waves{};
    double orbital_velocity = -1.0;
    Waves& run(double height, double period, double depth) {
        waves = compute_wave_kinematics(height, period, depth);
        orbital_velocity = waves.orbital_velocity;
        state.iteration_passes = waves.iteration_passes;
        return *this;
    }
    double length() const { return waves.wave_length; }
    double excursion() const { return waves.orbital_excursion; }
    double deep_length(double period) const {
        return GRAVITY * (period * period) / (2.0 * PI);
    }
};

}  // namespace

TEST(WaveKinematics, ShelfWave) {
    Waves w;
    w.run(2.0, 10.0, 20.0);
    EXPECT_NEAR(w.length(), 121.24, 0.01);
    EXPECT_NEAR(w.orbital_velocity, 0.5099, 1e-4);
    EXPECT_NEAR(w.excursion(), 0.8115, 1e-4);
    EXPECT_LE(w.state.iteration_passes, 6);  // Newton from the deep-water guess
    // The wave number satisfies omega^2 = g*k*tanh(k*h).
    const double g = GRAVITY;
    const double omega = 2.0 * PI / 10.0;
    const double k = 2.0 * PI / w.length();
    EXPECT_NEAR(omega * omega, g * k * std::tanh(k * 20.0), 1e-6);
    EXPECT_DOUBLE_EQ(w.excursion(), w.orbital_velocity / omega);
}

TEST(WaveKinematics, LimitingDepthsAndPeriods) {
    Waves w;
    // Shallow water: L tends to T*sqrt(g*h).
    w.run(0.5, 20.0, 0.5);
    EXPECT_NEAR(w.length() / (20.0 * std::sqrt(GRAVITY * 0.5)), 1.0, 1e-3);
    // Deep water but within h/L0 <= 2: L tends to L0, u_b is tiny but not 0.
    w.run(1.0, 5.0, 1.5 * w.deep_length(5.0));
    EXPECT_NEAR(w.length() / w.deep_length(5.0), 1.0, 1e-7);
    EXPECT_GT(w.orbital_velocity, 0.0);
    EXPECT_LT(w.orbital_velocity, 2e-4);
    // No wave height: a wave length but no motion.
    w.run(0.0, 8.0, 10.0);
    EXPECT_GT(w.length(), 0.0);
    EXPECT_EQ(w.orbital_velocity, 0.0);
    EXPECT_EQ(w.excursion(), 0.0);
}

TEST(WaveKinematics, DepthOverTwiceTheDeepWaterLengthCarriesNoWave) {
    Waves w;
    const double l0 = w.deep_length(7.0);
    const double at_limit = 2.0 * l0;
    ASSERT_EQ(at_limit / l0, 2.0);
    double above = std::nextafter(at_limit, 1e9);
    while (!(above / l0 > 2.0)) above = std::nextafter(above, 1e9);

    w.run(1.0, 7.0, at_limit);
    EXPECT_GT(w.length(), 0.0);
    EXPECT_GT(w.orbital_velocity, 0.0);
    w.run(1.0, 7.0, above);
    EXPECT_EQ(w.length(), 0.0);
    EXPECT_EQ(w.orbital_velocity, 0.0);
    EXPECT_EQ(w.excursion(), 0.0);
    // H = 1 m, T = 5 s in 100 m: h/L0 is about 2.56.
    w.run(1.0, 5.0, 100.0);
    EXPECT_EQ(w.length(), 0.0);
    EXPECT_EQ(w.orbital_velocity, 0.0);
}

TEST(WaveKinematics, DegenerateInputsEndAtOnce) {
    struct Row {
        double height, period, depth;
        bool nan;  // NaN results, else all three 0
    };
    const Row rows[] = {
        {2.0, 0.0, 20.0, false},   // no period: no wave
        {2.0, 0.0, -1.0, false},
        {2.0, 10.0, 0.0, true},    // first Newton step is not a number
        {2.0, 10.0, -1.0, true},   // no real wave number (Newton would cycle)
        {2.0, 10.0, -1e-9, true},
        {2.0, 10.0, NAN, true},
        {2.0, NAN, 20.0, true},
        {NAN, 10.0, 20.0, true},   // a wave length, but no motion
    };
    for (const Row& r : rows) {
        Waves w;
        w.run(r.height, r.period, r.depth);
        EXPECT_LE(w.state.iteration_passes, 4) << r.depth;
        EXPECT_EQ(std::isnan(w.orbital_velocity), r.nan) << r.depth;
        EXPECT_EQ(std::isnan(w.excursion()), r.nan) << r.depth;
        if (!r.nan) {
            EXPECT_EQ(w.orbital_velocity, 0.0);
            EXPECT_EQ(w.length(), 0.0);
        }
    }
}

TEST(WaveKinematics, NewtonIterationHasAPassLimit) {
    // For x0 < 0 the relation has no root and Newton cycles through the same
    // values without end.
    const DispersionSolution s = solve_dispersion_relation(-0.04);
    const double x = s.x;
    EXPECT_EQ(s.iteration_passes, MAX_ITERATION_PASSES);
    EXPECT_FALSE(s.converged);
    EXPECT_TRUE(std::isfinite(x));
}
