#include "cohesive/cohesive_step.hpp"

void run_cohesive_step(ModelState& state, double*, double*, int, const CohesiveStepInputs&,
                       CohesiveStepResults& out) {
    out = CohesiveStepResults{};
    state.bed_shear_stress = 0.0;
}
