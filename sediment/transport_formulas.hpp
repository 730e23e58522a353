// The five sand-transport formulas. Each has a closed form for a current
// alone (orbital velocity at or below 0.01 m/s) and a wave branch; all give a
// volume rate per unit width (m^2/s) before the bed-slope correction.
#pragma once

#include "ground/constants.hpp"
#include "ground/parameters.hpp"
#include "sediment/wave_cycle_integration.hpp"

namespace velmoran {

// Engelund and Hansen (1967) total load. water_density is shear.water_density.
struct EngelundHansenInputs {
    double submerged_specific_weight;  // g*(rho_s - rho) (N/m^3)
    double grain_diameter;             // D (m)
    double current_at_1m;              // U100 (m/s)
    double orbital_velocity;           // u_b (m/s)
    double current_skin_stress;  // tau_c' (current alone; 0 under waves) (Pa)
};
VolumeTransport engelund_hansen_transport(const EngelundHansenInputs& in,
                                          const WaveCycleShear& shear, const WaveCycleWindow& window,
                                          const WaveCycleGeometry& geometry);

// Einstein-Brown bedload, phi = 40*theta^3.
struct EinsteinBrownInputs {
    double submerged_specific_weight;  // g*(rho_s - rho) (N/m^3)
    double grain_diameter;             // D (m)
    double settling_velocity;          // w_s (m/s)
    double orbital_velocity;           // u_b (m/s)
    double current_skin_stress;        // tau_c' (Pa)
};
VolumeTransport einstein_brown_transport(const EinsteinBrownInputs& in,
                                         const WaveCycleShear& shear, const WaveCycleWindow& window,
                                         const WaveCycleGeometry& geometry);

// Stream-power total load; under waves from the peak stress of the cycle.
struct StreamPowerInputs {
    double water_density;                   // rho (kg/m^3)
    double submerged_specific_weight;       // g*(rho_s - rho) (N/m^3)
    double current_at_1m;                   // U100 (m/s)
    double current_direction;               // degrees
    double skin_shear_velocity;             // u*cw' (m/s)
    double transport_shear_velocity;        // u*cwb (m/s)
    double critical_shear_velocity;         // u*cr (m/s)
    double breakoff_shear_velocity;         // u*bf (m/s)
    double upper_plane_bed_shear_velocity;  // u*up (m/s)
    double crest_amplification;             // f_r (-)
    double orbital_velocity;                // u_b (m/s)
    double grain_diameter;                  // D (m)
    double sediment_density;                // rho_s (kg/m^3)
    double threshold_current_speed;         // U_cr (m/s)
};
VolumeTransport stream_power_transport(const StreamPowerInputs& in);

// Yalin (1963) bedload.
struct YalinInputs {
    double sediment_density;               // rho_s (kg/m^3)
    double grain_diameter;                 // D (m)
    double orbital_velocity;               // u_b (m/s)
    double friction_factor;                // f (-)
    double current_at_boundary_layer_top;  // U_delta (m/s)
    double threshold_current_speed;        // U_cr (m/s)
    double critical_stress;                // tau_cr (Pa)
    double density_excess;                 // rho_s - rho (kg/m^3)
};
VolumeTransport yalin_transport(const YalinInputs& in,
                                const WaveCycleShear& shear, const WaveCycleWindow& window,
                                const WaveCycleGeometry& geometry);

// van Rijn (1984) bedload; under waves his wave-related form.
struct VanRijnInputs {
    double sediment_density;          // rho_s (kg/m^3)
    double wave_height;               // H (m)
    double water_depth;               // h (m)
    double dimensionless_grain_size;  // D* (-)
    double grain_diameter;            // D (m)
    double critical_stress;           // tau_cr (Pa)
    double orbital_velocity;          // u_b (m/s)
    double current_skin_stress;       // tau_c' (Pa)
};
VolumeTransport van_rijn_transport(const VanRijnInputs& in,
                                   const WaveCycleShear& shear, const WaveCycleWindow& window,
                                   const WaveCycleGeometry& geometry);

}  // namespace velmoran
