/*
 * Turns the error records of the line and header readers into text on standard error. A report on
 * the input starts with the program, source and line, and a switch on the error code then prints
 * the offending text and the ending with its newline. Text taken from the input goes through one
 * quoting routine, so control bytes in a file don't reach the terminal raw. The functions return
 * nothing and keep no state; stopping the run and choosing the exit status are left to the caller.
 */
#include "cli/messages.hpp"

#include <cstdio>

namespace velmoran::cli {

// The limit counts bytes of the field, not characters printed: 40 bytes that are not printable
// come out as 160 characters. A longer field ends in "..." inside the quotes, so a cut is told
// from a field that really ends there.
void print_field(std::string_view s) {
    constexpr std::size_t SHOWN = 40;
    std::fputc('\'', stderr);
    for (std::size_t i = 0; i < s.size() && i < SHOWN; ++i) {
        // The cast keeps bytes from 0x80 up positive. With a signed char, the byte 0xc3 would fall
        // below 0x20 and print as \xffffffc3 instead of \xc3.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    if (s.size() > SHOWN) std::fputs("...", stderr);
    std::fputc('\'', stderr);
}

namespace {

// "velmoran07: FILE, line N: " before every message about the input.
void print_place(const char* source, std::size_t line) {
    // Ends without a newline: the caller has to complete the line.
    std::fprintf(stderr, "%s: %s, line %zu: ", PROGRAM, source, line);
}

}  // namespace

namespace {

// The name of the column of field f (1-based) of a line.
const char* column_name(const LineResult& r, const CaseColumns& columns, const KeptNames& kept) {
    // A negative element marks a field that is no input of the model, so its name is looked up
    // among the kept columns instead. The field number is 1-based and kept_of_field is 0-based,
    // hence the - 1.
    if (r.element >= 0) return CASE_INPUT_ELEMENTS[r.element].name;
    const int k = columns.kept_of_field[r.field - 1];
    // The result is printed with %s, so the view must be followed by a NUL. Views of whole
    // std::string objects, as add_kept makes them, are.
    return k < kept.count ? kept.names[k].data() : "kept column";
}

}  // namespace

// Which members of `r` are read depends on the error: field_count for a wrong count, field and
// text for a bad field, and nothing more for a line that is too long.
void report_line_error(const char* source, std::size_t line_number, const LineResult& r,
                       const CaseColumns& columns, const KeptNames& kept) {
    print_place(source, line_number);
    switch (r.error) {
        case LineError::field_count:
            // With a header the number of columns is fixed, so one number is given. Without one,
            // trailing elements may be left off and the message gives the range and the names at
            // its two ends.
            if (columns.from_header)
                std::fprintf(stderr, "%d field%s; the header has %d columns\n", r.field_count,
                             r.field_count == 1 ? "" : "s", columns.min_fields);
            else
                std::fprintf(stderr,
                             "%d field%s; a case has %d to %d comma-separated numbers (IN1 "
                             "elements %s to %s)\n",
                             r.field_count, r.field_count == 1 ? "" : "s", MIN_CASE_FIELDS,
                             MAX_CASE_FIELDS, IN1_ELEMENTS[0].name,
                             IN1_ELEMENTS[MAX_CASE_FIELDS - 1].name);
            break;
        case LineError::not_a_number:
        case LineError::out_of_range:
            // Here the element indexes the table without a test, so these two errors must come
            // with an element of 0 or more. The errors that can also fall in a kept column go
            // through column_name.
            std::fprintf(stderr, "field %d (%s): ", r.field, CASE_INPUT_ELEMENTS[r.element].name);
            print_field(r.text);
            // The range is tested first, so a number too large for a double in the IOPT1 column is
            // reported as out of range and not as an unknown formula name.
            if (r.error == LineError::out_of_range) {
                std::fputs(" is beyond the range of a double\n", stderr);
            } else if (r.element == in1::IOPT1) {
                std::fputs(" is neither a number nor a formula name (", stderr);
                // The last name closes the bracket and the line in place of a comma: three names
                // print as "A, B, C)" and a newline.
                for (int k = 0; k < TRANSPORT_FORMULA_COUNT; ++k)
                    std::fprintf(stderr, "%s%s", TRANSPORT_FORMULA_NAMES[k],
                                 k + 1 < TRANSPORT_FORMULA_COUNT ? ", " : ")\n");
            } else {
                std::fputs(" is not a number (a missing value is an empty field, NA or NaN)\n",
                           stderr);
            }
            break;
        case LineError::nul_byte:
            std::fprintf(stderr, "field %d (%s): ", r.field, column_name(r, columns, kept));
            print_field(r.text);
            std::fputs(" holds a NUL byte, which no number or name does\n", stderr);
            break;
        case LineError::unclosed_quote:
        case LineError::text_after_quote:
            std::fprintf(stderr, "field %d (%s): ", r.field, column_name(r, columns, kept));
            print_field(r.text);
            std::fputs(r.error == LineError::unclosed_quote
                           ? " opens a quote that the line does not close\n"
                           : " has text after its closing quote\n",
                       stderr);
            break;
        case LineError::mud_option:
            // The name is taken from IOPT1 directly, since no other input can select a mud option.
            std::fprintf(stderr, "field %d (%s): ", r.field, IN1_ELEMENTS[in1::IOPT1].name);
            print_field(r.text);
            std::fputs(
                " selects a mud option (7 or 10), which needs CONC and BEDCHA; this command "
                "runs the sand options only (run mud cases through velmoran07m)\n",
                stderr);
            break;
        case LineError::too_long:
            std::fprintf(stderr, "longer than %zu characters\n", MAX_LINE_LENGTH);
            break;
        case LineError::none:
            break;
    }
}

// A field above 0 puts "column N: " before the message; with 0 the message is about the header as
// a whole.
void report_header_error(const char* source, std::size_t line_number, const HeaderResult& h) {
    print_place(source, line_number);
    if (h.field > 0) std::fprintf(stderr, "column %d: ", h.field);
    switch (h.error) {
        case HeaderError::unknown_name:
            print_field(h.text);
            std::fputs(" is not the name of an input", stderr);
            if (h.nearest) std::fprintf(stderr, " (did you mean '%s'?)", h.nearest);
            // A header separated by semicolons or tabs holds no comma between its names, so
            // several of them arrive here as a single unknown name. The hint points at the
            // separator instead of the spelling.
            if (h.text.find_first_of(";\t") != std::string_view::npos)
                std::fputs(" (fields are separated by commas)", stderr);
            std::fputs("; the names are", stderr);
            // n counts the names printed while i runs over the whole table, because header_takes
            // leaves some elements out. The comma stops at the HEADER_NAME_COUNT-th name, so that
            // constant must equal the number of elements header_takes accepts; otherwise the list
            // ends in a comma or lacks one before its end.
            for (int i = 0, n = 0; i < CASE_INPUT_COUNT; ++i)
                if (header_takes(i))
                    std::fprintf(stderr, " %s%s", CASE_INPUT_ELEMENTS[i].name,
                                 ++n < HEADER_NAME_COUNT ? "," : "");
            std::fputs("; --keep NAME passes a column of identifiers through\n", stderr);
            break;
        case HeaderError::nul_byte:
            print_field(h.text);
            std::fputs(" holds a NUL byte, which no name does\n", stderr);
            break;
        case HeaderError::kept_missing:
            std::fputs("no column ", stderr);
            print_field(h.text);
            std::fputs(", which --keep names\n", stderr);
            break;
        case HeaderError::no_header:
            std::fputs("--keep names columns of a header, and the file has none (its first line "
                       "holds a value)\n", stderr);
            break;
        case HeaderError::repeated_name:
            print_field(h.text);
            std::fprintf(stderr, " is also column %d; each input has one column at most\n",
                         h.other_field);
            break;
        case HeaderError::empty_name:
            std::fputs("no name; a header names every column\n", stderr);
            break;
        case HeaderError::quote:
            print_field(h.text);
            std::fputs(" is a quoted name that is not closed, or has text after its quote\n", stderr);
            break;
        case HeaderError::field_count:
            std::fprintf(stderr, "the header has %d columns; there are %d inputs and the kept "
                                 "columns\n", h.field_count, HEADER_NAME_COUNT);
            break;
        case HeaderError::missing:
            // h.element must be a valid index here: the column is absent, so there is no text of
            // the input to quote and the name comes from the table.
            std::fprintf(stderr, "no column '%s', which has no default; the header must name it\n",
                         CASE_INPUT_ELEMENTS[h.element].name);
            break;
        case HeaderError::exclusive:
            // The quoted text is one of the two columns and other_field the number of the other,
            // so the user can find both.
            print_field(h.text);
            std::fprintf(stderr, " and column %d are wave_height and significant_wave_height; "
                                 "give one (a sea's H_s is read as the wave of H_s / sqrt(2))\n",
                         h.other_field);
            break;
        case HeaderError::wave_period:
            std::fputs("a column 'wave_height' but none 'wave_period'; the period of the waves "
                       "has no default\n", stderr);
            break;
        case HeaderError::none:
            break;
    }
}

}  // namespace velmoran::cli

namespace velmoran::cli {

// Prints literals only and builds no std::string, so telling of a failed allocation doesn't ask
// for string memory again.
void report_out_of_memory() {
    std::fprintf(stderr, "%s: out of memory: an allocation failed (is the process under a memory "
                         "limit, ulimit -v?); the run is stopped\n", PROGRAM);
}

// Gives no line number, since no single line is at fault.
void report_no_case(const char* source) {
    std::fprintf(stderr, "%s: %s: no data line, so no case to run\n", PROGRAM, source);
}

}  // namespace velmoran::cli
