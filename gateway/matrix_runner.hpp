// Runs the rows of a matrix IN1 side by side on worker threads. Host-free:
// the workers touch plain buffers only, never the host's API.
#pragma once

#include <cstddef>

#include "gateway/call_arguments.hpp"

namespace velmoran {

constexpr int MAX_THREADS = 1024;

// Number of CPUs the process may run on (its affinity mask), from 1 to
// MAX_THREADS; the machine's hardware threads when the mask cannot be read.
int available_cpu_count();

struct ThreadChoice {
    int count;             // threads to use, 1 to MAX_THREADS
    bool setting_ignored;  // VELMORAN_THREADS was set to something unusable
};

// Thread count of a call: VELMORAN_THREADS when it holds a whole number
// from 1 to 1024 (blanks around it allowed), else available_cpu_count().
// An unset or empty VELMORAN_THREADS is no setting; any other value that
// is not such a number is ignored and reported in setting_ignored.
ThreadChoice requested_thread_count();

// Runs every row of the matrix in `buffers` and writes row r of OUT1 into
// out1[r + M*c] and, when out2 is not null, of OUT2 into out2[r + M*c]
// (M = case_count, column-major as the host stores matrices); every element
// is written. The workers take rows in small chunks from a shared counter,
// so a slow stretch of rows does not hold up one thread while the others
// wait. Each case owns its model state, so the results are bit for bit
// those of a serial run for any thread count.
void run_matrix_cases(const CallBuffers& buffers, double* out1, double* out2, int threads);

}  // namespace velmoran
