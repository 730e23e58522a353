// Bottom boundary layer under a current, waves or both, over mud or sand.
#pragma once

#include "model/model_state.hpp"

struct BoundaryLayerInputs {
    double current_speed;
    double current_height;
    double current_direction;
    double orbital_velocity;
    double wave_period;
    double wave_direction;
    double grain_diameter;
    double kinematic_viscosity;
    double water_density;
    double sediment_density;
    double critical_shear_velocity;
    double upper_plane_bed_shear_velocity;
};

struct BoundaryLayerResults {
    double roughness_length;
    double friction_factor;
    double current_at_boundary_layer_top;
    double current_at_1m;
    double skin_shear_velocity;
    double total_shear_velocity;
    double ripple_height;  // in: the given ripple; out: predicted or given
    double ripple_length;
};

// Writes the results and state.boundary_layer.
void compute_boundary_layer(ModelState& state, const BoundaryLayerInputs& in,
                            BoundaryLayerResults& out);
