// A case against its own math-library calls: run_case on the benchmark cases
// beside a replay of exactly the library calls each makes (the trace of
// velmoran_library_call_trace), alternating, best of several rounds, as the
// ratio of the two within one run. What the ratio shows above 1 is the
// core's own arithmetic and bookkeeping.
//
//   velmoran_library_calls TRACE_FILE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/timing.hpp"
#include "bench/bench_case_inputs.hpp"
#include "bench/library_calls.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;
using namespace velmoran::bench;

namespace {

volatile double sink = 0.0;

Regime regime_named(const std::string& name) {
    for (int r = 0; r < 5; ++r)
        if (name == REGIME_NAMES[r]) return static_cast<Regime>(r);
    std::fprintf(stderr, "unknown regime %s\n", name.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s TRACE_FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 8;
    std::FILE* f = std::fopen(argv[1], "r");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%-14s %6s %12s %12s %6s  calls by function\n", "case", "calls", "run_case ns",
                "library ns", "ratio");
    std::string name;
    std::vector<LibraryCall> calls;
    while (read_trace(f, name, calls)) {
        double IN1[IN1_SIZE], CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
        fill_case(IN1, 1, regime_named(name));
        CaseOutputs out;
        const auto one_case = [&] {
            run_case(IN1, CONC, BEDCHA, IN2, out, nullptr);
            sink = out.OUT1[0];
        };
        const GroupedCalls grouped = group_library_calls(calls);
        const auto one_replay = [&] { sink = replay_library_calls(grouped); };
        // About 20 ms a measurement.
        const double guess = std::max(1.0, nanoseconds_each(200, one_case));
        const int n = std::max(100, static_cast<int>(2e7 / guess));
        double best_case = 1e300, best_library = 1e300;
        for (int r = 0; r < rounds; ++r) {
            best_case = std::min(best_case, nanoseconds_each(n, one_case));
            best_library = std::min(best_library, nanoseconds_each(n, one_replay));
        }
        std::map<std::string, int> by_function;
        for (const LibraryCall& c : calls)
            ++by_function[LIBRARY_FUNCTION_NAMES[static_cast<int>(c.function)]];
        std::printf("%-14s %6zu %12.0f %12.0f %6.2f ", name.c_str(), calls.size(), best_case,
                    best_library, best_case / best_library);
        for (const auto& [function, count] : by_function) std::printf(" %s %d", function.c_str(), count);
        std::printf("\n");
    }
    std::fclose(f);
    return 0;
}
