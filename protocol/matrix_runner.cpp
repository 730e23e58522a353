/*
 * Describes the rows of a call as pointers and strides and hands them to run_cases, without
 * copying the data. run_matrix_cases builds these descriptions for a column-major matrix, and
 * run_case_rows translates them into the column types of the typed call path. load_row applies the
 * same addressing to gather one row.
 */
#include "protocol/matrix_runner.hpp"

namespace velmoran {

RowInputs matrix_rows(const CallBuffers& b) {
    RowInputs rows;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        // Column c starts case_count * c elements in: with 4 cases, column 2 starts at 8. Columns
        // 16 and 17 of a wider matrix are not read.
        rows.columns[c] = b.matrix_in1 + b.case_count * c;
        rows.steps[c] = 1;
    }
    return rows;
}

void load_row(const RowInputs& rows, std::size_t r, double IN1[IN1_SIZE]) {
    if (rows.grid_rows == 0) {
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) IN1[c] = rows.columns[c][r * rows.steps[c]];
    } else {
        // With grid_rows = 3, row 7 is i = 1, j = 2.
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
    // The null test comes before the offset is added; otherwise columns after the first would look
    // like real destinations.
    for (int c = 0; c < OUT1_SIZE; ++c) o.out1[c] = out1 ? out1 + M * c : nullptr;
    for (int c = 0; c < OUT2_SIZE; ++c) o.out2[c] = out2 ? out2 + M * c : nullptr;
    o.bedform_code = bedform_code;
    return o;
}

void run_matrix_cases(const CallBuffers& b, double* out1, double* out2, int threads) {
    const std::size_t M = b.case_count;
    run_case_rows(b, matrix_rows(b), M, matrix_row_outputs(M, out1, out2), threads);
}

void run_case_rows(const CallBuffers& b, const RowInputs& rows, std::size_t M,
                   const RowOutputs& outputs, int threads, RowWatch* watch) {
    (void)b;  // sand rows: no CONC, BEDCHA or overrides are read
    // A watched run reads its stop between chunks, on one thread too.
    run_cases(case_columns(rows, M), result_columns(outputs), threads, watch);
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

// OUT2 follows OUT1 in one list: with 16 OUT1 columns, out2[3] becomes outputs[19]. Null columns
// pass through as not asked for.
ResultColumns result_columns(const RowOutputs& o) {
    ResultColumns r;
    for (int c = 0; c < OUT1_SIZE; ++c) r.outputs[c] = o.out1[c];
    for (int c = 0; c < OUT2_SIZE; ++c) r.outputs[OUT1_SIZE + c] = o.out2[c];
    r.bedform_code = o.bedform_code;
    r.quality_flag = o.quality_flag;
    return r;
}

}  // namespace velmoran
