// The order of one case, and the records it produces, one per subsystem.
#pragma once

#include <cstdint>

#include "cohesive/cohesive_step.hpp"
#include "driver/input_check.hpp"
#include "ground/case_layout.hpp"
#include "ground/parameters.hpp"
#include "ground/seawater.hpp"
#include "hydro/boundary_layer.hpp"
#include "hydro/wave_kinematics.hpp"
#include "sediment/concentration_profile.hpp"
#include "sediment/sediment_properties.hpp"
#include "sediment/transport_rate.hpp"
#include "sediment/wave_cycle_timing.hpp"

namespace velmoran {

// Every result of a case. Records of the steps the option does not run stay
// zero, and so do the outputs taken from them.
struct CaseResults {
    SeaWater water;
    WaveKinematics waves;
    SedimentProperties grain;               // not computed for the mud options
    BoundaryLayerResults boundary_layer;    // for IOPT1 = 10 only the given ripple
    BedShearVelocities shear;               // the acting u*cw', u*cw
    WaveCycleTiming timing;                 // sand only
    ConcentrationProfile profile;           // sand only
    TransportRate transport;                // sand only
    CohesiveStepResults mud;                // IOPT1 = 7 and 10
    std::int64_t iteration_passes;
    // The wave kinematics and the boundary layer converged. When false every
    // result computed from them is NaN, and a mud bed is left as given.
    bool converged;
    // The inputs' check: the records it left NaN as a whole (a mud bed whose
    // step is not usable is left as given) and the flag's input bits.
    InputCheck check;
    // The quality flag of the case (ground/quality_flags.hpp), bits 0 to 5;
    // run_case adds bit 6 when it describes the bed.
    std::int32_t quality_flag;
    // The bed can be described: its records are usable and converged.
    bool bed_defined;
};

// The steps of the sand chain after the boundary layer that a caller
// needs. A step not needed is not run and its record stays zero; nothing
// else reads it but the steps after it (the transport reads the timing)
// and the classification (the crest shear velocity of the timing).
struct SandChainSteps {
    bool timing = true;     // wave-cycle timing
    bool profile = true;    // concentration profile
    bool transport = true;  // transport rate (runs the timing too)
};

// Runs the computations of one case in their order. CONC and BEDCHA are
// advanced in place by the mud options.
CaseResults run_case_sequence(const CohesiveParameters& cohesive, const CaseInputs& in,
                              double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                              const SandChainSteps& steps = {});

}  // namespace velmoran
