// velmoran_run_cases against the core's matrix runner on the same rows, on
// one thread and on all: the C library's cost over the runner. The two
// alternate (which goes first too), best of `repeat` each, so that the
// machine's load falls on both alike; the CPU time of the process is the
// steadier figure on a loaded machine. Usage: velmoran_bench_capi [ROWS [REPEAT]] (10^6 rows, 3).
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <random>
#include <vector>

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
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

void keep_best(Time& best, const Time& t) {
    best.wall = std::min(best.wall, t.wall);
    best.cpu = std::min(best.cpu, t.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int repeat = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::vector<double> in1 = random_rows(n);
    std::vector<double> out1(n * 16), out2(n * 26);
    // The runner as the module's matrix call runs it (the checks included).
    const ArgumentArray arg{true, n, 15, in1.data()};
    CallBuffers b;
    if (check_call_arguments(2, 1, &arg, b)) return 1;
    for (int threads : {1, available_cpu_count()}) {
        Time runner{1e300, 1e300}, library{1e300, 1e300};
        auto run_runner = [&] {
            CallBuffers c;
            check_call_arguments(2, 1, &arg, c);
            run_matrix_cases(c, out1.data(), out2.data(), threads);
        };
        auto run_library = [&] {
            char message[256];
            if (velmoran_run_cases(n, in1.data(), out1.data(), out2.data(), threads, message, sizeof message) != 0)
                std::abort();
        };
        // Which runs first alternates, so that neither gains from going second.
        for (int k = 0; k < repeat; ++k) {
            if (k % 2 == 0) keep_best(runner, seconds(run_runner));
            keep_best(library, seconds(run_library));
            if (k % 2 == 1) keep_best(runner, seconds(run_runner));
        }
        std::printf("%zu rows, %2d threads: matrix runner %.3f s (CPU %.3f s), velmoran_run_cases %.3f s "
                    "(CPU %.3f s), ratio %.4f (CPU %.4f)\n",
                    n, threads, runner.wall, runner.cpu, library.wall, library.cpu, library.wall / runner.wall,
                    library.cpu / runner.cpu);
    }
}
