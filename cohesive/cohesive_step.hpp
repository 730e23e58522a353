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
    double shear_velocity;           // u*cw' (m/s)
    double transport_current_speed;  // U100 (m/s)
};

struct CohesiveStepResults {
    double bed_shear_stress;           // Pa, after drag reduction and the ULVA term
    // (eroded - deposited mass)/time step, kg/(m^2 s)
    double net_erosion_rate;
    double net_bed_lowering;           // m, erosion less deposit plus settlement
    // Mean total concentration x depth x current speed, kg/(m s) (0 under
    // an imposed stress)
    double suspended_load_transport;
    double final_total_concentration;  // kg/m^3, the sum of CONC after the step
    double ulva_stress_increment;      // Pa, the ULVA term in bed_shear_stress
};

// Advances CONC (21 classes, kg/m^3) and BEDCHA (rows x 3, column by column:
// depth m, critical erosion stress Pa, dry density kg/m^3) in place: they
// are the mud bed's state, carried by the caller from step to step. The
// bed stress rho*u*^2 (Pa) is reduced by the suspended mud and raised by the
// ULVA cover, then the bed erodes, the flocs settle, the eroded mud is
// resuspended and the bed consolidates; reads the forcing's time step (s),
// water depth (m) and ULVA cover (-), the water's density (kg/m^3) and
// kinematic viscosity (m^2/s).
CohesiveStepResults run_cohesive_step(const CohesiveParameters& p, double CONC[CLASS_COUNT],
                                      double BEDCHA[BED_SIZE],
                                      int rows,  // row capacity of BEDCHA (3 to BED_ROWS)
                                      const CaseInputs& forcing, const SeaWater& water,
                                      const CohesiveStepInputs& in);

}  // namespace velmoran
