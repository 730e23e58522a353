// The command's messages about its input on standard error, and its exit
// statuses.
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/case_lines.hpp"

namespace velmoran::cli {

constexpr const char* PROGRAM = "velmoran07";
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
// After SIGINT or SIGTERM: 128 + the signal's number, as a shell reports it.
constexpr int EXIT_SIGNAL_BASE = 128;

// "velmoran07: out of memory ..." after a failed allocation.
void report_out_of_memory();

// Prints a field of the input in a message: printable ASCII as it is, any
// other byte as \xNN, and at most 40 characters.
void print_field(std::string_view s);

// "velmoran07: FILE, line N: ..." for a line that is not a case.
void report_line_error(const char* source, std::size_t line_number, const LineResult& r,
                       const CaseColumns& columns, const KeptNames& kept);

// "velmoran07: FILE: no data line, ..." for an input without a case.
void report_no_case(const char* source);

// "velmoran07: FILE, line N, column C: ..." for a header that cannot be used.
void report_header_error(const char* source, std::size_t line_number, const HeaderResult& h);

}  // namespace velmoran::cli
