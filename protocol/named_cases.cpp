#include "protocol/named_cases.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velmoran {

namespace {

constexpr const ArgumentLayout& IN2_LAYOUT = ARGUMENT_LAYOUTS[3];
static_assert(layout_checks::same_text(IN2_LAYOUT.argument, "IN2"));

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
    static thread_local char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.40s%s", name, std::strlen(name) > 40 ? "..." : "");
    return buffer;
}

// "IOPT1, water_depth, ..., water_temperature": the names a call takes.
const char* name_list() {
    static char list[400];
    if (list[0] == '\0') {
        std::size_t n = 0;
        for (int i = 0; i < MATRIX_IN1_COLUMNS; ++i)
            n += std::snprintf(list + n, sizeof list - n, "%s%s%s", i ? ", " : "",
                               IN1_LAYOUT.elements[i].name,
                               i == in1::IOPT1 ? " (or formula)" : "");
    }
    return list;
}

// A text that holds a NUL: C's strings end at it, so "water_depth\0x"
// would be read as water_depth. Refused rather than cut.
bool holds_nul(const char* text, std::size_t length) {
    return text && length != static_cast<std::size_t>(-1) && std::strlen(text) != length;
}

bool refuse_nul(int argument, const char* text, NamedCallMessage& error) {
    return fail(error, VELMORAN_NAMED_ID("nulCharacter"),
                "argument %d ('%s' and more) holds a NUL character; names and formulas are "
                "plain text",
                argument, shown(text));
}

bool is_formula(double v) {
    for (int f = 1; f <= TRANSPORT_FORMULA_COUNT; ++f)
        if (v == f) return true;
    return false;
}

// The broadcast shape of the values read so far, and which names set it.
struct Broadcast {
    std::size_t dims[2] = {1, 1};
    const char* shape_from[2] = {nullptr, nullptr};  // the name that set each dimension
    std::size_t shape_of[2][2] = {};                 // and its shape
};

// The position of the input called `name` (IOPT1 also as `formula`), after
// the checks of a name: text, not a mud input, an input, not given before.
bool read_name(const char* name, int i, const bool (&given)[MATRIX_IN1_COLUMNS],
               bool significant_given, int& position, NamedCallMessage& error) {
    if (!name)
        return fail(error, VELMORAN_NAMED_ID("name"), "argument %d must be the name of an IN1 element (text)",
                    i + 1);
    position = std::strcmp(name, FORMULA_ALIAS) == 0 ? in1::IOPT1
               : std::strcmp(name, SIGNIFICANT_WAVE_HEIGHT) == 0 ? in1::wave_height
                                                                 : find_element(IN1_LAYOUT, name);
    if (position >= MATRIX_IN1_COLUMNS || find_element(IN2_LAYOUT, name) >= 0)
        return fail(error, VELMORAN_NAMED_ID("mudOption"),
                    "'%s' belongs to the mud options, which need CONC and BEDCHA and run one "
                    "case per call: velmoran07m(IN1, CONC, BEDCHA, IN2); this function runs "
                    "sand cases",
                    shown(name));
    if (position < 0) {
        const char* near = nearest_element_name(IN1_LAYOUT, MATRIX_IN1_COLUMNS, name);
        char hint[80] = "";
        if (near) std::snprintf(hint, sizeof hint, " (did you mean '%s'?)", near);
        return fail(error, VELMORAN_NAMED_ID("unknownName"), "unknown name '%s'%s; the names are %s", shown(name),
                    hint, name_list());
    }
    if (given[position] && position == in1::wave_height &&
        (significant_given || std::strcmp(name, SIGNIFICANT_WAVE_HEIGHT) == 0) &&
        !(significant_given && std::strcmp(name, SIGNIFICANT_WAVE_HEIGHT) == 0))
        return fail(error, VELMORAN_NAMED_ID("exclusiveInputs"),
                    "'wave_height' and 'significant_wave_height' are both given: give one (the "
                    "linear wave, or the significant height H_s of a sea, taken as the wave of "
                    "height H_s / sqrt(2))");
    if (given[position])
        return fail(error, VELMORAN_NAMED_ID("repeatedName"),
                    position == in1::IOPT1 ? "'%s' is given twice (IOPT1 and formula are one input)"
                                           : "'%s' is given twice",
                    name);
    return true;
}

// Formula names, one per case, as their numbers in cases.formulas and an
// array over them.
bool read_formula_names(const NamedArgument& v, const char* name, int position, NamedCases& cases,
                        ArgumentArray& numbers, NamedCallMessage& error) {
    if (position != in1::IOPT1)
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
    if (position != in1::IOPT1)
        return fail(error, VELMORAN_NAMED_ID("valueClass"), "the value of '%s' must be a real double array",
                    name);
    const int formula = transport_formula_option(text);
    if (formula == 0)
        return fail(error, VELMORAN_NAMED_ID("formula"),
                    "unknown formula '%s'; IOPT1 is 1 to 5 or engelund_hansen, "
                    "einstein_brown, stream_power, yalin or van_rijn",
                    shown(text));
    cases.values[position] = formula;
    return true;
}

// An array value: a real full double scalar, vector or matrix (of formulas
// for IOPT1) that broadcasts with the values before it; read in place.
bool read_array(const ArgumentArray& a, const char* name, int position, NamedCases& cases,
                Broadcast& shape, NamedCallMessage& error) {
    if (!a.is_double || a.is_sparse || a.is_complex || (!a.data && a.rows * a.cols > 0))
        return fail(error, VELMORAN_NAMED_ID("valueClass"),
                    "the value of '%s' must be a real double array (not sparse, not complex)",
                    name);
    if (a.dimensions > 2 && a.pages != 1)
        return fail(error, VELMORAN_NAMED_ID("valueSize"),
                    "the value of '%s' must be a scalar, a vector or a matrix, not an array of "
                    "%d dimensions",
                    name, a.dimensions);
    const std::size_t n = a.rows * a.cols;
    if (position == in1::IOPT1)
        for (std::size_t r = 0; r < n; ++r)
            if (!is_formula(a.data[r]))
                return fail(error, VELMORAN_NAMED_ID("formula"),
                            "IOPT1 must be a transport formula, 1 to 5 or its name, not %g "
                            "(element %zu); the mud options 7 and 10 run one case per call",
                            a.data[r], r + 1);
    if (a.rows == 1 && a.cols == 1) {
        cases.values[position] = a.data[0];
        return true;
    }
    // Broadcasting, as Octave's element-wise operators and numpy do: each
    // dimension is the same or 1 in every array.
    const std::size_t dims[2] = {a.rows, a.cols};
    for (int d = 0; d < 2; ++d) {
        if (dims[d] == 1) continue;
        if (shape.dims[d] != 1 && shape.dims[d] != dims[d])
            return fail(error, VELMORAN_NAMED_ID("broadcast"),
                        "'%s' is %zu x %zu but '%s' is %zu x %zu; the values must broadcast "
                        "together (each dimension the same or 1)",
                        name, a.rows, a.cols, shape.shape_from[d], shape.shape_of[d][0],
                        shape.shape_of[d][1]);
        shape.dims[d] = dims[d];
        shape.shape_from[d] = name;
        shape.shape_of[d][0] = a.rows;
        shape.shape_of[d][1] = a.cols;
    }
    cases.rows.columns[position] = a.data;
    cases.rows.steps[position] = a.rows == 1 ? 0 : 1;
    cases.rows.column_steps[position] = a.cols == 1 ? 0 : a.rows;
    return true;
}

// A significant wave height read into the wave_height column: the model's
// linear wave of it, in cases.linear_wave when it is an array (the caller's
// array is never written).
void linear_wave_of(const ArgumentArray& a, NamedCases& cases) {
    const int w = in1::wave_height;
    if (cases.rows.columns[w] == &cases.values[w]) {
        cases.values[w] = wave_significant_to_linear(cases.values[w]);
        return;
    }
    const std::size_t n = a.rows * a.cols;
    cases.linear_wave.resize(n);
    for (std::size_t r = 0; r < n; ++r) cases.linear_wave[r] = wave_significant_to_linear(a.data[r]);
    cases.rows.columns[w] = cases.linear_wave.data();
}

}  // namespace

const LayoutElement& named_output(int k) {
    return k < OUT1_SIZE ? OUT1_ELEMENTS[k] : OUT2_ELEMENTS[k - OUT1_SIZE];
}

bool parse_named_cases(int count, const NamedArgument* arguments, NamedCases& cases,
                       NamedCallMessage& error) {
    if (count % 2 != 0)
        return fail(error, VELMORAN_NAMED_ID("pairs"),
                    "the arguments are name-value pairs, but %d arguments were given", count);
    bool given[MATRIX_IN1_COLUMNS] = {};
    bool significant_given = false;
    Broadcast shape;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        cases.values[c] = NAMED_DEFAULTS[c].value;
        cases.rows.columns[c] = &cases.values[c];
        cases.rows.steps[c] = 0;
        cases.rows.column_steps[c] = 0;
    }
    for (int i = 0; i + 1 < count; i += 2) {
        const char* name = arguments[i].text;
        if (holds_nul(name, arguments[i].text_length)) return refuse_nul(i + 1, name, error);
        const NamedArgument& value = arguments[i + 1];
        if (holds_nul(value.text, value.text_length)) return refuse_nul(i + 2, value.text, error);
        if (value.texts && value.text_lengths)
            for (std::size_t k = 0; k < value.text_rows * value.text_cols; ++k)
                if (holds_nul(value.texts[k], value.text_lengths[k]))
                    return refuse_nul(i + 2, value.texts[k], error);
        int position = -1;
        if (!read_name(name, i, given, significant_given, position, error) || position < 0)
            return false;
        given[position] = true;
        const bool significant = std::strcmp(name, SIGNIFICANT_WAVE_HEIGHT) == 0;
        significant_given = significant_given || significant;
        const NamedArgument& v = arguments[i + 1];
        if (v.text) {
            if (!read_formula_name(v.text, name, position, cases, error)) return false;
            continue;
        }
        ArgumentArray names_as_numbers{};
        if (v.texts && !read_formula_names(v, name, position, cases, names_as_numbers, error))
            return false;
        if (!read_array(v.texts ? names_as_numbers : v.array, name, position, cases, shape, error))
            return false;
        if (significant) linear_wave_of(v.array, cases);
    }
    for (const NamedDefault& d : NAMED_DEFAULTS)
        if (d.required && !given[d.position])
            return fail(error, VELMORAN_NAMED_ID("missing"), "'%s' must be given (it has no default)",
                        IN1_LAYOUT.elements[d.position].name);
    if (given[in1::wave_height] && !given[in1::wave_period])
        return fail(error, VELMORAN_NAMED_ID("wavePeriod"), "'%s' is given without 'wave_period'",
                    significant_given ? SIGNIFICANT_WAVE_HEIGHT : "wave_height");

    const std::size_t N = shape.dims[0] * shape.dims[1];
    cases.case_count = N;
    cases.result_rows = shape.dims[0];
    cases.result_cols = shape.dims[1];
    cases.rows.grid_rows = shape.dims[0];
    std::memset(&cases.buffers, 0, sizeof cases.buffers);  // CONC, BEDCHA 0; IN2(1) = 0
    cases.buffers.matrix = true;
    cases.buffers.case_count = N;
    return true;
}

bool run_named_cases(const NamedCases& cases, double* const fields[NAMED_OUTPUT_COUNT],
                     std::int32_t* bedform_code, std::int32_t* quality_flag, int threads,
                     const InterruptibleRun& run_long) {
    RowOutputs o;
    for (int k = 0; k < OUT1_SIZE; ++k) o.out1[k] = fields[k];
    for (int k = 0; k < OUT2_SIZE; ++k) o.out2[k] = fields[OUT1_SIZE + k];
    o.bedform_code = bedform_code;
    o.quality_flag = quality_flag;
    if (!run_long || cases.case_count < INTERRUPTIBLE_MIN_ROWS) {
        run_case_rows(cases.buffers, cases.rows, cases.case_count, o, threads);
        return false;
    }
    RowWatch watch;
    return run_long([&] { run_case_rows(cases.buffers, cases.rows, cases.case_count, o, threads, &watch); },
                    watch.stop);
}

}  // namespace velmoran
