/*
 * Checks run_matrix_cases by comparing raw bytes: against itself for several thread counts and,
 * for sampled rows, against run_case on the same row. A seeded random matrix feeds both, passed
 * through check_call_arguments, which fills the buffers the runner reads. Two more tests cover how
 * the thread count is chosen, from VELMORAN_THREADS and from the CPU affinity mask; they change
 * the environment or the mask and put it back or clear it at the end.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "protocol/matrix_runner.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;

namespace {

// A matrix of random non-cohesive rows over every regime: options 0 to 6,
// 8, 9 and beyond, currents on or off, waves on or off, mud and sand.
std::vector<double> random_matrix(std::size_t M, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The draw below takes gen() % 12, so the modulus has to follow this list's length. Options 7
    // and 10, which the mud tests use, are absent.
    const double options[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, -1, 2.9};
    std::vector<double> m(M * 15);
    for (std::size_t r = 0; r < M; ++r) {
        const double row[15] = {
            options[gen() % 12],
            0.5 + 40 * u(gen),
            (gen() % 4 == 0) ? 0.0 : 1.2 * u(gen),
            0.2 + 2 * u(gen),
            360 * u(gen),
            (gen() % 4 == 0) ? 0.0 : 4 * u(gen),
            (gen() % 5 == 0) ? 0.0 : 2 + 14 * u(gen),
            360 * u(gen),
            (gen() % 3 == 0) ? 3e-5 : 6e-5 + 0.003 * u(gen),
            (gen() % 2) ? 0.0 : 0.02 * u(gen),
            0.15,
            10 * u(gen) - 5,
            2650,
            35 * u(gen),
            25 * u(gen)};
        // Column-major: with M = 3001, row 2 of column 1 lands at 2 + 3001 = 3003. The runner's
        // outputs are indexed the same way.
        for (int c = 0; c < 15; ++c) m[r + M * c] = row[c];
    }
    return m;
}

std::vector<double> run_with(const std::vector<double>& m, std::size_t M, int threads,
                             std::vector<double>& out2) {
    const ArgumentArray in[1] = {{true, M, 15, m.data()}};
    CallBuffers b;
    // EXPECT rather than ASSERT: the fatal macros return void and do not compile in a function
    // that returns a value.
    EXPECT_EQ(check_call_arguments(2, 1, in, b), nullptr);
    std::vector<double> out1(M * OUT1_SIZE, -1.0);
    out2.assign(M * OUT2_SIZE, -1.0);
    run_matrix_cases(b, out1.data(), out2.data(), threads);
    return out1;
}

}  // namespace

TEST(MatrixRunner, BitIdenticalForEveryThreadCount) {
    // 3001 divides evenly by none of the thread counts below: 8 threads leave 1 row over, 64 leave
    // 57.
    const std::size_t M = 3001;
    const std::vector<double> m = random_matrix(M, 7);
    std::vector<double> ref2, got2;
    const std::vector<double> ref1 = run_with(m, M, 1, ref2);
    for (int threads : {2, 3, 8, 64}) {
        const std::vector<double> got1 = run_with(m, M, threads, got2);
        // Bytes are compared because == would reject equal NaNs and accept 0.0 against -0.0.
        EXPECT_EQ(std::memcmp(ref1.data(), got1.data(), ref1.size() * sizeof(double)), 0) << threads;
        EXPECT_EQ(std::memcmp(ref2.data(), got2.data(), ref2.size() * sizeof(double)), 0) << threads;
    }
}

TEST(MatrixRunner, RowsMatchSingleCases) {
    const std::size_t M = 600;
    const std::vector<double> m = random_matrix(M, 11);
    std::vector<double> out2;
    const std::vector<double> out1 = run_with(m, M, 4, out2);
    for (std::size_t r = 0; r < M; r += 37) {
        // Zeroed first, since a matrix row fills only 15 elements of IN1 and gives no CONC, BEDCHA
        // or IN2.
        double IN1[IN1_SIZE] = {}, CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
        for (int c = 0; c < 15; ++c) IN1[c] = m[r + M * c];
        CaseOutputs out;
        run_case(IN1, CONC, BEDCHA, IN2, out, nullptr);
        for (int c = 0; c < OUT1_SIZE; ++c)
            EXPECT_EQ(std::memcmp(&out.OUT1[c], &out1[r + M * c], sizeof(double)), 0) << r << " " << c;
        for (int c = 0; c < OUT2_SIZE; ++c)
            EXPECT_EQ(std::memcmp(&out.OUT2[c], &out2[r + M * c], sizeof(double)), 0) << r << " " << c;
    }
}

TEST(MatrixRunner, ThreadCountFromEnvironment) {
    struct Row {
        const char* value;
        int want;  // 0: the default, the CPUs the process may run on
        bool ignored;
    };
    // Accepted are whole numbers from 1 to 1024, with blanks around them or leading zeros; a sign,
    // fraction, exponent or suffix makes the setting ignored. The last entry is too large for 64
    // bits.
    const Row rows[] = {{"1", 1, false},    {"6", 6, false},     {"1024", 1024, false},
                        {" 8 ", 8, false},  {"007", 7, false},   {"", 0, false},
                        {"0", 0, true},     {"-1", 0, true},     {"-3", 0, true},
                        {"abc", 0, true},   {"2.5", 0, true},    {"4x", 0, true},
                        {"1025", 0, true},  {"+4", 0, true},     {"1e3", 0, true},
                        {" ", 0, true},     {"99999999999999999999", 0, true}};
    // Cleared first, so that a value inherited from the shell cannot pass for the fallback.
    unsetenv("VELMORAN_THREADS");
    const ThreadChoice fallback = requested_thread_count();
    EXPECT_EQ(fallback.count, available_cpu_count());
    EXPECT_FALSE(fallback.setting_ignored);
    for (const Row& r : rows) {
        setenv("VELMORAN_THREADS", r.value, 1);
        const ThreadChoice got = requested_thread_count();
        EXPECT_EQ(got.count, r.want ? r.want : fallback.count) << '"' << r.value << '"';
        EXPECT_EQ(got.setting_ignored, r.ignored) << '"' << r.value << '"';
    }
    unsetenv("VELMORAN_THREADS");
}

TEST(MatrixRunner, DefaultThreadCountFollowsTheAffinityMask) {
    // Restricted to two CPUs, the process counts two, whatever the machine has.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (CPU_COUNT(&saved) < 2) GTEST_SKIP() << "fewer than 2 CPUs available";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &saved)) CPU_SET(cpu, &two), ++taken;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    // Held until the mask is restored, so that no check stands between the two mask changes.
    const int counted = available_cpu_count();
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(available_cpu_count(), std::min(CPU_COUNT(&saved), MAX_THREADS));
}
