// Near-bed wave motion from linear (Airy) wave theory.
#pragma once

#include "ground/model_state.hpp"

namespace velmoran {

// Solves the dispersion relation for the local wave length and gives the
// near-bed orbital velocity; writes state.wave_kinematics.
void compute_wave_kinematics(ModelState& state, double wave_height, double wave_period,
                             double water_depth, double& orbital_velocity);

// Newton's method on 1/tanh(x) - x/x0 = 0 for x = k*h, from x = x0 =
// omega^2*h/g; returns the last iterate (NaN ends the iteration).
double solve_dispersion_relation(ModelState& state, double x0);

}  // namespace velmoran
