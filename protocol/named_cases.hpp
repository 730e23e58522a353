// The named form of a matrix call, host-free: name-value pairs whose names
// are those of the case inputs of the layout table (ground/case_layout.hpp)
// that a sand option reads, IOPT1 also as `formula`; the values broadcast together as Octave's
// element-wise operators and numpy broadcast (each dimension the same or
// 1: a row and a column give a grid); the table's defaults for what is not
// given. The cases run through the typed call path, and the results go to one array per
// element of OUT1 and OUT2 of the broadcast shape, plus the bedform code
// and the quality flag of each case. Sand only: the mud options (IOPT1 7
// and 10, time_step, ulva_cover, the IN2 parameters) need CONC and BEDCHA,
// one case per call.
#pragma once

#include <cstddef>
#include <vector>

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"

namespace velmoran {

// One argument of a named call as the front end sees it: either text
// (`text` not null, a name or a formula by name) or an array.
struct NamedArgument {
    const char* text = nullptr;  // null-terminated; null when not text
    // The text's length as the host holds it (SIZE_MAX: not known); a NUL
    // inside it makes strlen(text) shorter, and the text is refused.
    std::size_t text_length = static_cast<std::size_t>(-1);
    ArgumentArray array{};       // when not text
    // An array of texts (formula names, one per case), column by column:
    // text_rows x text_cols entries, each null-terminated (or null, not
    // text); `texts` null when the argument is not one.
    const char* const* texts = nullptr;
    const std::size_t* text_lengths = nullptr;  // of each entry, as text_length; null: not known
    std::size_t text_rows = 0;
    std::size_t text_cols = 0;
};

// An error of the named call: identifier "velmoran07m_cases:<name>" and a
// text that may quote the user's name.
struct NamedCallMessage {
    const char* identifier = nullptr;
    char text[512] = {};
};

// The other name of IOPT1 in a named call.
inline constexpr const char* FORMULA_ALIAS = "formula";
// The inputs a named call takes by name: every case input of the table that
// a sand option reads (CASE_INPUT_USE[k].feeds_sand), by case_input::, in
// the table's order. significant_wave_height, a sea state's H_s, is read by
// the typed call path as the wave_height of H_s / sqrt(2) and excludes
// wave_height.
constexpr int sand_input_count() {
    int n = 0;
    for (const CaseInputUse& u : CASE_INPUT_USE) n += u.feeds_sand != 0;
    return n;
}
constexpr int SAND_INPUT_COUNT = sand_input_count();
struct SandInputs {
    int input[SAND_INPUT_COUNT];              // case_input::
    LayoutElement element[SAND_INPUT_COUNT];  // CASE_INPUT_ELEMENTS[input[k]]
};
constexpr SandInputs sand_inputs() {
    SandInputs s{};
    int n = 0;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (CASE_INPUT_USE[k].feeds_sand != 0) {
            s.input[n] = k;
            s.element[n++] = CASE_INPUT_ELEMENTS[k];
        }
    return s;
}
inline constexpr SandInputs SAND_INPUTS = sand_inputs();

// The cases of a named call: where each input given is read from (the
// caller's arrays, which must outlive the run, or one value here); an input
// not given takes the table's default in the typed call path.
class NamedCases {
public:
    NamedCases() = default;
    NamedCases(const NamedCases&) = delete;  // `in` points into itself
    NamedCases& operator=(const NamedCases&) = delete;

    std::size_t case_count = 0;  // result_rows * result_cols
    // The broadcast shape of the values; the results have it, column by
    // column (case k is element k of each result array).
    std::size_t result_rows = 1;
    std::size_t result_cols = 1;
    InputColumns in{};
    double values[CASE_INPUT_COUNT] = {};  // the scalars and defaults, by case_input::
    std::vector<double> formulas;          // IOPT1 of formula names given per case
    std::vector<double> predictors;        // ripple_predictor of names given per case
};

// Reads `count` arguments as name-value pairs and fills `cases`, or returns
// false with the message of the first thing wrong, identifier
// "velmoran07m_cases:<mnemonic>": an odd count (pairs), a name that is not
// text (name), not an input (unknownName) or one of the mud only: an input
// no sand option reads, or an IN2 parameter (mudOption), a name given twice (repeatedName; IOPT1 and formula are one
// name), a value that is not a real full double array (valueClass) or has
// more than two dimensions (valueSize), values that do not broadcast
// (broadcast), a formula that is not 1 to 5 or one of their names
// (formula), a missing depth or grain diameter (missing), a wave height
// without its period (wavePeriod), wave_height and significant_wave_height
// both (exclusiveInputs; the latter is read as the wave height
// H_s / sqrt(2)), a name or formula with a NUL character
// inside it (nulCharacter).
bool parse_named_cases(int count, const NamedArgument* arguments, NamedCases& cases,
                       NamedCallMessage& error);

// Output fields of the named call, in order: the OUT1 then the OUT2
// elements of the layout table (their names are distinct).
constexpr int NAMED_OUTPUT_COUNT = OUT1_SIZE + OUT2_SIZE;
const LayoutElement& named_output(int k);

// Runs the rows; field k's array is fields[k] (N values, or null when not
// wanted), the codes go to bedform_code and the flags to quality_flag (null:
// not wanted). With `run_long` the cases run through it; returns whether the
// user interrupted them (the results are then incomplete).
bool run_named_cases(const NamedCases& cases, double* const fields[NAMED_OUTPUT_COUNT],
                     std::int32_t* bedform_code, std::int32_t* quality_flag, int threads,
                     const InterruptibleRun& run_long = {});

}  // namespace velmoran
