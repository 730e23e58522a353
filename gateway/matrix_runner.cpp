#include "gateway/matrix_runner.hpp"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "driver/case_driver.hpp"
#include "gateway/work_chunks.hpp"

namespace velmoran {

namespace {

// Rows below which another thread costs more than it saves.
constexpr std::size_t MIN_ROWS_PER_THREAD = 256;
// Rows a worker takes at a time: about 0.3 ms of work, long enough that the
// shared counter is not contended and short enough to even out the threads.
constexpr std::size_t ROWS_PER_CHUNK = 64;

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

void run_matrix_cases(const CallBuffers& b, double* out1, double* out2, int threads) {
    const std::size_t M = b.case_count;
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    workers = std::min(workers, std::max<std::size_t>(1, M / MIN_ROWS_PER_THREAD));
    run_in_chunks(M, ROWS_PER_CHUNK, static_cast<int>(workers),
                  [&](std::size_t first, std::size_t last) { run_rows(b, first, last, out1, out2); });
}

}  // namespace velmoran
