// Near-bed wave motion from linear (Airy) wave theory.
#pragma once

#include <cstdint>

#include "ground/parameters.hpp"

namespace velmoran {

struct WaveKinematics {
    double orbital_velocity;   // u_b (m/s)
    double orbital_excursion;  // A_b (m)
    double wave_length;        // L (m)
    std::int64_t iteration_passes;
    // The dispersion relation was solved, or needed no solving (no wave, or
    // none at the bed, or a negative depth where no wave exists).
    bool converged;
};

struct DispersionSolution {
    double x;  // k*h, the last iterate (-)
    std::int64_t iteration_passes;
    bool converged;  // the last Newton step was below the tolerance
};

// Solves the dispersion relation for the local wave length and gives the
// near-bed orbital velocity. All zero when there is no wave at the bed.
WaveKinematics compute_wave_kinematics(double wave_height,   // H (m)
                                       double wave_period,   // T (s)
                                       double water_depth);  // h (m)

// Newton's method on 1/tanh(x) - x/x0 = 0 for x = k*h, from x = x0 =
// omega^2*h/g; returns the last iterate (NaN ends the iteration).
DispersionSolution solve_dispersion_relation(double x0);  // x0 (-)

}  // namespace velmoran
