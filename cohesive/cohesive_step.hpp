// One time step of a muddy water column over a layered mud bed.
#pragma once

#include "ground/constants.hpp"
#include "ground/parameters.hpp"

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
                                      const CohesiveStepInputs& in);

}  // namespace velmoran
