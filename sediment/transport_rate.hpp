// Transport-rate dispatcher: shared quantities, the wave-cycle window, the
// formula chosen by IOPT1, the bed-slope correction and the mass rate.
#pragma once

#include "ground/case_layout.hpp"
#include "hydro/boundary_layer.hpp"
#include "sediment/wave_cycle_integration.hpp"
#include "sediment/wave_cycle_timing.hpp"

namespace velmoran {

struct TransportRate {
    double volume_transport_rate;  // m^2/s, after the bed-slope correction
    double mass_transport_rate;    // kg/(m s)
    double transport_direction;    // degrees
    double stream_power_efficiency;  // -, as VolumeTransport's
};

// The formula IOPT1 chooses (the forcing's option), over the wave cycle of
// the timing where the waves act.
TransportRate compute_transport_rate(const FlowRecords& in, const WaveCycleTiming& timing);

}  // namespace velmoran
