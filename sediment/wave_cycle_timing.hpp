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

// Reads the water density, the wave period, the orbital velocity, the
// current at the top of the wave boundary layer, the thresholds of motion and
// suspension, the acting skin shear velocity and the boundary layer's state.
WaveCycleTiming compute_wave_cycle_timing(const FlowRecords& in);

}  // namespace velmoran
