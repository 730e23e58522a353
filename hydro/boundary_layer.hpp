// Bottom boundary layer under a current, waves or both, over mud or sand.
#pragma once

#include "ground/model_state.hpp"

namespace velmoran {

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

// Log law U(z) = (u*c/kappa)*ln(30*z/kb) through the current speed at its
// height: gives the speed at 1 m (written to both speed results) and u*c.
// A roughness of 0 is replaced by 2.5*D and written back.
void compute_current_log_profile(double current_speed, double current_height,
                                 double grain_diameter, double& bed_roughness,
                                 double& current_at_boundary_layer_top, double& current_at_1m,
                                 double& current_shear_velocity);

// Wave friction factor of Swart (1974), capped at 0.28.
void compute_wave_friction_factor(double orbital_excursion, double bed_roughness,
                                  double& friction_factor);

// Acute angle between the wave and current directions (degrees in, radians
// out); opposing flows count as aligned.
double acute_wave_current_angle(double current_direction, double wave_direction);

}  // namespace velmoran
