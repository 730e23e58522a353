// Wave-current interaction over a rough bed after Grant and Madsen (1979).
#pragma once

#include <cstdint>

#include "ground/parameters.hpp"

namespace velmoran {

struct WaveCurrentInputs {
    double current_speed;       // U_z at current_height (m/s)
    double current_height;      // z (m)
    double wave_current_angle;  // phi (rad)
    double orbital_velocity;    // u_b (m/s)
    double wave_period;         // T (s)
    double bed_roughness;       // kb (m)
};

struct WaveCurrentResults {
    double apparent_roughness;             // z0c felt above the wave boundary layer (m)
    double friction_factor;                // fcw (-)
    double current_at_boundary_layer_top;  // m/s
    double effective_wave_current_angle;   // phi, or 0 after the current-only fallback (rad)
    double current_at_1m;                  // U100 (m/s)
    double current_shear_velocity;         // u*c (m/s)
    double wave_shear_velocity;            // u*w (m/s)
    double combined_shear_velocity;        // u*cw (m/s)
    double wave_boundary_layer_thickness;  // delta (m)
    // The roughness the interaction ends with: the input kb, or the one that
    // puts the log law through U_z when the wave boundary layer is thinner
    // than the roughness length and the current-only fallback applies (m).
    double bed_roughness;
    int outer_passes;                 // passes of the C_mu iteration
    std::int64_t iteration_passes;    // outer and inner passes together
    // Both iterations met their tolerance, or the current-only fallback
    // applied. When false the other results are not a solution.
    bool converged;
};

WaveCurrentResults solve_wave_current_interaction(const WaveCurrentInputs& in);

}  // namespace velmoran
