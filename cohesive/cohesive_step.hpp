// One time step of a muddy water column over a layered mud bed.
#pragma once

#include "ground/case_layout.hpp"
#include "ground/constants.hpp"
#include "ground/parameters.hpp"
#include "ground/seawater.hpp"

namespace velmoran {

// The flow over the mud bed: the skin shear velocity that acts on it and the
// current that carries the suspension away (0 when only a stress is given).
struct CohesiveStepInputs {
    double shear_velocity;           // m/s
    double transport_current_speed;  // m/s
};

struct CohesiveStepResults {
    double bed_shear_stress;  // Pa, after drag reduction and the ULVA term
    double net_erosion_rate;
    double net_bed_lowering;
    double suspended_load_transport;
    double final_total_concentration;
    double ulva_stress_increment;
};

// Advances CONC (21 classes) and BEDCHA (rows x 3, column by column) in
// place: they are the mud bed's state, carried by the caller from step to
// step.
CohesiveStepResults run_cohesive_step(const CohesiveParameters& p, double CONC[CLASS_COUNT],
                                      double BEDCHA[BED_SIZE], int rows,
                                      const CaseInputs& forcing, const SeaWater& water,
                                      const CohesiveStepInputs& in);

}  // namespace velmoran
