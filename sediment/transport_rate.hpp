// Transport-rate dispatcher: shared quantities, the wave-cycle window, the
// formula chosen by IOPT1, the bed-slope correction and the mass rate.
#pragma once

#include <cstdint>

#include "ground/model_state.hpp"
#include "sediment/wave_cycle_integration.hpp"

namespace velmoran {

struct TransportRateInputs {
    double water_depth;
    double current_at_boundary_layer_top;
    double orbital_velocity;
    double current_at_1m;
    double wave_period;
    double grain_diameter;
    double bed_slope;
    double sediment_density;
    double water_density;
    double critical_shear_velocity;
    double kinematic_viscosity;  // received and not used
    double friction_factor;
    double skin_shear_velocity;
    double wave_height;
    double current_direction;
    double wave_direction;
    std::int32_t IOPT1;
    double dimensionless_grain_size;
    double settling_velocity;
    double upper_plane_bed_shear_velocity;
};

void compute_transport_rate(const ModelState& state, const TransportRateInputs& in,
                            double& volume_transport_rate, double& mass_transport_rate,
                            double& transport_direction);

// The integration window of a wave case: the part of the cycle above the
// threshold of motion, from the crossing times of the wave-cycle timing.
WaveCycleWindow build_wave_cycle_window(const WaveCycleTiming& timing, double wave_period);

}  // namespace velmoran
