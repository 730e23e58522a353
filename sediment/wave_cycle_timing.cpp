#include "sediment/wave_cycle_timing.hpp"

void compute_wave_cycle_timing(ModelState& state, const WaveCycleTimingInputs&) {
    state.wave_cycle_timing = WaveCycleTiming{};
}
