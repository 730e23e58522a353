// The case driver: one evaluation of the model for one set of conditions.
#pragma once

#include "bedforms/description_text.hpp"
#include "driver/case_sequence.hpp"
#include "ground/case_layout.hpp"

namespace velmoran {

// What a caller of run_case wants beyond the numeric outputs.
struct CaseRunOptions {
    // The bedform code (and the flag's bit that reads it) without the text.
    bool bedform_code = false;
    // The steps of the sand chain to run (all by default; the outputs of one
    // not run are 0, and the classification needs the timing).
    SandChainSteps steps = {};
};

// Runs one case. IN1 holds 17 values, CONC 21 and BEDCHA 20 x 3 (column by
// column; both updated in place by the mud options), IN2 30. The bedform
// classification gives out.bedform_code and, when text is not null, writes
// the description; it runs only when either is wanted (the option's
// bedform_code, or a text), else out.bedform_code is BedformCode::none: the
// matrix rows and the mud time series, which return neither, skip it. It is
// the last step of a case and changes none of the numeric outputs.
void run_case(const double IN1[IN1_SIZE], double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text,
              const CaseRunOptions& options = {});

// The same for inputs already decoded (by name, as the typed call path
// reads them from its columns).
void run_case(const CaseInputs& in, double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text,
              const CaseRunOptions& options = {});

// Every element of OUT1 to OUT4 from the case's results, by name; elements
// the option does not compute are 0.
void write_outputs(const CaseInputs& in, const CaseResults& r, CaseOutputs& out);

}  // namespace velmoran
