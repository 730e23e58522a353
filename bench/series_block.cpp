// The core-only work of the mud time-series benchmark: the steps of a block
// of sites of the benchmark's series, on one thread, with no host. Run as
// many separate processes side by side, it measures what the machine itself
// allows for that work (the ceiling of the threads' speed-up).
// Usage: velmoran_series_block STEPS SITES FIRST LAST
//   runs sites FIRST to LAST - 1 (0-based) of SITES and prints the seconds.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "protocol/mud_series.hpp"

using namespace velmoran;

namespace {

// Step s of site n, as bench_steps.m writes it: a semidiurnal tide of 15
// minute steps in 10 m of water; even sites under an imposed stress
// (IOPT1 = 10), odd sites under a current and waves (IOPT1 = 7). Amplitude
// and phase change from site to site.
void series_row(std::size_t s, std::size_t n, double row[IN1_SIZE]) {
    const double dt = 900, tide = 12.42 * 3600;
    const double amplitude = 0.15 + 0.4 * static_cast<double>(n % 7) / 6;
    const double phase = 2 * M_PI * (static_cast<double>(s + 1) * dt / tide) + 0.1 * static_cast<double>(n);
    const double c = std::cos(phase);
    const bool imposed = n % 2 == 0;
    const double values[IN1_SIZE] = {imposed ? 10.0 : 7.0, 10, imposed ? amplitude * c * c : 2 * amplitude * std::fabs(c),
                                     1, 0, imposed ? 0.0 : 1.0, 8, 0, 3e-5, 0, 0, 0, 2650, 35, 12, dt, 0};
    for (int k = 0; k < IN1_SIZE; ++k) row[k] = values[k];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s STEPS SITES FIRST LAST\n", argv[0]);
        return 2;
    }
    const std::size_t S = std::strtoul(argv[1], nullptr, 10), first = std::strtoul(argv[3], nullptr, 10),
                      last = std::strtoul(argv[4], nullptr, 10);
    const std::size_t N = last - first;
    std::vector<double> in1(S * IN1_SIZE * N);
    for (std::size_t n = 0; n < N; ++n)
        for (std::size_t s = 0; s < S; ++s) {
            double row[IN1_SIZE];
            series_row(s, first + n, row);
            for (int k = 0; k < IN1_SIZE; ++k) in1[s + S * k + S * IN1_SIZE * n] = row[k];
        }
    std::vector<double> conc(CLASS_COUNT, 0.0);
    for (int k = 7; k < 12; ++k) conc[k] = 0.01;
    const double bed[] = {0, 0.005, 0.02, 0.05, 0.2, 0.15, 0.25, 0.4, 0.8, 2, 80, 150, 250, 350, 450};
    std::vector<double> in2(IN2_SIZE, -999.0);
    in2[0] = 1;
    in2[29] = 1;
    const ArgumentArray inputs[4] = {{true, S, IN1_SIZE, in1.data(), false, false, N, N > 1 ? 3 : 2},
                                     {true, 1, CLASS_COUNT, conc.data()},
                                     {true, 5, 3, bed},
                                     {true, 1, IN2_SIZE, in2.data()}};
    const auto t0 = std::chrono::steady_clock::now();
    HeldSeriesOutputs out;
    const CallResult r = call_mud_series(4, 4, inputs, out, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.error) {
        std::fprintf(stderr, "%s\n", r.error->text);
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}
