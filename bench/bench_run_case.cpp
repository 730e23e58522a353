// Cost of one case by option and flow regime, of the module's call path
// around one case, and of the matrix path without the host (the rows of a
// matrix IN1, evenly and unevenly costly, on one or more threads).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_case_inputs.hpp"
#include "driver/case_driver.hpp"
#include "driver/input_check.hpp"
#include "ground/seawater.hpp"
#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/module_call.hpp"

using namespace velmoran;
using namespace velmoran::bench;

namespace {

void BM_RunCase(benchmark::State& st, int option, Regime regime, bool classify) {
    double IN1[IN1_SIZE], CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
    fill_case(IN1, option, regime);
    const double conc0[CLASS_COUNT] = {0, 0, 0, 0, 0, 0, 0.02, 0.03, 0.02};
    // Two mud layers: the surface and a firmer layer 5 cm down.
    double bed0[BED_SIZE] = {};
    bed0[1] = 0.05;
    bed0[BED_ROWS] = 0.2;
    bed0[BED_ROWS + 1] = 0.6;
    bed0[2 * BED_ROWS] = 150;
    bed0[2 * BED_ROWS + 1] = 300;
    CaseOutputs out;
    for (auto _ : st) {
        std::memcpy(CONC, conc0, sizeof CONC);
        std::memcpy(BEDCHA, bed0, sizeof BEDCHA);
        // A row of a matrix call; with `classify`, a row of the named call,
        // which also returns the bedform code.
        run_case(IN1, CONC, BEDCHA, IN2, out, nullptr, {.bedform_code = classify});
        benchmark::DoNotOptimize(out);
    }
    st.SetItemsProcessed(st.iterations());
}

void register_run_case(int option, Regime regime) {
    const std::string name =
        "run_case/IOPT1:" + std::to_string(option) + "/" + REGIME_NAMES[regime];
    benchmark::RegisterBenchmark(name.c_str(), BM_RunCase, option, regime, false);
}

const bool registered = [] {
    for (int option : {1, 2, 3, 4, 5})
        for (Regime regime : {CURRENT_SAND, WAVES_SAND, COMBINED_SAND, CURRENT_MUD, COMBINED_MUD})
            register_run_case(option, regime);
    register_run_case(7, COMBINED_MUD);
    register_run_case(7, CURRENT_MUD);
    register_run_case(10, CURRENT_MUD);
    // The cost of the bedform code: the classification without its text.
    for (Regime regime : {CURRENT_SAND, WAVES_SAND, COMBINED_SAND})
        benchmark::RegisterBenchmark(
            (std::string("run_case_with_bedform_code/IOPT1:1/") + REGIME_NAMES[regime]).c_str(),
            BM_RunCase, 1, regime, true);
    return true;
}();

// Times the matrix call of the M x 15 matrix m (column by column) on
// st.range(1) threads.
void time_matrix_call(benchmark::State& st, const std::vector<double>& m, std::size_t M) {
    const ArgumentArray in[1] = {{true, M, 15, m.data()}};
    CallBuffers b;
    if (check_call_arguments(2, 1, in, b)) st.SkipWithError("bad matrix");
    std::vector<double> out1(M * OUT1_SIZE), out2(M * OUT2_SIZE);
    const int threads = static_cast<int>(st.range(1));
    for (auto _ : st) {
        run_matrix_cases(b, out1.data(), out2.data(), threads);
        benchmark::DoNotOptimize(out1.data());
    }
    st.SetItemsProcessed(st.iterations() * static_cast<long>(M));
}

// The matrix path on one thread without the host: the core-only figure that
// the Octave benchmark compares the module call with.
void BM_MatrixCoreLoop(benchmark::State& st) {
    const std::size_t M = static_cast<std::size_t>(st.range(0));
    double row[IN1_SIZE];
    fill_case(row, 1, COMBINED_SAND);
    row[7] = 0;  // the shelf case: waves along the current
    std::vector<double> m(M * 15);
    for (int c = 0; c < 15; ++c)
        for (std::size_t r = 0; r < M; ++r) m[r + M * c] = row[c];
    time_matrix_call(st, m, M);
}
BENCHMARK(BM_MatrixCoreLoop)
    ->ArgNames({"rows", "threads"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One case through the whole call path (checks, case, seven outputs with
// the text) against run_case alone: the cost of the gateway's own work.
void BM_CallOneCase(benchmark::State& st) {
    double row[IN1_SIZE];
    fill_case(row, 1, COMBINED_SAND);
    const ArgumentArray in[1] = {{true, 1, 15, row}};
    HeldOutputs out;
    const int nlhs = static_cast<int>(st.range(0));
    for (auto _ : st) {
        call_module(nlhs, 1, in, out, 1);
        benchmark::DoNotOptimize(out.arrays[0].values.data());
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_CallOneCase)->ArgName("nlhs")->Arg(2)->Arg(7);

// Rows of uneven cost: a block of costly combined-flow rows (one eighth of
// the matrix, at its start) among cheap rows without flow. With one fixed
// block of rows per thread, the thread of the first block does most of the
// work; rows taken in chunks spread it.
void BM_MatrixUneven(benchmark::State& st) {
    const std::size_t M = static_cast<std::size_t>(st.range(0));
    double costly[IN1_SIZE], cheap[IN1_SIZE];
    fill_case(costly, 1, COMBINED_SAND);
    fill_case(cheap, 1, CURRENT_SAND);
    cheap[2] = 0;  // no current, no waves
    std::vector<double> m(M * 15);
    for (int c = 0; c < 15; ++c)
        for (std::size_t r = 0; r < M; ++r) m[r + M * c] = (r < M / 8 ? costly : cheap)[c];
    time_matrix_call(st, m, M);
}
BENCHMARK(BM_MatrixUneven)
    ->ArgNames({"rows", "threads"})
    ->Args({100000, 1})
    ->Args({100000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_MatrixCoreLoop)
    ->Name("BM_MatrixThreads")
    ->ArgNames({"rows", "threads"})
    ->Args({100000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The checks a case makes of its inputs (missing and impossible values,
// the sea water, the range flags, the two directions), per case, over 1024
// cases a pass; `checked` false runs the same loop without them, so the
// difference of the two is their cost, to compare with run_case of the
// same regime (which includes them). Every case decodes IN1 and computes
// its sea water anyway, so neither is timed.
void BM_CaseChecks(benchmark::State& st, Regime regime, bool checked) {
    constexpr int N = 1024;
    std::vector<CaseInputs> cases(N);
    std::vector<double> rho(N), mu(N);
    for (int k = 0; k < N; ++k) {
        double IN1[IN1_SIZE];
        fill_case(IN1, 1 + k % 5, regime);
        IN1[in1::water_depth] += 0.01 * k;
        IN1[in1::current_direction] = (k * 37) % 360;
        cases[k] = decode_case_inputs(IN1);
        compute_seawater_properties(IN1[in1::water_temperature], IN1[in1::salinity], rho[k], mu[k]);
    }
    for (auto _ : st) {
        std::int32_t flags = 0;
        for (int k = 0; k < N; ++k) {
            CaseInputs in = cases[k];
            if (!checked) {
                benchmark::DoNotOptimize(in);
                flags |= static_cast<std::int32_t>(in.current_direction + in.wave_direction);
                continue;
            }
            benchmark::DoNotOptimize(in);
            in.current_direction = reduce_direction(in.current_direction);
            in.wave_direction = reduce_direction(in.wave_direction);
            InputCheck check = check_case_inputs(in);
            check_sea_water(rho[k], mu[k], check);
            flags |= check.quality_flag | range_flags(in, check, 0.0) |
                     static_cast<std::int32_t>(in.current_direction + in.wave_direction);
        }
        benchmark::DoNotOptimize(flags);
    }
    st.SetItemsProcessed(st.iterations() * N);
}
BENCHMARK_CAPTURE(BM_CaseChecks, current_sand, CURRENT_SAND, true);
BENCHMARK_CAPTURE(BM_CaseChecks, current_sand_unchecked, CURRENT_SAND, false);
BENCHMARK_CAPTURE(BM_CaseChecks, combined_sand, COMBINED_SAND, true);
BENCHMARK_CAPTURE(BM_CaseChecks, combined_sand_unchecked, COMBINED_SAND, false);

BENCHMARK_MAIN();
