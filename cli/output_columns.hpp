// The columns the command writes: by default OUT1 then OUT2 of each case;
// with --outputs the results named, among them the quality flag, the
// bedform code and its name; with --keep the identifier columns of the
// input first, as the input has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/case_lines.hpp"

namespace velmoran {

enum class OutputKind : std::int8_t { number, quality_flag, bedform_code, bedform_name };

struct OutputColumn {
    OutputKind kind;
    int index;  // number: case_output::
};

// What the command line asks to write.
struct OutputChoice {
    std::vector<OutputColumn> columns;  // empty: OUT1 then OUT2, as without --outputs
    std::vector<std::string> kept;      // --keep names, in order
    std::vector<std::string_view> kept_views;  // views of `kept`, for KeptNames

    bool is_default() const { return columns.empty() && kept.empty(); }
    bool wants(OutputKind kind) const;
    KeptNames kept_names() const { return {kept_views.data(), static_cast<int>(kept_views.size())}; }
};

// Adds the names of a comma-separated --outputs list (a CASE_OUTPUT_ELEMENTS
// name, quality_flag, bedform_code or bedform_name, each once) or --keep
// list; on a bad name returns false with `message` saying why.
bool add_outputs(OutputChoice& choice, std::string_view list, std::string& message);
bool add_kept(OutputChoice& choice, std::string_view list, std::string& message);

// The header line of the output (ending in '\n').
std::string output_header(const OutputChoice& choice);

// Width bound of one output line of `choice`, without its kept fields.
std::size_t output_line_bound(const OutputChoice& choice);

// Appends one output line of a case: its kept fields, then the columns.
// `numbers` holds the 42 results, `code` and `flag` the int32 results (read
// only when chosen).
void append_output_line(std::vector<char>& text, const OutputChoice& choice,
                        const std::string_view* kept, const double* const* numbers,
                        std::size_t row, std::int32_t code, std::int32_t flag);

}  // namespace velmoran
