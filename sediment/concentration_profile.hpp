// Twelve-level profile of current speed and suspended-sand concentration,
// and the suspended load.
#pragma once

#include "ground/model_state.hpp"

namespace velmoran {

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

// Reference concentration C0 (kg/m^3) at the bed: a resuspension coefficient
// chosen by the bed regime of the shear velocity, times the bed concentration
// 1722.5 kg/m^3, times the excess-stress ratio.
double compute_reference_concentration(double shear_velocity,
                                       double upper_plane_bed_shear_velocity,
                                       double excess_stress_ratio,
                                       double breakoff_shear_velocity);

// Writes the three results and state.concentration_profile.
void compute_concentration_profile(ModelState& state, const ConcentrationProfileInputs& in,
                                   double& suspended_transport_rate,
                                   double& suspended_transport_direction,
                                   double& depth_mean_concentration);

}  // namespace velmoran
