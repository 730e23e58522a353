// Instants of the wave cycle at which the bed stress crosses the thresholds
// of motion and of suspension.
#pragma once

#include "ground/model_state.hpp"

namespace velmoran {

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

// Writes state.wave_cycle_timing and, under waves, the boundary layer's
// crest_shear_velocity.
void compute_wave_cycle_timing(ModelState& state, const WaveCycleTimingInputs& in);

}  // namespace velmoran
