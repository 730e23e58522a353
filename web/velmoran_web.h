// C functions of the page's module (velmoran_web.cpp). Arrays are the
// caller's: a row holds the CASE_INPUT_COUNT inputs of a case in the element
// table's order (m, m/s, deg, s, kg/m^3, ppt, deg C as the table gives), a
// `given` mask holds one byte per input (0: the input takes its default).
// Functions returning int return 0 when the call ran and 1 on a refusal
// (vm_refusal_* say why).
#pragma once

#include <cstdint>

extern "C" {

int vm_input_count();
int vm_output_count();

// n cases of `rows`: result c of case k into outputs[c * n + k], the bedform
// code and the quality flag into code[k], flag[k].
int vm_run_cases(int n, const double* rows, const unsigned char* given, double* outputs,
                 std::int32_t* code, std::int32_t* flag);

const char* vm_refusal_identifier();
const char* vm_refusal_message();
int vm_refusal_index();  // first refused case or site, -1 for the call

// One case with its concentration profile (OUT4: 12 heights (m), then
// concentrations (kg/m^3), then speeds (m/s)) and its bedform description
// (7 lines of 80 characters, each ended by '\n'; `text` holds 568 bytes).
int vm_case_detail(const double* row, const unsigned char* given, double* out4, char* text);

// The quality bits input_missing and input_impossible that each given input
// causes (by the driver's input check), into bits[CASE_INPUT_COUNT].
int vm_blame_inputs(const double* row, const unsigned char* given, std::int32_t* bits);

// `steps` steps at `sites` sites from one bed table (bed_rows rows, column
// by column: layer_top_depth (m), critical_erosion_stress (Pa), dry_density
// (kg/m^3)); forcing row of site n at step s at forcing[(s * sites + n) *
// CASE_INPUT_COUNT]. OUT3 element e of site n at step s into out3[(e *
// steps + s) * sites + n]; the final 21 concentrations and 60 bed values of
// each site into conc_bed.
int vm_mud_series(int sites, int steps, const double* bed, int bed_rows, const double* forcing,
                  const unsigned char* given, double* out3, double* conc_bed);
// 0: OUT3's size, 1: the settling classes, 2: the bed rows, 3: a bed's values.
int vm_mud_sizes(int which);

// A batch in the command line's format, given in pieces of whole lines:
// returns the number of cases of the piece, or -1 after a line that is not
// a case (the command line's message is on standard error). The output of
// the piece, in the command line's format, is vm_batch_text().
void vm_batch_begin();
int vm_batch_lines(const char* data, int length, const char* source);
// After the last piece: 1 (and the command line's message) when the batch
// had no case, else 0.
int vm_batch_end(const char* source);
const char* vm_batch_text();
int vm_batch_text_length();

}  // extern "C"
