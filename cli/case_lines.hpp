// Text form of the command-line front end: one case per input line, one
// line of outputs per case. The columns of a file are those of an optional
// header (the names of the case inputs of the layout table that a sand
// option reads, and IN1's, in any order, missing ones taking the table's
// defaults) or, without one, IN1 in its own order. Reading a line allocates nothing, so the lines of a file can be
// read side by side on many threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ground/case_layout.hpp"

namespace velmoran {

// A line without a header: 15 to 17 numbers in the order of IN1.
constexpr int MIN_CASE_FIELDS = 15;
constexpr int MAX_CASE_FIELDS = IN1_SIZE;  // 17

// Longest input line accepted, without its line end.
constexpr std::size_t MAX_LINE_LENGTH = 4096;

// Columns of identifiers (a station name, a time) that a header may hold
// besides the inputs, passed through to the output as they are.
constexpr int MAX_KEPT_COLUMNS = 16;
constexpr int MAX_COLUMNS = CASE_INPUT_COUNT + MAX_KEPT_COLUMNS;

// The names of the kept columns, as the command line gives them.
struct KeptNames {
    const std::string_view* names = nullptr;
    int count = 0;
};

// The names a header takes: IN1's elements (the mud forcing among them, which
// a sand case does not read) and every other case input a sand option reads.
constexpr bool header_takes(int input) {  // case_input::
    return input < IN1_SIZE || CASE_INPUT_USE[input].feeds_sand != 0;
}
constexpr int header_name_count() {
    int n = 0;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) n += header_takes(k);
    return n;
}
constexpr int HEADER_NAME_COUNT = header_name_count();

// Which case input each field of a line fills, and the value of every input
// that no field fills.
struct CaseColumns {
    bool from_header = false;
    int min_fields = MIN_CASE_FIELDS;  // a header fixes both to its count
    int max_fields = MAX_CASE_FIELDS;
    std::int8_t element_of_field[MAX_COLUMNS] = {};  // case_input::, -1 for a kept column
    std::int8_t kept_of_field[MAX_COLUMNS] = {};     // of a kept column: its KeptNames index
    double defaults[CASE_INPUT_COUNT] = {};
    // The inputs that a sand case reads from the lines (the others take
    // their defaults in the typed call path, which also reads a
    // significant_wave_height column as the wave of H_s / sqrt(2)).
    bool given[CASE_INPUT_COUNT] = {};
};

// The columns of a file without a header: field i is IN1 element i, and
// the inputs after the last field are 0.
CaseColumns positional_columns();

enum class LineKind {
    skipped,  // blank, or a comment starting with '#'
    values,   // a case: its inputs are filled
    error,
};

enum class LineError {
    none,
    not_a_number,      // field `field` is not a number
    out_of_range,      // field `field` is a number beyond the range of a double
    field_count,       // not the number of fields of a case (count in field_count)
    mud_option,        // IOPT1 is 7 or 10, which need CONC and BEDCHA
    unclosed_quote,    // field `field` opens a quote that the line does not close
    text_after_quote,  // field `field` has text after its closing quote
    too_long,          // longer than MAX_LINE_LENGTH
    nul_byte,          // field `field` holds a NUL byte
};

struct LineResult {
    LineKind kind;
    LineError error;
    int field_count;        // number of fields on the line
    int field;              // 1-based field of the error, 0 for the whole line
    int element;            // case input of that field (case_input::), -1 for none
    std::string_view text;  // the offending field, trimmed
};

// Reads one line (without its line end; a trailing '\r' is ignored). Fields
// are separated by commas, with blanks and tabs around them ignored; a field
// in double quotes is read as what the quotes hold (a doubled quote inside
// stands for one, which no number or name contains). A number is a decimal
// or exponent form with an optional sign, or NaN, Inf or Infinity in any
// case; an empty field and NA are a missing value, NaN, as spreadsheets and
// pandas write one; the IOPT1 field may be a formula name
// (TRANSPORT_FORMULA_NAMES), a ripple_predictor field a predictor name
// (RIPPLE_PREDICTOR_NAMES). On `values`, `inputs` (by case_input::) holds
// the fields where `columns` puts them and the defaults elsewhere, and
// kept[k] the text of kept column k as the line has it (quotes and all),
// when `kept` is given.
LineResult read_case_line(std::string_view line, const CaseColumns& columns,
                          double inputs[CASE_INPUT_COUNT], std::string_view* kept = nullptr);

enum class HeaderKind {
    skipped,     // blank or a comment: the header may still come
    not_header,  // a field is a number: the file has no header
    header,      // `columns` is filled
    error,
};

enum class HeaderError {
    none,
    unknown_name,   // field `field` is no name header_takes; `nearest` may name one
    repeated_name,  // field `field` names the element of field `other_field`
    empty_name,     // field `field` is empty
    missing,        // element `element` has no column and no default
    wave_period,    // a wave_height column without a wave_period column
    quote,          // a quote as in LineError::unclosed_quote or text_after_quote
    field_count,    // more fields than HEADER_NAME_COUNT and the kept columns
    nul_byte,       // field `field` holds a NUL byte
    kept_missing,   // no column holds kept name `text`
    no_header,      // kept columns are asked for, and the file has no header
    exclusive,      // wave_height and significant_wave_height (fields `other_field`, `field`)
};

struct HeaderResult {
    HeaderKind kind;
    HeaderError error;
    int field_count;
    int field;               // 1-based field of the error, 0 for none
    int other_field;         // repeated_name: the field named first
    int element;             // missing: the input (case_input::), else -1
    std::string_view text;   // the offending field, trimmed
    const char* nearest;     // unknown_name: the nearest element name, or null
};

// Reads the first line of a file that is not blank or a comment: a line of
// which no field is a number is a header, whose fields are names that
// header_takes, in any order, each at most once; an input without a column
// takes its default (CASE_INPUT_USE), and those without one (depth and grain
// diameter) must have one, as must wave_period where wave_height has.
// A column significant_wave_height is a sea state's H_s, read as the
// wave_height of H_s / sqrt(2), and excludes a column wave_height.
// A field that is a name of `kept` is a kept column; each must be there.
HeaderResult read_header(std::string_view line, CaseColumns& columns, KeptNames kept = {});

// Width of the longest number that write_number produces.
constexpr std::size_t MAX_NUMBER_WIDTH = 32;

// Writes v in the shortest form that reads back to the same double, in the
// C locale ("0.1", "1e-05", "-0"); NaN, Inf and -Inf as these three words.
// `out` has room for MAX_NUMBER_WIDTH characters; returns the end of what was
// written (no terminating null).
char* write_number(char* out, double v);

// Writes the outputs of one case, OUT1 then OUT2, as one CSV line ending in
// '\n'; returns the end of what was written.
constexpr std::size_t MAX_OUTPUT_LINE = (OUT1_SIZE + OUT2_SIZE) * (MAX_NUMBER_WIDTH + 1) + 1;
char* write_output_line(char* out, const double OUT1[OUT1_SIZE], const double OUT2[OUT2_SIZE]);
char* write_output_line(char* out, const CaseOutputs& outputs);

}  // namespace velmoran
