#include "hydro/wave_kinematics.hpp"

void compute_wave_kinematics(ModelState& state, double, double, double,
                             double& orbital_velocity) {
    orbital_velocity = 0.0;
    state.wave_kinematics = WaveKinematics{};
}
