// A run of the command: every case of the input through the matrix call's
// row loop, on the worker threads, the outputs written in input order.
#pragma once

#include <cstddef>
#include <cstdio>

namespace velmoran::cli {

// Runs the cases of `in` (`source` names it in messages, `total_bytes` is
// its size when known, else 0) and writes their outputs to standard output;
// returns the exit status of the command.
int run_cases(std::FILE* in, const char* source, std::size_t total_bytes);

}  // namespace velmoran::cli
