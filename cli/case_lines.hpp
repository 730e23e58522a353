// Text form of the command-line front end: one case per input line, one
// line of outputs per case. Nothing here allocates, so a case costs the same
// whatever the length of the run.
#pragma once

#include <cstddef>
#include <string_view>

#include "ground/case_layout.hpp"

namespace velmoran {

constexpr int MIN_CASE_FIELDS = 15;
constexpr int MAX_CASE_FIELDS = IN1_SIZE;  // 17

// Longest input line accepted, without its line end.
constexpr std::size_t MAX_LINE_LENGTH = 4096;

enum class LineKind {
    skipped,  // blank, or a comment starting with '#'
    header,   // 15 to 17 fields, none a number (allowed as the first line only)
    values,   // a case: IN1 elements 1 to field_count are filled
    error,
};

enum class LineError {
    none,
    not_a_number,     // field `field` is not a number
    out_of_range,     // field `field` is a number beyond the range of a double
    field_count,      // fewer than 15 or more than 17 fields (count in field_count)
    mud_option,       // IOPT1 is 7 or 10, which need CONC and BEDCHA
};

struct LineResult {
    LineKind kind;
    LineError error;
    int field_count;  // number of fields on the line
    int field;        // 1-based field of the error, 0 for the whole line
    std::string_view text;  // the offending field, trimmed
};

// Reads one line (without its line end; a trailing '\r' is ignored). Fields
// are separated by commas, with blanks and tabs around them ignored. A
// number is a decimal or exponent form with an optional sign, or NaN, Inf or
// Infinity in any case. When `header_allowed`, a line of 15 to 17 fields none
// of which is a number is a header (the column names). On `values`, IN1 holds the numbers in its first
// field_count elements and 0 in the rest.
LineResult read_case_line(std::string_view line, bool header_allowed, double IN1[IN1_SIZE]);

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
