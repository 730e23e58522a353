#include "protocol/matrix_runner.hpp"

#include <algorithm>

namespace velmoran {

RowInputs matrix_rows(const CallBuffers& b) {
    RowInputs rows;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        rows.columns[c] = b.matrix_in1 + b.case_count * c;
        rows.steps[c] = 1;
    }
    return rows;
}

void load_row(const RowInputs& rows, std::size_t r, double IN1[IN1_SIZE]) {
    if (rows.grid_rows == 0) {
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) IN1[c] = rows.columns[c][r * rows.steps[c]];
    } else {
        const std::size_t i = r % rows.grid_rows;
        const std::size_t j = r / rows.grid_rows;
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c)
            IN1[c] = rows.columns[c][i * rows.steps[c] + j * rows.column_steps[c]];
    }
    for (int c = MATRIX_IN1_COLUMNS; c < IN1_SIZE; ++c) IN1[c] = 0.0;
}

RowOutputs matrix_row_outputs(std::size_t M, double* out1, double* out2,
                              std::int32_t* bedform_code) {
    RowOutputs o;
    for (int c = 0; c < OUT1_SIZE; ++c) o.out1[c] = out1 ? out1 + M * c : nullptr;
    for (int c = 0; c < OUT2_SIZE; ++c) o.out2[c] = out2 ? out2 + M * c : nullptr;
    o.bedform_code = bedform_code;
    return o;
}

void run_matrix_cases(const CallBuffers& b, double* out1, double* out2, int threads) {
    const std::size_t M = b.case_count;
    run_case_rows(b, matrix_rows(b), M, matrix_row_outputs(M, out1, out2), threads);
}

namespace {

// Rows per slice of a watched run: on one thread a slice takes a few
// milliseconds, so that a stop is seen well within 100 ms.
constexpr std::size_t ROWS_PER_SLICE = 4096;

// The `count` cases from case `first` of `in` (within one grid column, or
// whole grid columns) and where their results go.
InputColumns slice_inputs(const InputColumns& in, std::size_t first, std::size_t count) {
    InputColumns s = in;
    s.count = count;
    std::size_t i = first, j = 0;
    if (in.grid_rows > 0) {
        i = first % in.grid_rows;
        j = first / in.grid_rows;
        if (count < in.grid_rows) s.grid_rows = 0;  // part of one column: a plain run
    }
    for (InputColumn& c : s.inputs)
        if (c.data)
            c.data += static_cast<std::ptrdiff_t>(i) * c.stride + static_cast<std::ptrdiff_t>(j) * c.outer_stride;
    return s;
}

ResultColumns slice_results(const ResultColumns& out, std::size_t first) {
    ResultColumns s = out;
    for (double*& p : s.outputs)
        if (p) p += first;
    if (s.bedform_code) s.bedform_code += first;
    if (s.quality_flag) s.quality_flag += first;
    return s;
}

}  // namespace

void run_case_rows(const CallBuffers& b, const RowInputs& rows, std::size_t M,
                   const RowOutputs& outputs, int threads, RowWatch* watch) {
    (void)b;  // sand rows: no CONC, BEDCHA or overrides are read
    const InputColumns in = case_columns(rows, M);
    const ResultColumns out = result_columns(outputs);
    if (!watch || M <= ROWS_PER_SLICE) {
        run_cases(in, out, threads, watch);
        return;
    }
    // Slices of whole grid columns, or parts of one column when a column
    // is longer than a slice; each case is its own, so the bits are those
    // of one run.
    const std::size_t rows_per_column = in.grid_rows > 0 ? in.grid_rows : M;
    const std::size_t slice = rows_per_column >= ROWS_PER_SLICE
                                  ? ROWS_PER_SLICE
                                  : rows_per_column * std::max<std::size_t>(1, ROWS_PER_SLICE / rows_per_column);
    std::size_t first = 0;
    while (first < M && !watch->stop.load(std::memory_order_relaxed)) {
        std::size_t count = std::min(slice, M - first);
        if (in.grid_rows > 0 && rows_per_column >= ROWS_PER_SLICE)  // stay within the column
            count = std::min(count, rows_per_column - first % rows_per_column);
        run_cases(slice_inputs(in, first, count), slice_results(out, first), threads, watch);
        first += count;
    }
}

InputColumns case_columns(const RowInputs& rows, std::size_t M) {
    InputColumns in;
    in.count = M;
    in.grid_rows = rows.grid_rows;
    // The first MATRIX_IN1_COLUMNS inputs of a case are IN1's columns.
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c)
        in.inputs[c] = InputColumn{rows.columns[c], static_cast<std::ptrdiff_t>(rows.steps[c]),
                                   static_cast<std::ptrdiff_t>(rows.column_steps[c])};
    return in;
}

ResultColumns result_columns(const RowOutputs& o) {
    ResultColumns r;
    for (int c = 0; c < OUT1_SIZE; ++c) r.outputs[c] = o.out1[c];
    for (int c = 0; c < OUT2_SIZE; ++c) r.outputs[OUT1_SIZE + c] = o.out2[c];
    r.bedform_code = o.bedform_code;
    r.quality_flag = o.quality_flag;
    return r;
}

}  // namespace velmoran
