// A run of the command: every case of the input through the typed call
// path, on the worker threads, the outputs written in input order.
#pragma once

#include "cli/output_columns.hpp"
#include "cli/reading.hpp"

namespace velmoran::cli {

// Runs the cases of `input` and writes the outputs `choice` names to
// standard output, or through a temporary file to `output_path` (null: to
// standard output); returns the exit status of the command.
int run_cases(const Input& input, const OutputChoice& choice, const char* output_path);

}  // namespace velmoran::cli
