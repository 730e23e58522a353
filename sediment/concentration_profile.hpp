// Twelve-level profile of current speed and suspended-sand concentration,
// and the suspended load.
#pragma once

#include "ground/constants.hpp"
#include "hydro/boundary_layer.hpp"

namespace velmoran {

// Twelve-level profile (OUT4), the reference concentration and skin stress
// (OUT2 23 and 24), and the suspended load (OUT1 11 to 13).
struct ConcentrationProfile {
    double profile_heights[PROFILE_LEVELS];         // m
    double profile_concentrations[PROFILE_LEVELS];  // kg/m^3
    double profile_velocities[PROFILE_LEVELS];      // m/s
    double reference_concentration;                 // C0 (kg/m^3)
    double skin_bed_shear_stress;                   // Pa
    double suspended_transport_rate;                // kg/(m s)
    double suspended_transport_direction;           // degrees
    double depth_mean_concentration;                // kg/m^3
};

// Ratio of sediment to momentum diffusivity in the Rouse exponent
// b = 0.74*w_s/(kappa*u*) (-), single precision.
constexpr double DIFFUSIVITY_RATIO = single(0.74f);

// Reference concentration C0 (kg/m^3) at the bed: a resuspension coefficient
// chosen by the bed regime of the shear velocity, times the bed concentration
// 1722.5 kg/m^3, times the excess-stress ratio.
double compute_reference_concentration(double shear_velocity,                  // u* (m/s)
                                       double upper_plane_bed_shear_velocity,  // u*up (m/s)
                                       double excess_stress_ratio,             // (-)
                                       double breakoff_shear_velocity);        // u*bf (m/s)

// Reads the depth, the current direction, the water density, the grain's
// settling velocity and thresholds, the orbital velocity, the boundary
// layer's roughness length and state and the acting shear velocities.
ConcentrationProfile compute_concentration_profile(const FlowRecords& in);

}  // namespace velmoran
