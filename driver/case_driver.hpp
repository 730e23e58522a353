// The case driver: one evaluation of the model for one set of conditions.
#pragma once

#include "bedforms/description_text.hpp"
#include "ground/case_layout.hpp"
#include "ground/model_state.hpp"

namespace velmoran {

// Runs one case. IN1 holds 17 values, CONC 21 and BEDCHA 20 x 3 (column by
// column; both updated in place by the cohesive options), IN2 30. The
// description is written only when text is not null: it is the last step of
// a case and changes none of the numeric outputs.
void run_case(const double IN1[IN1_SIZE], double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text);

}  // namespace velmoran
