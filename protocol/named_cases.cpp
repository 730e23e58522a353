/*
 * Turns name-value pairs into the input columns of a batch of sand cases, then runs them. For each
 * pair, parse_named_cases finds the input by name, converts formula or predictor names to numbers,
 * and lets read_array fit array values into one common shape, whose size is the number of cases.
 * The first refusal fills the error message and ends the parse. The columns point into the
 * NamedCases object and into the caller's own arrays, so both must stay alive and unchanged until
 * run_named_cases returns.
 */
#include "protocol/named_cases.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velmoran {

namespace {

// Picked by position, so the assert below stops the build if the layout table is reordered.
constexpr const ArgumentLayout& IN2_LAYOUT = ARGUMENT_LAYOUTS[3];
static_assert(layout_checks::same_text(IN2_LAYOUT.argument, "IN2"));

// Evaluated at compile time: a name added to the output tables that repeats another, or takes one
// of the reserved names, breaks the build instead of hiding a field. Each name is compared only
// with those before it, which covers every pair once.
constexpr bool named_outputs_distinct() {
    const char* reserved[] = {"units",         "bedform_code", "bedform_names", "bedform_messages",
                              "quality_flag", "bedform_labels", FORMULA_ALIAS};
    for (int i = 0; i < NAMED_OUTPUT_COUNT; ++i) {
        const char* a = i < OUT1_SIZE ? OUT1_ELEMENTS[i].name : OUT2_ELEMENTS[i - OUT1_SIZE].name;
        for (const char* r : reserved)
            if (layout_checks::same_text(a, r)) return false;
        for (int j = 0; j < i; ++j) {
            const char* b = j < OUT1_SIZE ? OUT1_ELEMENTS[j].name : OUT2_ELEMENTS[j - OUT1_SIZE].name;
            if (layout_checks::same_text(a, b)) return false;
        }
    }
    return true;
}
static_assert(named_outputs_distinct(), "the fields of the named call must have distinct names");

// The identifiers, "velmoran07m_cases:" and the mnemonic of each check.
#define VELMORAN_NAMED_ID(m) "velmoran07m_cases:" m
// The result is false on every path, so a check can fill the error and leave with a single return
// statement. A text longer than error.text is cut to fit, terminator included.
bool fail(NamedCallMessage& error, const char* identifier, const char* format, ...) {
    error.identifier = identifier;
    va_list args;
    va_start(args, format);
    std::vsnprintf(error.text, sizeof error.text, format, args);
    va_end(args);
    return false;
}

// A name as the user gave it, shortened for a message.
const char* shown(const char* name) {
    // One buffer per thread, overwritten by the next call: use it at most once per message, and do
    // not keep the pointer. At most 40 characters, three dots and the terminator make 44 bytes,
    // within the 48.
    static thread_local char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.40s%s", name, std::strlen(name) > 40 ? "..." : "");
    return buffer;
}

// "IOPT1 (or formula), water_depth, ...": the names a call takes, from the
// table.
const char* name_list() {
    static char list[1024];
    if (list[0] == '\0') {
        std::size_t n = 0;
        // snprintf returns the length it wanted to write, so n can pass the end of the list when
        // the text is cut. The test on n then ends the loop before sizeof list - n could wrap
        // round to a huge size.
        for (int i = 0; i < SAND_INPUT_COUNT && n < sizeof list; ++i)
            n += std::snprintf(list + n, sizeof list - n, "%s%s%s", i ? ", " : "",
                               SAND_INPUTS.element[i].name,
                               SAND_INPUTS.input[i] == case_input::IOPT1 ? " (or formula)" : "");
    }
    return list;
}

// Exact, case-sensitive match; -1 means that no case input has this name.
int case_input_by_name(const char* name) {
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (std::strcmp(name, CASE_INPUT_ELEMENTS[k].name) == 0) return k;
    return -1;
}

// A text that holds a NUL: C's strings end at it, so "water_depth\0x"
// would be read as water_depth. Refused rather than cut.
bool holds_nul(const char* text, std::size_t length) {
    // A length of -1 stands for a length that was not given, and then nothing can be compared. A
    // null text passes too, and is left to the later checks. For "water_depth\0x" the length is 13
    // but strlen stops at 11, so it is refused.
    return text && length != static_cast<std::size_t>(-1) && std::strlen(text) != length;
}

// The argument number is 1-based. Printing the text stops at the NUL, hence the words "and more"
// in the message.
bool refuse_nul(int argument, const char* text, NamedCallMessage& error) {
    return fail(error, VELMORAN_NAMED_ID("nulCharacter"),
                "argument %d ('%s' and more) holds a NUL character; names and formulas are "
                "plain text",
                argument, shown(text));
}

// Compares without truncating, so 2.5 and NaN are both refused rather than read as a formula.
bool is_formula(double v) {
    for (int f = 1; f <= TRANSPORT_FORMULA_COUNT; ++f)
        if (v == f) return true;
    return false;
}

// The broadcast shape of the values read so far, and which names set it.
struct Broadcast {
    // 1 x 1 is the neutral start: a call with nothing but scalars leaves it alone and runs one
    // case.
    std::size_t dims[2] = {1, 1};
    const char* shape_from[2] = {nullptr, nullptr};  // the name that set each dimension
    std::size_t shape_of[2][2] = {};                 // and its shape
};

// The input called `name` (case_input::; IOPT1 also as `formula`), after
// the checks of a name: text, not a mud input, an input, not given before.
bool read_name(const char* name, int i, const bool (&given)[CASE_INPUT_COUNT], int& position,
               NamedCallMessage& error) {
    // A null name is an argument that was not text.
    if (!name)
        return fail(error, VELMORAN_NAMED_ID("name"), "argument %d must be the name of an IN1 element (text)",
                    i + 1);
    position = std::strcmp(name, FORMULA_ALIAS) == 0 ? case_input::IOPT1 : case_input_by_name(name);
    // Tested before the unknown-name check, because an IN2 name that is no case input has position
    // -1 and would otherwise be reported as a misspelling.
    if ((position >= 0 && CASE_INPUT_USE[position].feeds_sand == 0) ||
        find_element(IN2_LAYOUT, name) >= 0)
        return fail(error, VELMORAN_NAMED_ID("mudOption"),
                    "'%s' belongs to the mud options, which need CONC and BEDCHA and run one "
                    "case per call: velmoran07m(IN1, CONC, BEDCHA, IN2); this function runs "
                    "sand cases",
                    shown(name));
    if (position < 0) {
        const char* near = nearest_element_name(SAND_INPUTS.element, SAND_INPUT_COUNT, name);
        char hint[80] = "";
        if (near) std::snprintf(hint, sizeof hint, " (did you mean '%s'?)", near);
        return fail(error, VELMORAN_NAMED_ID("unknownName"), "unknown name '%s'%s; the names are %s", shown(name),
                    hint, name_list());
    }
    // The two wave heights exclude each other whichever comes first; for any other input there is
    // no partner and other stays -1, which must not be used as an index.
    const int other = position == case_input::wave_height             ? case_input::significant_wave_height
                      : position == case_input::significant_wave_height ? case_input::wave_height
                                                                        : -1;
    if (other >= 0 && given[other])
        return fail(error, VELMORAN_NAMED_ID("exclusiveInputs"),
                    "'wave_height' and 'significant_wave_height' are both given: give one (the "
                    "linear wave, or the significant height H_s of a sea, taken as the wave of "
                    "height H_s / sqrt(2))");
    // The test is on the position, not the spelling, so IOPT1 followed by formula is caught as
    // well. The name is printed uncut because by now it equals a known one.
    if (given[position])
        return fail(error, VELMORAN_NAMED_ID("repeatedName"),
                    position == case_input::IOPT1 ? "'%s' is given twice (IOPT1 and formula are one input)"
                                                  : "'%s' is given twice",
                    name);
    return true;
}

// Formula names, one per case, as their numbers in cases.formulas and an
// array over them.
// Predictor names (RIPPLE_PREDICTOR_NAMES) as their codes.
bool unknown_predictor(const char* text, std::size_t element, NamedCallMessage& error) {
    // Elements count from 1; 0 means the value was a single text, and the message then gives no
    // place.
    char where[32] = "";
    if (element > 0) std::snprintf(where, sizeof where, " (element %zu)", element);
    return fail(error, VELMORAN_NAMED_ID("ripplePredictor"),
                "unknown ripple predictor '%s'%s; ripple_predictor is 0 to 6 or model, "
                "nielsen_laboratory, nielsen_field, wiberg_harris, soulsby_whitehouse, "
                "traykovski or miller_komar",
                text ? shown(text) : "(not text)", where);
}
bool read_predictor_names(const NamedArgument& v, NamedCases& cases, ArgumentArray& numbers,
                          NamedCallMessage& error) {
    const std::size_t n = v.text_rows * v.text_cols;
    cases.predictors.assign(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        // Here -1 is the failure value, since 0 is a valid predictor code; for formulas 0 is the
        // failure. A null entry is one that was not text.
        const int code = v.texts[r] ? ripple_predictor_code(v.texts[r]) : -1;
        if (code < 0) return unknown_predictor(v.texts[r], r + 1, error);
        cases.predictors[r] = code;
    }
    numbers.is_double = true;
    numbers.rows = v.text_rows;
    numbers.cols = v.text_cols;
    // The vector in cases owns the numbers and is not resized after this, so the pointer holds for
    // the run. With no names it may be null, which read_array accepts for an empty array.
    numbers.data = cases.predictors.data();
    return true;
}

bool read_formula_names(const NamedArgument& v, const char* name, int position, NamedCases& cases,
                        ArgumentArray& numbers, NamedCallMessage& error) {
    // Two inputs accept names, and the position decides which table applies; text for any other
    // input is refused. The resulting numbers go on through read_array, so arrays of names
    // broadcast like arrays of doubles.
    if (position == case_input::ripple_predictor) return read_predictor_names(v, cases, numbers, error);
    if (position != case_input::IOPT1)
        return fail(error, VELMORAN_NAMED_ID("valueClass"), "the value of '%s' must be a real double array",
                    name);
    const std::size_t n = v.text_rows * v.text_cols;
    cases.formulas.assign(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        const int formula = v.texts[r] ? transport_formula_option(v.texts[r]) : 0;
        if (formula == 0)
            return fail(error, VELMORAN_NAMED_ID("formula"),
                        "unknown formula '%s' (element %zu); IOPT1 is 1 to 5 or "
                        "engelund_hansen, einstein_brown, stream_power, yalin or van_rijn",
                        v.texts[r] ? shown(v.texts[r]) : "(not text)", r + 1);
        cases.formulas[r] = formula;
    }
    numbers.is_double = true;
    numbers.rows = v.text_rows;
    numbers.cols = v.text_cols;
    numbers.data = cases.formulas.data();
    return true;
}

// One formula by name.
bool read_formula_name(const char* text, const char* name, int position, NamedCases& cases,
                       NamedCallMessage& error) {
    if (position == case_input::ripple_predictor) {
        const int code = ripple_predictor_code(text);
        if (code < 0) return unknown_predictor(text, 0, error);
        cases.values[position] = code;
        return true;
    }
    if (position != case_input::IOPT1)
        return fail(error, VELMORAN_NAMED_ID("valueClass"), "the value of '%s' must be a real double array",
                    name);
    const int formula = transport_formula_option(text);
    if (formula == 0)
        return fail(error, VELMORAN_NAMED_ID("formula"),
                    "unknown formula '%s'; IOPT1 is 1 to 5 or engelund_hansen, "
                    "einstein_brown, stream_power, yalin or van_rijn",
                    shown(text));
    // Only the number is stored here; the caller then points the input's column at this slot.
    cases.values[position] = formula;
    return true;
}

// An array value: a real full double scalar, vector or matrix (of formulas
// for IOPT1) that broadcasts with the values before it; read in place.
bool read_array(const ArgumentArray& a, const char* name, int position, NamedCases& cases,
                Broadcast& shape, NamedCallMessage& error) {
    // Null data is accepted only when the array has no elements.
    if (!a.is_double || a.is_sparse || a.is_complex || (!a.data && a.rows * a.cols > 0))
        return fail(error, VELMORAN_NAMED_ID("valueClass"),
                    "the value of '%s' must be a real double array (not sparse, not complex)",
                    name);
    // Trailing dimensions of size 1 do no harm: 2 x 3 x 1 is read as 2 x 3.
    if (a.dimensions > 2 && a.pages != 1)
        return fail(error, VELMORAN_NAMED_ID("valueSize"),
                    "the value of '%s' must be a scalar, a vector or a matrix, not an array of "
                    "%d dimensions",
                    name, a.dimensions);
    const std::size_t n = a.rows * a.cols;
    // Comes before the scalar shortcut below, so a single formula number is checked too. Values of
    // the other inputs are not examined here.
    if (position == case_input::IOPT1)
        for (std::size_t r = 0; r < n; ++r)
            if (!is_formula(a.data[r]))
                return fail(error, VELMORAN_NAMED_ID("formula"),
                            "IOPT1 must be a transport formula, 1 to 5 or its name, not %g "
                            "(element %zu); the mud options 7 and 10 run one case per call",
                            a.data[r], r + 1);
    // A scalar is copied into cases and read with strides of 0, so every case gets the same value
    // and the common shape is not touched.
    if (a.rows == 1 && a.cols == 1) {
        cases.values[position] = a.data[0];
        cases.in.inputs[position] = InputColumn{&cases.values[position], 0, 0};
        return true;
    }
    // Broadcasting, as Octave's element-wise operators and numpy do: each
    // dimension is the same or 1 in every array.
    const std::size_t dims[2] = {a.rows, a.cols};
    // A 3 x 1 value followed by a 1 x 4 one gives 3 x 4, that is 12 cases; a 2 x 1 after them is
    // refused on the first dimension. The strides set below are 1 and 0 for the column, 0 and 1
    // for the row, and 1 and 3 for a full 3 x 4, with 0 repeating the value along that dimension.
    // A size of 0 counts as a size of its own: it goes with 1 but not with 3.
    for (int d = 0; d < 2; ++d) {
        if (dims[d] == 1) continue;
        if (shape.dims[d] != 1 && shape.dims[d] != dims[d])
            return fail(error, VELMORAN_NAMED_ID("broadcast"),
                        "'%s' is %zu x %zu but '%s' is %zu x %zu; the values must broadcast "
                        "together (each dimension the same or 1)",
                        name, a.rows, a.cols, shape.shape_from[d], shape.shape_of[d][0],
                        shape.shape_of[d][1]);
        shape.dims[d] = dims[d];
        // Also replaced when the size merely agrees, so a later message names the latest value
        // that has this size.
        shape.shape_from[d] = name;
        shape.shape_of[d][0] = a.rows;
        shape.shape_of[d][1] = a.cols;
    }
    // An empty array is given too (no case reads it).
    cases.in.inputs[position] =
        InputColumn{n > 0 ? a.data : &cases.values[position], a.rows == 1 ? 0 : 1,
                    a.cols == 1 ? 0 : static_cast<std::ptrdiff_t>(a.rows)};
    return true;
}

}  // namespace

// The outputs of OUT1 come first, then those of OUT2: with 16 elements in OUT1, k = 16 is the
// first of OUT2. k must lie in 0 to NAMED_OUTPUT_COUNT - 1, as it is not checked.
const LayoutElement& named_output(int k) {
    return k < OUT1_SIZE ? OUT1_ELEMENTS[k] : OUT2_ELEMENTS[k - OUT1_SIZE];
}

bool parse_named_cases(int count, const NamedArgument* arguments, NamedCases& cases,
                       NamedCallMessage& error) {
    // A count of 0 passes here and is then judged by the check for required inputs. When the parse
    // returns false, cases may be partly filled and must not be run.
    if (count % 2 != 0)
        return fail(error, VELMORAN_NAMED_ID("pairs"),
                    "the arguments are name-value pairs, but %d arguments were given", count);
    bool given[CASE_INPUT_COUNT] = {};
    Broadcast shape;
    cases.in = InputColumns{};
    // These slots are overwritten by scalar values and single names. The column of an empty array
    // points at its slot, so that it is never null.
    for (int c = 0; c < CASE_INPUT_COUNT; ++c) cases.values[c] = CASE_INPUT_USE[c].default_value;
    for (int i = 0; i + 1 < count; i += 2) {
        const char* name = arguments[i].text;
        // The NUL checks on the name and its value come before any comparison, since strcmp would
        // match the part in front of the NUL.
        if (holds_nul(name, arguments[i].text_length)) return refuse_nul(i + 1, name, error);
        const NamedArgument& value = arguments[i + 1];
        if (holds_nul(value.text, value.text_length)) return refuse_nul(i + 2, value.text, error);
        if (value.texts && value.text_lengths)
            for (std::size_t k = 0; k < value.text_rows * value.text_cols; ++k)
                if (holds_nul(value.texts[k], value.text_lengths[k]))
                    return refuse_nul(i + 2, value.texts[k], error);
        int position = -1;
        if (!read_name(name, i, given, position, error) || position < 0) return false;
        given[position] = true;
        const NamedArgument& v = arguments[i + 1];
        if (v.text) {
            if (!read_formula_name(v.text, name, position, cases, error)) return false;
            cases.in.inputs[position] = InputColumn{&cases.values[position], 0, 0};
            continue;
        }
        // This descriptor lasts for one pair only, but its data lies in the vectors of cases, so
        // the column that read_array makes from it stays valid.
        ArgumentArray names_as_numbers{};
        if (v.texts && !read_formula_names(v, name, position, cases, names_as_numbers, error))
            return false;
        if (!read_array(v.texts ? names_as_numbers : v.array, name, position, cases, shape, error))
            return false;
    }
    // A NaN default marks an input that the user has to supply.
    for (int k : SAND_INPUTS.input)
        if (!given[k] && std::isnan(CASE_INPUT_USE[k].default_value))
            return fail(error, VELMORAN_NAMED_ID("missing"), "'%s' must be given (it has no default)",
                        CASE_INPUT_ELEMENTS[k].name);
    // What counts is that a height was given, not its value: even a height of 0 needs a period.
    const bool significant_given = given[case_input::significant_wave_height];
    if ((given[case_input::wave_height] || significant_given) && !given[case_input::wave_period])
        return fail(error, VELMORAN_NAMED_ID("wavePeriod"), "'%s' is given without 'wave_period'",
                    significant_given ? "significant_wave_height" : "wave_height");

    // A 3 x 4 shape gives 12 cases and an empty value gives 0. The shape is kept beside the count
    // so that results can be returned in the form of the inputs.
    const std::size_t N = shape.dims[0] * shape.dims[1];
    cases.case_count = N;
    cases.result_rows = shape.dims[0];
    cases.result_cols = shape.dims[1];
    cases.in.count = N;
    cases.in.grid_rows = shape.dims[0];
    return true;
}

bool run_named_cases(const NamedCases& cases, double* const fields[NAMED_OUTPUT_COUNT],
                     std::int32_t* bedform_code, std::int32_t* quality_flag, int threads,
                     const InterruptibleRun& run_long) {
    ResultColumns out;
    // Same order as named_output, so fields[k] receives the output whose name is named_output(k).
    for (int k = 0; k < NAMED_OUTPUT_COUNT; ++k) out.outputs[k] = fields[k];
    out.bedform_code = bedform_code;
    out.quality_flag = quality_flag;
    // The parse has made every check of run_cases with the call's own
    // messages; no case (an empty value) runs nothing.
    if (!run_long || cases.case_count < INTERRUPTIBLE_MIN_ROWS) {
        (void)run_cases(cases.in, out, threads);
        // Without run_long nothing could interrupt the cases, so false here means that they ran to
        // their end.
        return false;
    }
    // The cases and run_long share this stop flag, and the returned value tells whether the user
    // interrupted. The watch and the lambda's references are local, so run_long must have finished
    // with them before it returns.
    RunWatch watch;
    return run_long([&] { (void)run_cases(cases.in, out, threads, &watch); }, watch.stop);
}

}  // namespace velmoran
