/*
 * Turns the name-value pairs of a named matrix call into a set of sand cases and runs them.
 * parse_named_cases starts each IN1 column on its default with step 0, then lets each pair replace
 * either that single value or the whole column, which is then read with step 1. The first rule
 * broken fills the error and ends the parse. run_named_cases must follow a successful parse, while
 * the caller's arrays are still alive, because vector columns are read in place and not copied.
 * Compile-time checks tie the code to the layout tables it indexes.
 */
#include "gateway/named_cases.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velmoran {

namespace {

// The layouts are picked by position in ARGUMENT_LAYOUTS, so the static_assert below stops the
// build if that table is reordered and these indexes no longer reach IN1 and IN2.
constexpr const ArgumentLayout& IN1_LAYOUT = ARGUMENT_LAYOUTS[0];
constexpr const ArgumentLayout& IN2_LAYOUT = ARGUMENT_LAYOUTS[3];
static_assert(layout_checks::same_text(IN1_LAYOUT.argument, "IN1") &&
              layout_checks::same_text(IN2_LAYOUT.argument, "IN2"));

constexpr bool named_outputs_distinct() {
    const char* reserved[] = {"units", "bedform_code", "bedform_names", "bedform_messages"};
    for (int i = 0; i < NAMED_OUTPUT_COUNT; ++i) {
        const char* a = i < OUT1_SIZE ? OUT1_ELEMENTS[i].name : OUT2_ELEMENTS[i - OUT1_SIZE].name;
        for (const char* r : reserved)
            if (layout_checks::same_text(a, r)) return false;
        // Comparing with each earlier index covers every pair once, across both lists, so a name
        // used in both OUT1 and OUT2 is caught as well.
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
// Returns false so that a check can report and leave in one statement. The text is formatted into
// the error's own buffer, cut to its size, but the identifier is stored as a pointer and must
// outlive the call, as the string literals do.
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
    // One buffer per thread, overwritten by the next call, so a message can hold only one shown()
    // result. A 45-character name gives 40 characters and "...", which with the terminator takes
    // 44 of the 48 bytes.
    static thread_local char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.40s%s", name, std::strlen(name) > 40 ? "..." : "");
    return buffer;
}

// "IOPT1, water_depth, ..., water_temperature": the names a call takes.
const char* name_list() {
    // Filled on first use and kept, with an empty first byte meaning not built yet. The joined
    // names must stay below 400 bytes, because n adds up the lengths snprintf wanted to write.
    static char list[400];
    if (list[0] == '\0') {
        std::size_t n = 0;
        for (int i = 0; i < MATRIX_IN1_COLUMNS; ++i)
            n += std::snprintf(list + n, sizeof list - n, "%s%s", i ? ", " : "",
                               IN1_LAYOUT.elements[i].name);
    }
    return list;
}

// The element whose name contains `name`, or is contained in it, when
// there is exactly one ("depth" is water_depth); else null.
const char* near_name(const char* name) {
    const char* found = nullptr;
    // One or two letters would be found inside too many names to make a useful hint.
    if (std::strlen(name) < 3) return nullptr;
    for (int i = 0; i < MATRIX_IN1_COLUMNS; ++i) {
        const char* e = IN1_LAYOUT.elements[i].name;
        if (std::strstr(e, name) || std::strstr(name, e)) {
            // A second match makes the hint ambiguous, so none is given: "water" fits both
            // water_depth and water_temperature.
            if (found) return nullptr;
            found = e;
        }
    }
    return found;
}

// Exact comparison without rounding: 2.5 and 7 are refused, and so is NaN, which equals nothing.
bool is_formula(double v) { return v == 1.0 || v == 2.0 || v == 3.0 || v == 4.0 || v == 5.0; }

}  // namespace

// OUT1 elements come first, then OUT2. run_named_cases splits its field pointers at the same
// point, so index k means the same output in both; k must be below NAMED_OUTPUT_COUNT.
const LayoutElement& named_output(int k) {
    return k < OUT1_SIZE ? OUT1_ELEMENTS[k] : OUT2_ELEMENTS[k - OUT1_SIZE];
}

// On success `cases` points into itself and into the callers' arrays, but keeps no pointer to the
// argument texts, so those may be freed straight after the parse. On failure it may be partly
// filled and must not be run.
bool parse_named_cases(int count, const NamedArgument* arguments, NamedCases& cases,
                       NamedCallMessage& error) {
    if (count % 2 != 0)
        return fail(error, VELMORAN_NAMED_ID("pairs"),
                    "the arguments are name-value pairs, but %d arguments were given", count);

    bool given[MATRIX_IN1_COLUMNS] = {};
    const char* length_from = nullptr;  // the name whose vector set the length
    bool have_length = false;
    std::size_t N = 1;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        cases.values[c] = NAMED_DEFAULTS[c].value;
        // Step 0 makes every row read this one value. The pointer aims into `cases` itself, so a
        // copied NamedCases would still read the values of the original.
        cases.rows.columns[c] = &cases.values[c];
        cases.rows.steps[c] = 0;
    }

    for (int i = 0; i + 1 < count; i += 2) {
        const char* name = arguments[i].text;
        if (!name)
            return fail(error, VELMORAN_NAMED_ID("name"), "argument %d must be the name of an IN1 element (text)",
                        i + 1);
        const int position = find_element(IN1_LAYOUT, name);
        // Tested before the unknown-name case, because a name found only in IN2 has a negative
        // position here and would otherwise be reported as unknown.
        if (position >= MATRIX_IN1_COLUMNS || find_element(IN2_LAYOUT, name) >= 0)
            return fail(error, VELMORAN_NAMED_ID("mudOption"),
                        "'%s' belongs to the mud options, which need CONC and BEDCHA and run one "
                        "case per call: velmoran07m(IN1, CONC, BEDCHA, IN2); this function runs "
                        "sand cases",
                        shown(name));
        if (position < 0) {
            const char* near = near_name(name);
            char hint[80] = "";
            if (near) std::snprintf(hint, sizeof hint, " (did you mean '%s'?)", near);
            return fail(error, VELMORAN_NAMED_ID("unknownName"), "unknown name '%s'%s; the names are %s", shown(name),
                        hint, name_list());
        }
        if (given[position])
            return fail(error, VELMORAN_NAMED_ID("repeatedName"), "'%s' is given twice", name);
        given[position] = true;

        const NamedArgument& v = arguments[i + 1];
        if (v.text) {
            if (position != in1::IOPT1)
                return fail(error, VELMORAN_NAMED_ID("valueClass"), "the value of '%s' must be a real double array",
                            name);
            int formula = 0;
            // The formula number is the table index plus one, so a match at index 3 gives 4; 0 is
            // left to mean no match.
            for (int f = 0; f < 5; ++f)
                if (std::strcmp(v.text, TRANSPORT_FORMULA_NAMES[f]) == 0) formula = f + 1;
            if (formula == 0)
                return fail(error, VELMORAN_NAMED_ID("formula"),
                            "unknown formula '%s'; IOPT1 is 1 to 5 or engelund_hansen, "
                            "einstein_brown, stream_power, yalin or van_rijn",
                            shown(v.text));
            cases.values[position] = formula;
            continue;
        }

        const ArgumentArray& a = v.array;
        if (!a.is_double || a.is_sparse || a.is_complex || (!a.data && a.rows * a.cols > 0))
            return fail(error, VELMORAN_NAMED_ID("valueClass"),
                        "the value of '%s' must be a real double array (not sparse, not complex)",
                        name);
        const std::size_t n = a.rows * a.cols;
        // Empty arrays of any shape pass, such as 0 x 0, and count as vectors of length 0.
        if (a.rows != 1 && a.cols != 1 && n != 0)
            return fail(error, VELMORAN_NAMED_ID("valueSize"),
                        "the value of '%s' must be a scalar or a vector, not %zu x %zu", name, a.rows,
                        a.cols);
        // Done before scalars and vectors part ways, so that both are checked; element numbers in
        // the message start at 1.
        if (position == in1::IOPT1)
            for (std::size_t r = 0; r < n; ++r)
                if (!is_formula(a.data[r]))
                    return fail(error, VELMORAN_NAMED_ID("formula"),
                                "IOPT1 must be a transport formula, 1 to 5 or its name, not %g "
                                "(element %zu); the mud options 7 and 10 run one case per call",
                                a.data[r], r + 1);
        // A single value stays on step 0 and sets no length, so it combines with vectors of any
        // length, including empty ones.
        if (n == 1) {
            cases.values[position] = a.data[0];
            continue;
        }
        // With a first vector of 3 values, a later one of 4 fails here, and length_from names the
        // vector it disagrees with.
        if (have_length && n != N)
            return fail(error, VELMORAN_NAMED_ID("length"),
                        "'%s' has %zu values but '%s' has %zu; the values are scalars or "
                        "vectors of one length",
                        name, n, length_from, N);
        have_length = true;
        length_from = name;
        N = n;
        cases.rows.columns[position] = a.data;
        cases.rows.steps[position] = 1;
    }

    // Pairs may come in any order, so what is absent is known only after the loop.
    for (const NamedDefault& d : NAMED_DEFAULTS)
        if (d.required && !given[d.position])
            return fail(error, VELMORAN_NAMED_ID("missing"), "'%s' must be given (it has no default)",
                        IN1_LAYOUT.elements[d.position].name);
    if (given[in1::wave_height] && !given[in1::wave_period])
        return fail(error, VELMORAN_NAMED_ID("wavePeriod"), "'wave_height' is given without 'wave_period'");

    cases.case_count = N;
    // Clears the whole struct, so it has to come before the two fields set below.
    std::memset(&cases.buffers, 0, sizeof cases.buffers);  // CONC, BEDCHA 0; IN2(1) = 0
    cases.buffers.matrix = true;
    cases.buffers.case_count = N;
    return true;
}

void run_named_cases(const NamedCases& cases, double* const fields[NAMED_OUTPUT_COUNT],
                     std::int32_t* bedform_code, std::int32_t* quality_flag, int threads) {
    RowOutputs o;
    // Only pointers are handed over, so the rows write straight into the caller's arrays.
    for (int k = 0; k < OUT1_SIZE; ++k) o.out1[k] = fields[k];
    for (int k = 0; k < OUT2_SIZE; ++k) o.out2[k] = fields[OUT1_SIZE + k];
    o.bedform_code = bedform_code;
    o.quality_flag = quality_flag;
    run_case_rows(cases.buffers, cases.rows, cases.case_count, o, threads);
}

}  // namespace velmoran
