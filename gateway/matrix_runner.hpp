// Runs the rows of a matrix IN1 side by side on worker threads. Host-free:
// the workers touch plain buffers only, never the host's API.
#pragma once

#include <cstddef>

#include "gateway/call_arguments.hpp"

namespace velmoran {

// Number of worker threads for a call: VELMORAN_THREADS when it holds a
// whole number from 1 to 1024, else the machine's hardware threads.
int requested_thread_count();

// Runs every row of the matrix in `buffers` and writes row r of OUT1 into
// out1[r + M*c] and, when out2 is not null, of OUT2 into out2[r + M*c]
// (M = case_count, column-major as the host stores matrices). Each worker
// owns its model state, so the results are bit for bit those of a serial
// run for any thread count.
void run_matrix_cases(const CallBuffers& buffers, double* out1, double* out2, int threads);

}  // namespace velmoran
