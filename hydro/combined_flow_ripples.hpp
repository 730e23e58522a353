// Ripple regime, ripple geometry and roughness of a sand bed under waves and
// a current (after Qo and Orvo 1998; roughness of Grant and Madsen 1982).
#pragma once

#include "ground/case_layout.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

struct CombinedFlowRippleInputs {
    double kinematic_viscosity;             // nu (m^2/s)
    double given_ripple_height;             // eta0 (m), 0 for none
    double given_ripple_length;             // lambda0 (m)
    double current_shear_velocity;          // u*c (m/s)
    double wave_shear_velocity;             // u*w (m/s)
    double combined_shear_velocity;         // u*cw (m/s)
    double critical_shear_velocity;         // u*cr (m/s)
    double upper_plane_bed_shear_velocity;  // u*up (m/s)
    double grain_diameter;                  // D (m)
    double water_density;                   // rho (kg/m^3)
    double sediment_density;                // rho_s (kg/m^3)
    double base_roughness;                  // kb_base (m), added to the ripple roughness
    // The geometry of wave-dominated equilibrium ripples (u*w/u*c at or
    // above 1.25, u*cr <= u*cw < u*bf): the model's own fit, or a published
    // predictor on the near-bed orbital velocity and excursion.
    RipplePredictor ripple_predictor = RipplePredictor::model;
    double orbital_velocity = 0.0;   // u_b (m/s), read by a published predictor
    double orbital_excursion = 0.0;  // A_b (m)
};

struct CombinedFlowRippleResults {
    double ripple_height;            // eta (m)
    double ripple_length;            // lambda (m)
    double bedload_layer_height;     // h_b (m)
    double total_roughness;          // kb_total (m)
    double crest_shear_velocity;     // u*cw*F (m/s)
    double crest_amplification;      // F (-)
    double breakoff_shear_velocity;  // u*bf (m/s)
    // A published predictor gave the ripple, and outside its stated range.
    bool predictor_applied;
    bool predictor_outside_range;
};

CombinedFlowRippleResults predict_combined_flow_ripples(const CombinedFlowRippleInputs& in);

// Amplification f_r of the shear velocity at the crest of a ripple of this
// height and length; 1 over a flat bed (no height, or no positive length).
double ripple_crest_amplification(double height,   // eta (m)
                                  double length);  // lambda (m)

// A given ripple counts only with a nonzero height and a positive length;
// anything else is a flat bed for the roughness and the crest factor.
inline bool is_given_ripple(double height, double length) {
    return height != 0.0 && !(length <= 0.0);
}

}  // namespace velmoran
