// Runs the rows of a matrix IN1 side by side on worker threads. Host-free:
// the workers touch plain buffers only, never the host's API.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "protocol/call_arguments.hpp"
#include "callpath/cases.hpp"
#include "callpath/threads.hpp"

namespace velmoran {


// Runs every row of the matrix in `buffers` and writes row r of OUT1 into
// out1[r + M*c] and, when out2 is not null, of OUT2 into out2[r + M*c]
// (M = case_count, column-major as the host stores matrices); every element
// is written. The workers take rows in small chunks from a shared counter,
// so a slow stretch of rows does not hold up one thread while the others
// wait. Each case owns its model state, so the results are bit for bit
// those of a serial run for any thread count.
void run_matrix_cases(const CallBuffers& buffers, double* out1, double* out2, int threads);

// Where the IN1 of row r comes from: element c is columns[c][r * steps[c]]
// (a step of 0 repeats one value in every row). With grid_rows > 0 the rows
// are a grid of grid_rows rows, taken column by column: row r is (i, j) =
// (r % grid_rows, r / grid_rows) and element c is
// columns[c][i * steps[c] + j * column_steps[c]] (a broadcast grid).
struct RowInputs {
    const double* columns[MATRIX_IN1_COLUMNS];
    std::size_t steps[MATRIX_IN1_COLUMNS];
    std::size_t column_steps[MATRIX_IN1_COLUMNS] = {};
    std::size_t grid_rows = 0;
};

// The rows of a matrix IN1 (buffers.matrix_in1, case_count x 15, column by
// column).
RowInputs matrix_rows(const CallBuffers& buffers);

// The IN1 of row r: its MATRIX_IN1_COLUMNS elements, and 0 for the rest.
void load_row(const RowInputs& rows, std::size_t r, double IN1[IN1_SIZE]);

// Where the results of row r go: out1[c][r], out2[c][r], bedform_code[r]
// and quality_flag[r]; a null pointer is not written (its result is not asked
// for). An array given is written entirely.
struct RowOutputs {
    double* out1[OUT1_SIZE] = {};
    double* out2[OUT2_SIZE] = {};
    std::int32_t* bedform_code = nullptr;  // BedformCode of each row
    std::int32_t* quality_flag = nullptr;  // QualityBit mask of each row
};

// A long run as a front end watches it (callpath/cases.hpp).
using RowWatch = RunWatch;

// How a front end runs a long call that the user may interrupt: it calls
// work() (which returns early once `stop` is set) and sets `stop` on an
// interrupt, and returns whether it did; the outputs are then incomplete and
// not to be returned. Empty: the call runs on the calling thread to its end.
using LongWork = std::function<void()>;
using InterruptibleRun = std::function<bool(const LongWork& work, std::atomic<bool>& stop)>;
// Rows (or mud steps) below which a call runs to its end on the calling
// thread: it ends within milliseconds, sooner than a thread is started.
constexpr std::size_t INTERRUPTIBLE_MIN_ROWS = 2048;
constexpr std::size_t INTERRUPTIBLE_MIN_STEPS = 256;

// The general form of run_matrix_cases: `case_count` rows read through
// `rows`, with CONC, BEDCHA and IN2 of `buffers` (which must hold no mud
// row: nothing is checked here), written through `outputs`. The same
// scheduling and bit-for-bit guarantee; `watch` (may be null) counts and
// stops the run: with it the rows run in slices of at most a few thousand,
// so that a stop is seen soon on one thread too.
void run_case_rows(const CallBuffers& buffers, const RowInputs& rows, std::size_t case_count,
                   const RowOutputs& outputs, int threads, RowWatch* watch = nullptr);

// RowOutputs for the column-major M x 16 and M x 26 matrices out1 and out2
// (either may be null) and an optional code column.
// The same rows and outputs as the typed call path's columns.
InputColumns case_columns(const RowInputs& rows, std::size_t case_count);
ResultColumns result_columns(const RowOutputs& outputs);

RowOutputs matrix_row_outputs(std::size_t M, double* out1, double* out2,
                              std::int32_t* bedform_code = nullptr);

}  // namespace velmoran
