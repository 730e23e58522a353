#include "gateway/matrix_runner.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/case_driver.hpp"

namespace velmoran {

namespace {

// Rows below which another thread costs more than it saves.
constexpr std::size_t MIN_ROWS_PER_THREAD = 256;
constexpr int MAX_THREADS = 1024;

void run_rows(const CallBuffers& b, std::size_t first, std::size_t last, double* out1,
              double* out2) {
    CaseOutputs out;
    double IN1[IN1_SIZE];
    double CONC[CLASS_COUNT];
    double BEDCHA[BED_SIZE];
    const std::size_t M = b.case_count;
    for (std::size_t r = first; r < last; ++r) {
        load_matrix_row(b, r, IN1);
        // Non-cohesive rows leave CONC and BEDCHA alone; a fresh copy per
        // row keeps every row independent all the same.
        std::memcpy(CONC, b.CONC, sizeof CONC);
        std::memcpy(BEDCHA, b.BEDCHA, sizeof BEDCHA);
        run_case(IN1, CONC, BEDCHA, b.IN2, out, nullptr);
        for (int c = 0; c < OUT1_SIZE; ++c) out1[r + M * c] = out.OUT1[c];
        if (out2)
            for (int c = 0; c < OUT2_SIZE; ++c) out2[r + M * c] = out.OUT2[c];
    }
}

}  // namespace

int requested_thread_count() {
    if (const char* v = std::getenv("VELMORAN_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && n >= 1 && n <= MAX_THREADS) return static_cast<int>(n);
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(std::min<unsigned>(hw, MAX_THREADS));
}

void run_matrix_cases(const CallBuffers& b, double* out1, double* out2, int threads) {
    const std::size_t M = b.case_count;
    std::size_t workers = std::max(1, threads);
    workers = std::min(workers, std::max<std::size_t>(1, M / MIN_ROWS_PER_THREAD));
    if (workers <= 1) {
        run_rows(b, 0, M, out1, out2);
        return;
    }
    // Contiguous blocks of rows, one per worker; the calling thread takes
    // the last block, and any block whose thread cannot be started.
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    const std::size_t block = M / workers, extra = M % workers;
    std::size_t first = 0;
    for (std::size_t w = 0; w < workers; ++w) {
        const std::size_t last = first + block + (w < extra ? 1 : 0);
        if (w + 1 == workers) {
            run_rows(b, first, last, out1, out2);
        } else {
            try {
                pool.emplace_back(run_rows, std::cref(b), first, last, out1, out2);
            } catch (const std::system_error&) {
                run_rows(b, first, last, out1, out2);
            }
        }
        first = last;
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace velmoran
