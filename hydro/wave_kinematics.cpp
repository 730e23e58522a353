#include "hydro/wave_kinematics.hpp"

#include <cmath>
#include <limits>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Newton's method on the dispersion relation stops once its step in k*h is
// below 1e-4 in single precision (9.999999747378752e-05) (-).
constexpr double DISPERSION_STEP_TOLERANCE = single(1e-4f);
// A depth greater than twice the deep-water wave length carries no wave
// motion to the bed. The bound is 2.0, not the usual deep-water limit 0.5.
constexpr double DEEP_WATER_RATIO = 2.0;

}  // namespace

DispersionSolution solve_dispersion_relation(double x0) {
    DispersionSolution s{};
    double x = x0;
    double step = 1.0;
    for (int pass = 0; std::fabs(step) >= DISPERSION_STEP_TOLERANCE && pass < MAX_ITERATION_PASSES;
         ++pass) {
        ++s.iteration_passes;
        const double sh = vm_sinh(x);
        const double d = 1.0 / (sh * sh) + 1.0 / x0;  // -F'(x)
        step = (1.0 / vm_tanh(x) - x / x0) / d;
        x = x + step;
    }
    s.x = x;
    s.converged = std::fabs(step) < DISPERSION_STEP_TOLERANCE;
    return s;
}

WaveKinematics compute_wave_kinematics(double wave_height,
                                       double wave_period, double water_depth) {
    WaveKinematics w{};
    w.converged = true;
    if (wave_period == 0.0) return w;

    const double g = GRAVITY;
    const double deep_length = g * (wave_period * wave_period) / (2.0 * PI);
    if (water_depth / deep_length > DEEP_WATER_RATIO) return w;

    const double omega = 2.0 * PI / wave_period;
    double x;
    if (water_depth < 0.0) {
        // coth(x) = x/x0 has no real root for x0 < 0 (Newton cycles forever,
        // e.g. h = -1 m, T = 10 s): no wave exists.
        x = std::numeric_limits<double>::quiet_NaN();
    } else {
        const DispersionSolution s = solve_dispersion_relation((omega * omega) * water_depth / g);
        x = s.x;
        w.iteration_passes = s.iteration_passes;
        w.converged = s.converged;
    }

    w.wave_length = deep_length * vm_tanh(x);
    w.orbital_velocity = PI * wave_height / (wave_period * vm_sinh(x));
    w.orbital_excursion = w.orbital_velocity / omega;
    return w;
}

}  // namespace velmoran
