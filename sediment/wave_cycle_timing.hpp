// Instants of the wave cycle at which the bed stress crosses the thresholds
// of motion and of suspension.
#pragma once

#include "ground/parameters.hpp"
#include "hydro/boundary_layer.hpp"

namespace velmoran {

// Instants of the wave cycle at which the thresholds are crossed (OUT2 17 to
// 22), and the crest shear velocity the timing works with.
struct WaveCycleTiming {
    double bedload_stop_time;        // s
    double bedload_restart_time;     // s
    double suspension_stop_time;     // s
    double suspension_restart_time;  // s
    double bedload_only_percentage;  // percent
    double suspension_percentage;    // percent
    // Under waves f_r*u*cw' with the given u*cw' (which the driver may have
    // repaired from 0), amending the boundary layer's value; otherwise the
    // boundary layer's value unchanged (m/s).
    double crest_shear_velocity;
};

struct WaveCycleTimingInputs {
    double water_density;
    double current_at_boundary_layer_top;
    double orbital_velocity;
    double wave_period;
    double current_at_1m;  // received and not used
    double critical_shear_velocity;
    double suspension_shear_velocity;
    double skin_shear_velocity;
};

WaveCycleTiming compute_wave_cycle_timing(const BoundaryLayerState& layer,
                                          const WaveCycleTimingInputs& in);

}  // namespace velmoran
