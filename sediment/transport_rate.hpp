// Transport-rate dispatcher: shared quantities, the wave-cycle window, the
// formula chosen by IOPT1, the bed-slope correction and the mass rate.
#pragma once

#include "ground/case_layout.hpp"
#include "hydro/boundary_layer.hpp"
#include "sediment/wave_cycle_integration.hpp"
#include "sediment/wave_cycle_timing.hpp"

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
    double friction_factor;
    double skin_shear_velocity;
    double wave_height;
    double current_direction;
    double wave_direction;
    CaseOption formula;  // one of the five transport formulas
    double dimensionless_grain_size;
    double settling_velocity;
    double upper_plane_bed_shear_velocity;
};

struct TransportRate {
    double volume_transport_rate;  // m^2/s, after the bed-slope correction
    double mass_transport_rate;    // kg/(m s)
    double transport_direction;    // degrees
    double stream_power_efficiency;  // -, as VolumeTransport's
};

TransportRate compute_transport_rate(const BoundaryLayerState& layer,
                                     const WaveCycleTiming& timing,
                                     const TransportRateInputs& in);

}  // namespace velmoran
