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
    double submerged_specific_weight;  // g*(rho_s - rho)
    double grain_diameter;
    double current_at_1m;
    double orbital_velocity;
    double current_skin_stress;  // tau_c' (current alone; 0 under waves)
};
VolumeTransport engelund_hansen_transport(const EngelundHansenInputs& in,
                                          const WaveCycleShear& shear, const WaveCycleWindow& window,
                                          const WaveCycleGeometry& geometry);

// Einstein-Brown bedload, phi = 40*theta^3.
struct EinsteinBrownInputs {
    double submerged_specific_weight;
    double grain_diameter;
    double settling_velocity;
    double orbital_velocity;
    double current_skin_stress;
};
VolumeTransport einstein_brown_transport(const EinsteinBrownInputs& in,
                                         const WaveCycleShear& shear, const WaveCycleWindow& window,
                                         const WaveCycleGeometry& geometry);

// Stream-power total load; under waves from the peak stress of the cycle.
struct StreamPowerInputs {
    double water_density;
    double submerged_specific_weight;
    double current_at_1m;
    double current_direction;
    double skin_shear_velocity;             // u*cw'
    double transport_shear_velocity;        // u*cwb
    double critical_shear_velocity;         // u*cr
    double breakoff_shear_velocity;         // u*bf
    double upper_plane_bed_shear_velocity;  // u*up
    double crest_amplification;             // f_r
    double orbital_velocity;
    double grain_diameter;
    double sediment_density;
    double threshold_current_speed;  // U_cr
};
VolumeTransport stream_power_transport(const StreamPowerInputs& in);

// Yalin (1963) bedload.
struct YalinInputs {
    double sediment_density;
    double grain_diameter;
    double orbital_velocity;
    double friction_factor;
    double current_at_boundary_layer_top;  // U_delta
    double threshold_current_speed;        // U_cr
    double critical_stress;                // tau_cr
    double density_excess;  // rho_s - rho
};
VolumeTransport yalin_transport(const YalinInputs& in,
                                const WaveCycleShear& shear, const WaveCycleWindow& window,
                                const WaveCycleGeometry& geometry);

// van Rijn (1984) bedload; under waves his wave-related form.
struct VanRijnInputs {
    double sediment_density;
    double wave_height;
    double water_depth;
    double dimensionless_grain_size;
    double grain_diameter;
    double critical_stress;
    double orbital_velocity;
    double current_skin_stress;
};
VolumeTransport van_rijn_transport(const VanRijnInputs& in,
                                   const WaveCycleShear& shear, const WaveCycleWindow& window,
                                   const WaveCycleGeometry& geometry);

}  // namespace velmoran
