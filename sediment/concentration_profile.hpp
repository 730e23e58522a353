// Twelve-level profile of current speed and suspended-sand concentration,
// and the suspended load.
#pragma once

#include "model/model_state.hpp"

struct ConcentrationProfileInputs {
    double water_depth;
    double water_density;
    double settling_velocity;
    double orbital_velocity;
    double current_direction;
    double skin_shear_velocity;
    double total_shear_velocity;
    double critical_shear_velocity;
    double suspension_shear_velocity;
    double upper_plane_bed_shear_velocity;
    double roughness_length;
};

// Writes the three results and state.concentration_profile.
void compute_concentration_profile(ModelState& state, const ConcentrationProfileInputs& in,
                                   double& suspended_transport_rate,
                                   double& suspended_transport_direction,
                                   double& depth_mean_concentration);
