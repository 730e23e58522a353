// One time step of a muddy water column over a layered mud bed.
#pragma once

#include "ground/model_state.hpp"

namespace velmoran {

struct CohesiveStepInputs {
    double time_step;
    double shear_velocity;
    double transport_current_speed;
    double water_depth;
    double water_density;
    double kinematic_viscosity;
    double ulva_cover;
};

struct CohesiveStepResults {
    double net_erosion_rate;
    double net_bed_lowering;
    double suspended_load_transport;
    double final_total_concentration;
    double ulva_stress_increment;
};

// Advances CONC (21 classes) and BEDCHA (rows x 3, column by column) in
// place; writes state.bed_shear_stress.
void run_cohesive_step(ModelState& state, double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                       int rows, const CohesiveStepInputs& in, CohesiveStepResults& out);

}  // namespace velmoran
