// Which steps of a case the outputs asked of the matrix rows read: a step
// whose results no asked-for output reads is not run, and the outputs asked
// for are bit for bit those of a full case (each step writes only its own
// record, which only its outputs and the steps after it read).
#pragma once

#include "driver/case_sequence.hpp"
#include "callpath/cases.hpp"

namespace velmoran {

// The steps of the sand chain that the non-null columns of `outputs` need:
//   timing     OUT2 crest_shear_velocity (amended by it) and the six times
//              and percentages, the bedform code (the classification reads
//              the crest shear velocity), and the transport;
//   profile    OUT1 depth_mean_concentration, suspended_transport_rate and
//              suspended_transport_direction, OUT2 reference_concentration
//              and skin_bed_shear_stress;
//   transport  OUT1 mass_transport_rate, volume_transport_rate and
//              transport_direction.
// The quality flag needs every step (its bits read the whole case).
SandChainSteps sand_chain_steps_for(const ResultColumns& outputs);

}  // namespace velmoran
