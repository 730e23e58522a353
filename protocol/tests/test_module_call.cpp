/*
 * Exercises call_module as a front end would, with arrays described by ArgumentArray and results
 * received through an OutputStore. HeldOutputs keeps the results; PoisonedOutputs wraps it and
 * fills fresh numeric storage with a marker, so that unwritten elements can be counted. The tests
 * fix the shapes of the outputs, bit equality with run_case and across thread counts, the result
 * of unusable mud forcing, and that a failed call makes no output. The last one covers the thread
 * setting, which is read from the environment and yields a warning, not an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/case_driver.hpp"
#include "protocol/module_call.hpp"

using namespace velmoran;

namespace {

// SHELF has the 15 values of a matrix row, MUD the 17 of a mud case, where element 15 is the time
// step.
const std::vector<double> SHELF = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
const std::vector<double> MUD = {7, 10, 0.3, 1, 0, 1, 8, 0, 3e-5, 0, 0, 0, 2650, 35, 10, 600, 0};

// Hands out storage filled with a bit pattern that no computation makes, so
// that an element the call leaves unwritten shows.
constexpr std::uint64_t UNWRITTEN = 0x7ff4dead0000beefULL;

class PoisonedOutputs final : public OutputStore {
public:
    double* make_matrix(int position, std::size_t rows, std::size_t cols) override {
        // v names the vector and not its buffer, so it may be bound before held.make_matrix sizes
        // it; data() is taken last.
        std::vector<double>& v = held.arrays[position].values;
        held.make_matrix(position, rows, cols);
        // Copied as bytes because the marker is a NaN: it equals nothing under ==, so unwritten()
        // must find it by its exact bits.
        for (double& x : v) std::memcpy(&x, &UNWRITTEN, sizeof x);
        return v.data();
    }
    void make_text(int position, int count, const char* const* lines) override {
        held.make_text(position, count, lines);
    }
    std::size_t unwritten() const {
        std::size_t n = 0;
        for (const HeldOutputs::Array& a : held.arrays)
            for (double x : a.values) n += std::memcmp(&x, &UNWRITTEN, sizeof x) == 0;
        return n;
    }
    HeldOutputs held;
};

int made(const HeldOutputs& out) {
    int n = 0;
    for (const HeldOutputs::Array& a : out.arrays) n += a.made;
    return n;
}

bool same_bits(const double* a, const double* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(double)) == 0;
}

}  // namespace

TEST(ModuleCall, ShapesOfEveryOutputCount) {
    const std::vector<double> conc(21, 0.01), bed = {0, 0.05, 0.2, 0.6, 150, 300};
    const ArgumentArray in[3] = {{true, 1, 17, MUD.data()}, {true, 21, 1, conc.data()},
                                 {true, 2, 3, bed.data()}};
    // Rows and columns by output position; position 4 is the text, 7 lines of 80 characters.
    const std::size_t shapes[7][2] = {{1, 16}, {1, 26}, {1, 5}, {12, 3}, {7, 80}, {1, 21}, {20, 3}};
    for (int nlhs = 0; nlhs <= 7; ++nlhs) {
        PoisonedOutputs out;
        ASSERT_EQ(call_module(nlhs, 3, in, out).error, nullptr);
        // No requested output still makes one, so nlhs of 0 and 1 behave alike.
        EXPECT_EQ(made(out.held), nlhs > 1 ? nlhs : 1) << nlhs;
        EXPECT_EQ(out.unwritten(), 0u) << nlhs;
        for (int k = 0; k < made(out.held); ++k) {
            const HeldOutputs::Array& a = out.held.arrays[k];
            EXPECT_EQ(a.text, k == 4) << k;
            EXPECT_EQ(a.rows, shapes[k][0]) << k;
            EXPECT_EQ(a.cols, shapes[k][1]) << k;
        }
    }
    // Without inputs the call answers with its version text alone, although three outputs are
    // requested.
    HeldOutputs v;
    ASSERT_EQ(call_module(3, 0, nullptr, v).error, nullptr);
    EXPECT_EQ(made(v), 1);
    ASSERT_EQ(v.arrays[0].lines.size(), 1u);
    EXPECT_EQ(v.arrays[0].lines[0], "version 0.91");
}

TEST(ModuleCall, OneCaseIsTheDriversCaseAndTheCallersArraysStay) {
    // A mud step that erodes and deposits: the outputs are run_case's to the
    // bit, CONC and BEDCHA come back changed, the caller's copies do not.
    std::vector<double> conc(21, 0.0), bed = {0, 0.05, 0.2, 0.6, 150, 300};
    conc[7] = 0.05;
    std::vector<double> in1 = MUD;
    in1[2] = 0.8;
    // Copied after the edits above, so these are the values the call receives.
    const std::vector<double> conc0 = conc, bed0 = bed, in10 = in1;
    const ArgumentArray in[3] = {{true, 1, 17, in1.data()}, {true, 1, 21, conc.data()},
                                 {true, 2, 3, bed.data()}};
    HeldOutputs out;
    ASSERT_EQ(call_module(7, 3, in, out).error, nullptr);
    EXPECT_EQ(conc, conc0);
    EXPECT_EQ(bed, bed0);
    EXPECT_EQ(in1, in10);

    // IN2 stays zero, in place of the fourth input that the call above does not pass.
    double IN1[IN1_SIZE], CONC[CLASS_COUNT], BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
    std::memcpy(IN1, in1.data(), sizeof IN1);
    std::memcpy(CONC, conc.data(), sizeof CONC);
    // The two-row bed is spread over the column length BED_ROWS: with 20 rows, bed[5] = 300, row 1
    // of column 2, goes to BEDCHA[41].
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) BEDCHA[r + BED_ROWS * c] = bed[r + 2 * c];
    CaseOutputs o;
    DescriptionText text;
    run_case(IN1, CONC, BEDCHA, IN2, o, &text);
    EXPECT_TRUE(same_bits(out.arrays[0].values.data(), o.OUT1, OUT1_SIZE));
    EXPECT_TRUE(same_bits(out.arrays[1].values.data(), o.OUT2, OUT2_SIZE));
    EXPECT_TRUE(same_bits(out.arrays[2].values.data(), o.OUT3, OUT3_SIZE));
    EXPECT_TRUE(same_bits(out.arrays[3].values.data(), o.OUT4, OUT4_SIZE));
    // The lines are taken at full width, so padding is compared too.
    for (int i = 0; i < TEXT_LINES; ++i)
        EXPECT_EQ(out.arrays[4].lines[i], std::string(text.lines[i], TEXT_WIDTH)) << i;
    // run_case updates CONC and BEDCHA in place, so they now hold the state after the step.
    EXPECT_TRUE(same_bits(out.arrays[5].values.data(), CONC, CLASS_COUNT));
    EXPECT_TRUE(same_bits(out.arrays[6].values.data(), BEDCHA, BED_SIZE));
    EXPECT_NE(out.arrays[5].values, conc0);  // the step did change the mud
}

// A negative imposed stress or a NaN time step: the step's outputs NaN,
// CONC and BEDCHA returned as given (the input rule of a missing value).
TEST(ModuleCall, AnUnusableMudForcingIsTheStepsNaN) {
    std::vector<double> conc(21, 0.05), bed = {0, 0.05, 0.2, 0.6, 150, 300};
    for (const auto& [element, value] : {std::pair<int, double>{2, -0.1}, {15, NAN}, {15, -600}}) {
        std::vector<double> in1 = MUD;
        // Option 10 reads element 2 as an imposed stress, which the first entry makes negative.
        in1[0] = 10;
        in1[element] = value;
        const ArgumentArray in[3] = {{true, 1, 17, in1.data()}, {true, 1, 21, conc.data()},
                                     {true, 2, 3, bed.data()}};
        HeldOutputs out;
        ASSERT_EQ(call_module(7, 3, in, out).error, nullptr);
        for (double v : out.arrays[2].values) EXPECT_TRUE(std::isnan(v)) << element;
        EXPECT_TRUE(std::isnan(out.arrays[0].values[13]));  // the suspended load
        EXPECT_EQ(out.arrays[5].values, conc);
        EXPECT_EQ(std::vector<double>(out.arrays[6].values.begin(), out.arrays[6].values.begin() + 2),
                  std::vector<double>(bed.begin(), bed.begin() + 2));
        // Column-major with 20 rows: index 20 is row 0 of column 1, index 41 row 1 of column 2.
        EXPECT_EQ(out.arrays[6].values[20], 0.2);
        EXPECT_EQ(out.arrays[6].values[41], 300);
    }
}

TEST(ModuleCall, AFailedCallMakesNothing) {
    std::vector<double> conc(21, 0.0), bed = {0, 0.05, 0.2, 0.6, 150, 300};
    std::vector<double> in1 = MUD;
    conc[4] = -1;
    const ArgumentArray in[3] = {{true, 1, 17, in1.data()}, {true, 1, 21, conc.data()},
                                 {true, 2, 3, bed.data()}};
    HeldOutputs out;
    const CallResult r = call_module(7, 3, in, out);
    ASSERT_NE(r.error, nullptr);
    EXPECT_STREQ(r.error->identifier, "velmoran07m:CONCvalues");
    EXPECT_EQ(made(out), 0);
    // A matrix with a mud row in its last row: nothing either.
    std::vector<double> m(4 * 15);
    for (int c = 0; c < 15; ++c)
        for (int r2 = 0; r2 < 4; ++r2) m[r2 + 4 * c] = SHELF[c];
    // Row 3 of column 0, the option of the last row: the rows before it are valid, so outputs made
    // before the whole matrix is checked would show.
    m[3] = 7;
    const ArgumentArray mi[1] = {{true, 4, 15, m.data()}};
    EXPECT_STREQ(call_module(2, 1, mi, out).error->identifier, "velmoran07m:cohesiveMatrix");
    EXPECT_EQ(made(out), 0);
}

TEST(ModuleCall, MatrixOutputsWrittenWholeForEveryThreadCount) {
    const std::size_t M = 1500;
    std::vector<double> m(M * 15);
    // Factors run from 1 to 1.096 and repeat after 97 rows, so neighbouring rows differ and a row
    // swapped with its neighbour would show.
    for (int c = 0; c < 15; ++c)
        for (std::size_t r = 0; r < M; ++r) m[r + M * c] = SHELF[c] * (1.0 + 1e-3 * (r % 97));
    const ArgumentArray in[1] = {{true, M, 15, m.data()}};
    PoisonedOutputs ref;
    ASSERT_EQ(call_module(2, 1, in, ref, 1).error, nullptr);
    EXPECT_EQ(ref.unwritten(), 0u);
    for (int threads : {2, 5, 16}) {
        PoisonedOutputs out;
        ASSERT_EQ(call_module(2, 1, in, out, threads).error, nullptr);
        EXPECT_EQ(out.unwritten(), 0u) << threads;
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(same_bits(out.held.arrays[k].values.data(), ref.held.arrays[k].values.data(),
                                  ref.held.arrays[k].values.size()))
                << threads;
    }
    PoisonedOutputs one;
    ASSERT_EQ(call_module(0, 1, in, one, 3).error, nullptr);
    EXPECT_EQ(made(one.held), 1);
    EXPECT_EQ(one.unwritten(), 0u);
}

TEST(ModuleCall, UnusableThreadSettingWarnsOnceAndRunsAnyway) {
    std::vector<double> m(3 * 15);
    for (int c = 0; c < 15; ++c)
        for (int r = 0; r < 3; ++r) m[r + 3 * c] = SHELF[c];
    const ArgumentArray matrix[1] = {{true, 3, 15, m.data()}};
    const ArgumentArray single[1] = {{true, 1, 15, SHELF.data()}};
    HeldOutputs out;
    // Not a whole number, so the setting is dropped with a warning while the matrix still runs.
    setenv("VELMORAN_THREADS", "2.5", 1);
    CallResult r = call_module(2, 1, matrix, out);
    ASSERT_EQ(r.error, nullptr);
    ASSERT_NE(r.warning, nullptr);
    EXPECT_STREQ(r.warning->identifier, "velmoran07m:threads");
    EXPECT_EQ(made(out), 2);
    // A single case has no threads to count; a thread count given by the
    // front end does not read the setting.
    EXPECT_EQ(call_module(2, 1, single, out).warning, nullptr);
    EXPECT_EQ(call_module(2, 1, matrix, out, 1).warning, nullptr);
    setenv("VELMORAN_THREADS", "3", 1);
    EXPECT_EQ(call_module(2, 1, matrix, out).warning, nullptr);
    // Unset both to test the default and to leave nothing for later tests in this process.
    unsetenv("VELMORAN_THREADS");
    EXPECT_EQ(call_module(2, 1, matrix, out).warning, nullptr);
}
