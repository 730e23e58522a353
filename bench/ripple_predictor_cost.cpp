// The cost of a case with a published wave-ripple predictor against the same
// case with the model's own: run_case on waves alone and on waves with a
// current over fine sand (active, wave-dominated ripples), alternating,
// best of several rounds, as the ratio of the two within one run. Target:
// at most 1.05 for every predictor.
//
//   velmoran_ripple_predictor_cost [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/timing.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;
using velmoran::bench::nanoseconds_each;

namespace {

constexpr double TARGET = 1.05;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc == 2 ? std::atoi(argv[1]) : 16;
    struct Flow {
        const char* name;
        double IN1[IN1_SIZE];
    };
    // 1.5 m waves of 8 s at 10 m over 0.2 mm sand; with a weak current
    // across them (wave-dominated equilibrium ripples).
    const Flow flows[] = {
        {"waves alone", {1, 10, 0, 1, 0, 1.5, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10}},
        {"waves, current", {1, 10, 0.03, 1, 0, 0.42, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10}},
    };
    double CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
    CaseOutputs out{};
    volatile double sink = 0.0;
    bool met = true;
    std::printf("%-16s %-20s %10s %10s %6s\n", "flow", "predictor", "own ns", "chosen ns", "ratio");
    for (const Flow& flow : flows) {
        const CaseInputs own = decode_case_inputs(flow.IN1);
        for (int p = 1; p < RIPPLE_PREDICTOR_COUNT; ++p) {
            CaseInputs chosen = own;
            chosen.ripple_predictor = p;
            auto run = [&](const CaseInputs& in) {
                run_case(in, CONC, BEDCHA, IN2, out, nullptr);
                sink = sink + out.OUT1[out1::ripple_length];
            };
            const int n = 20000;
            double best_own = 1e300, best_chosen = 1e300;
            for (int r = 0; r < rounds; ++r) {
                best_own = std::min(best_own, nanoseconds_each(n, [&] { run(own); }));
                best_chosen = std::min(best_chosen, nanoseconds_each(n, [&] { run(chosen); }));
            }
            const double ratio = best_chosen / best_own;
            met = met && ratio <= TARGET;
            std::printf("%-16s %-20s %10.0f %10.0f %6.3f%s\n", flow.name, RIPPLE_PREDICTOR_NAMES[p],
                        best_own, best_chosen, ratio, ratio <= TARGET ? "" : "  above the target");
        }
    }
    std::printf("target: at most %.2f x the model's own: %s\n", TARGET, met ? "met" : "NOT met");
    return 0;
}
