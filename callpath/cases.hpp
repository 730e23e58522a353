// The typed call path of sand cases: inputs as columns named by the layout
// table, results as named columns, a quality flag per case. Every front end
// that is not MATLAB's (Python, the C library, BMI, the web page) runs its
// cases here; the MATLAB protocol (protocol/) turns its IN1 matrix into the
// same columns.
//
//   InputColumns in;  in.count = n;
//   in.set("water_depth", depth, 1);           // n values, one per case
//   in.set("grain_diameter", &d50, 0);         // one value for every case
//   ResultColumns out;  out.set("mass_transport_rate", q);
//   if (Refused refused = run_cases(in, out, threads)) ... refused->message
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "callpath/refusal.hpp"
#include "ground/case_layout.hpp"

namespace velmoran {

// Where the value of one input is for each case: case k (or, on a grid, the
// case in row i and column j) reads data[k * stride] (data[i * stride +
// j * outer_stride]); strides count doubles, and 0 repeats one value. A
// null `data` is an input not given: it takes its default
// (CASE_INPUT_USE), or the call is refused when it has none.
struct InputColumn {
    const double* data = nullptr;
    std::ptrdiff_t stride = 0;
    std::ptrdiff_t outer_stride = 0;
};

struct InputColumns {
    std::size_t count = 0;
    // > 0: the cases are a grid of grid_rows rows taken column by column,
    // case k in row k % grid_rows and column k / grid_rows (a row of one
    // input against a column of another without copies).
    std::size_t grid_rows = 0;
    InputColumn inputs[CASE_INPUT_COUNT];  // by case_input::
    // IOPT1 as a named call takes it: 1 to TRANSPORT_FORMULA_COUNT exactly.
    // Else as the module reads it: truncated toward zero, any value that is
    // not an option runs formula 1.
    bool formulas_only = false;

    // The input `name` (a CASE_INPUT_ELEMENTS name) from `data`; false, and
    // nothing set, when there is no input of that name.
    bool set(std::string_view name, const double* data, std::ptrdiff_t stride = 1,
             std::ptrdiff_t outer_stride = 0);
};

// Where the results go: result k of case k is outputs[r][k] (null: not
// wanted, and not written), the bedform code (BedformCode, ground/
// bedform_codes.hpp) and the quality flag (QualityBit mask, ground/
// quality_flags.hpp) likewise. Every element of an array given is written.
struct ResultColumns {
    double* outputs[CASE_OUTPUT_COUNT] = {};  // by case_output::
    std::int32_t* bedform_code = nullptr;
    std::int32_t* quality_flag = nullptr;

    // The result `name` (a CASE_OUTPUT_ELEMENTS name, or "bedform_code" /
    // "quality_flag" for the int32 columns, through set_code) into `data`;
    // false for no result of that name.
    bool set(std::string_view name, double* data);
    bool set_code(std::string_view name, std::int32_t* data);
};

// A long run as a front end watches it from another thread: the cases done
// so far, and a stop the workers read before each chunk (the cases of the
// chunks not begun are not run, and their results not written).
struct RunWatch {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
};

// The refusals of a set of cases, before any runs: no case
// (refusal_id::count), a required input not given (missing), a wave height
// given without its period (wave_period), wave_height and
// significant_wave_height both given (exclusive), a case whose IOPT1 is a mud
// option (mud_option: the mud runs at sites with a bed, MudSites), and with
// formulas_only an IOPT1 that is not a formula (formula). The index is the
// first refused case.
Refused check_cases(const InputColumns& in);

// Checks, then runs every case on `threads` threads (1 or more; the front
// end chooses the count, e.g. by requested_thread_count()). Results are bit
// for bit those of a serial run for any thread count; each case runs only
// the steps that the results asked for read (the flag reads every step).
Refused run_cases(const InputColumns& in, const ResultColumns& out, int threads,
                  RunWatch* watch = nullptr);

// The values of case k, one per input (the defaults where not given), as
// run_cases reads them; the column set must have passed check_cases. Where
// significant_wave_height is given, wave_height is its linear wave
// (wave_significant_to_linear).
void load_case(const InputColumns& in, std::size_t k, double (&values)[CASE_INPUT_COUNT]);

// The refusals of the wave inputs: wave_height and significant_wave_height
// both given (exclusive), or either without wave_period (wave_period).
Refused check_sea_state(const InputColumns& in);

// The inputs a case of `option` reads, by case_input:: (IOPT1 among them).
int inputs_read(CaseOption option, int (&inputs)[CASE_INPUT_COUNT]);

}  // namespace velmoran
