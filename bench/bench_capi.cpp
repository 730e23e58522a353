// velmoran_run_cases against run_cases of the typed call path on the same
// rows and threads, both into fresh result arrays: the C library's cost over
// the path it stands on. The two alternate in each round (which goes first
// too), so that the machine's load falls on both alike; the median of the
// rounds' ratios is the figure (the target is within 2 %).
// Usage: velmoran_bench_capi [ROWS [ROUNDS]] (10^6 rows, 5 rounds).
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <random>
#include <vector>

#include <memory>

#include "callpath/cases.hpp"
#include "callpath/threads.hpp"
#include "velmoran.h"

using namespace velmoran;

namespace {

// Random sand rows: every formula, current alone, waves alone and both, mud
// to gravel, in 1 to 100 m of water.
std::vector<double> random_rows(std::size_t n) {
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> m(n * 15, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        const int regime = static_cast<int>(gen() % 3);
        m[r] = 1 + static_cast<double>(gen() % 5);
        m[r + n] = std::pow(10.0, 2 * u(gen));
        m[r + 2 * n] = regime != 1 ? 0.02 + 1.48 * u(gen) : 0.0;
        m[r + 3 * n] = 1;
        m[r + 4 * n] = 360 * u(gen);
        m[r + 5 * n] = regime != 0 ? 0.2 + 4.8 * u(gen) : 0.0;
        m[r + 6 * n] = regime != 0 ? 3 + 13 * u(gen) : 0.0;
        m[r + 7 * n] = 360 * u(gen);
        m[r + 8 * n] = std::pow(10.0, -5.3 + 3.8 * u(gen));
        m[r + 12 * n] = 2650;
        m[r + 13 * n] = 35;
        m[r + 14 * n] = 10;
    }
    return m;
}

struct Time {
    double wall, cpu;  // s; cpu: of every thread of the process
};

template <class F>
Time seconds(F f) {
    const auto t = std::chrono::steady_clock::now();
    const std::clock_t c = std::clock();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(),
            static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<double> in1 = random_rows(n);
    for (int threads : {1, available_cpu_count()}) {
        std::vector<double> typed_wall, library_wall, wall_ratio, cpu_ratio;
        // Fresh arrays each run: the first touch of their pages is part of
        // either call's cost.
        auto run_typed = [&] {
            std::unique_ptr<double[]> out1(new double[n * 16]), out2(new double[n * 26]);
            InputColumns in;
            in.count = n;
            for (int c = 0; c < 15; ++c) in.inputs[c] = InputColumn{in1.data() + n * c, 1, 0};
            ResultColumns out;
            for (int c = 0; c < 16; ++c) out.outputs[c] = out1.get() + n * c;
            for (int c = 0; c < 26; ++c) out.outputs[16 + c] = out2.get() + n * c;
            if (run_cases(in, out, threads)) std::abort();
        };
        auto run_library = [&] {
            std::unique_ptr<double[]> out1(new double[n * 16]), out2(new double[n * 26]);
            char message[256];
            if (velmoran_run_cases(n, in1.data(), out1.get(), out2.get(), threads, message,
                                   sizeof message) != 0)
                std::abort();
        };
        for (int k = 0; k < rounds; ++k) {
            Time typed, library;
            if (k % 2 == 0) typed = seconds(run_typed);
            library = seconds(run_library);
            if (k % 2 == 1) typed = seconds(run_typed);
            typed_wall.push_back(typed.wall);
            library_wall.push_back(library.wall);
            wall_ratio.push_back(library.wall / typed.wall);
            cpu_ratio.push_back(library.cpu / typed.cpu);
        }
        std::printf("%zu rows, %2d threads, median of %d rounds: run_cases %.3f s, "
                    "velmoran_run_cases %.3f s, ratio %.4f (CPU %.4f); ratios",
                    n, threads, rounds, median(typed_wall), median(library_wall),
                    median(wall_ratio), median(cpu_ratio));
        for (double r : wall_ratio) std::printf(" %.3f", r);
        std::printf("\n");
    }
}
