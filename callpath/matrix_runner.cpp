#include "callpath/matrix_runner.hpp"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "driver/case_driver.hpp"
#include "callpath/output_selection.hpp"
#include "callpath/work_chunks.hpp"

namespace velmoran {

namespace {

// Rows below which another thread costs more than it saves.
constexpr std::size_t MIN_ROWS_PER_THREAD = 256;
// Rows a worker takes at a time. At most 512: one 4 KiB page of each output
// column, so that a chunk's writes fault in pages no other thread touches
// (threads writing into the same fresh page wait on each other's page
// faults). At least 64 (about 0.2 ms of work, so the shared counter is not
// contended), and otherwise eight chunks a worker, so that a small matrix
// still evens out across the threads.
constexpr std::size_t MAX_ROWS_PER_CHUNK = 512;
constexpr std::size_t MIN_ROWS_PER_CHUNK = 64;
constexpr std::size_t CHUNKS_PER_WORKER = 8;

std::size_t rows_per_chunk(std::size_t rows, std::size_t workers) {
    return std::clamp(rows / (CHUNKS_PER_WORKER * workers), MIN_ROWS_PER_CHUNK,
                      MAX_ROWS_PER_CHUNK);
}

struct RowJob {
    const CallBuffers& b;
    const RowInputs& rows;
    std::size_t case_count;
    const RowOutputs& outputs;
    CaseRunOptions options;
};

void run_rows(const RowJob& job, std::size_t first, std::size_t last) {
    CaseOutputs out;
    double IN1[IN1_SIZE];
    double CONC[CLASS_COUNT];
    double BEDCHA[BED_SIZE];
    const CallBuffers& b = job.b;
    const RowOutputs& o = job.outputs;
    for (std::size_t r = first; r < last; ++r) {
        load_row(job.rows, r, IN1);
        // Non-cohesive rows leave CONC and BEDCHA alone; a fresh copy per
        // row keeps every row independent all the same.
        std::memcpy(CONC, b.CONC, sizeof CONC);
        std::memcpy(BEDCHA, b.BEDCHA, sizeof BEDCHA);
        run_case(IN1, CONC, BEDCHA, b.IN2, out, nullptr, job.options);
        for (int c = 0; c < OUT1_SIZE; ++c)
            if (o.out1[c]) o.out1[c][r] = out.OUT1[c];
        for (int c = 0; c < OUT2_SIZE; ++c)
            if (o.out2[c]) o.out2[c][r] = out.OUT2[c];
        if (o.bedform_code) o.bedform_code[r] = static_cast<std::int32_t>(out.bedform_code);
        if (o.quality_flag) o.quality_flag[r] = out.quality_flag;
    }
}

// A whole number from 1 to MAX_THREADS, with blanks around it allowed.
bool parse_thread_count(const char* s, int& n) {
    while (*s == ' ' || *s == '\t') ++s;
    long v = 0;
    const char* digits = s;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s - '0');
        if (v > MAX_THREADS) return false;
        ++s;
    }
    if (s == digits) return false;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s != '\0' || v < 1) return false;
    n = static_cast<int>(v);
    return true;
}

}  // namespace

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

int available_cpu_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n >= 1) return std::min(n, MAX_THREADS);
    }
    // No mask (or one wider than cpu_set_t): the machine's count.
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(std::min<unsigned>(hw, MAX_THREADS));
}

ThreadChoice requested_thread_count() {
    const char* v = std::getenv("VELMORAN_THREADS");
    int n = 0;
    if (v && *v != '\0') {
        if (parse_thread_count(v, n)) return {n, false};
        return {available_cpu_count(), true};
    }
    return {available_cpu_count(), false};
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

void run_case_rows(const CallBuffers& b, const RowInputs& rows, std::size_t M,
                   const RowOutputs& outputs, int threads, RowWatch* watch) {
    // The classification only when its code or the flag (whose bit of the
    // description reads it) is wanted, the sand chain's steps only as the
    // outputs wanted read them.
    const RowJob job{b, rows, M, outputs,
                     CaseRunOptions{
                         .bedform_code = outputs.bedform_code != nullptr ||
                                         outputs.quality_flag != nullptr,
                         .steps = sand_chain_steps_for(outputs),
                     }};
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    workers = std::min(workers, std::max<std::size_t>(1, M / MIN_ROWS_PER_THREAD));
    run_in_chunks(M, rows_per_chunk(M, workers), static_cast<int>(workers),
                  [&](std::size_t first, std::size_t last) {
                      if (watch && watch->stop.load(std::memory_order_relaxed)) return;
                      run_rows(job, first, last);
                      if (watch) watch->rows_done.fetch_add(last - first, std::memory_order_relaxed);
                  });
}

}  // namespace velmoran
