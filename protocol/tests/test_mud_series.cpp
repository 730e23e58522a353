/*
 * Holds call_mud_series to the result of the plain loop it stands for: at each site, one
 * call_module per step, feeding the returned CONC and BEDCHA into the next. random_series builds
 * the inputs, describe wraps them as arguments, and run_loop is the reference that the outputs are
 * compared with bit for bit. Further tests cover steps with unusable forcing, an initial state
 * shared by the sites, the shape messages, and failures, where the reported site and step count
 * too. PoisonedSeriesOutputs marks fresh storage and records whether the engine dropped its
 * arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/module_call.hpp"
#include "protocol/mud_series.hpp"

using namespace velmoran;

namespace {

// A series of N sites of S steps: IN1 S x 17 x N, CONC0 N x 21, BEDCHA0
// R x 3 x N, IN2 1 x 30, with random beds, suspensions and forcings of both
// mud options (mixed within a site), with and without waves, current, ULVA,
// drag reduction and consolidation.
struct Series {
    std::size_t S, N, R;
    std::vector<double> in1, conc, bed, in2;
};

Series random_series(std::size_t S, std::size_t N, unsigned seed, bool compact) {
    // The order of the draws is part of the data: braced lists evaluate left to right, so one seed
    // gives one series, and a draw added anywhere changes what follows.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Series x{S, N, 6, {}, {}, {}, {}};
    x.in1.assign(S * 17 * N, 0.0);
    x.conc.assign(N * 21, 0.0);
    x.bed.assign(x.R * 3 * N, 0.0);
    for (std::size_t n = 0; n < N; ++n) {
        const double depth = 0.5 + 20 * u(gen);
        const double grain = gen() % 2 ? 3e-5 : 2e-4;
        for (std::size_t s = 0; s < S; ++s) {
            const bool imposed = gen() % 2;
            // Column 2 changes meaning with the option: for 10 it is an imposed stress, drawn as a
            // product of two uniforms to favour small values.
            const double row[17] = {imposed ? 10.0 : 7.6,
                                    depth,
                                    imposed ? 0.8 * u(gen) * u(gen) : 0.8 * u(gen),
                                    0.5 + u(gen),
                                    360 * u(gen),
                                    gen() % 3 ? 0.0 : 2 * u(gen),
                                    2 + 10 * u(gen),
                                    360 * u(gen),
                                    grain,
                                    0,
                                    0,
                                    0,
                                    2650,
                                    35 * u(gen),
                                    25 * u(gen),
                                    60 + 3600 * u(gen),
                                    gen() % 4 ? 0.0 : u(gen)};
            // Step runs fastest, then column, then site: with S = 10, step 5 of column 2 at site 2
            // is at 5 + 20 + 340 = 365.
            for (int c = 0; c < 17; ++c) x.in1[s + S * c + S * 17 * n] = row[c];
        }
        // About one site in four starts with clear water; elsewhere about two classes in three are
        // zero.
        if (gen() % 4)
            for (int k = 0; k < 21; ++k) x.conc[n + N * k] = gen() % 3 ? 0.0 : 0.05 * u(gen);
        // Between 1 and 6 layers; the rows after them stay zero. Tops start at 0 and rise by at
        // least 0.001 per layer, since a first top away from 0 is refused as an incorrect bed.
        const std::size_t layers = 1 + gen() % x.R;
        double top = 0, stress = 0.05;
        for (std::size_t r = 0; r < layers; ++r) {
            double* page = &x.bed[x.R * 3 * n];
            page[r] = top;
            page[r + x.R] = stress;
            page[r + 2 * x.R] = 80 + 500 * u(gen);
            top += 0.001 + 0.05 * u(gen);
            stress += 0.4 * u(gen);
        }
    }
    x.in2.assign(30, -999.0);
    x.in2[0] = 1;
    x.in2[29] = compact ? 1 : 0;  // DOCOMPACT
    return x;
}

struct Arrays {
    ArgumentArray a[4];
};

// The descriptors point into x and copy no data, so x has to outlive them and its vectors must not
// be resized in between.
Arrays describe(const Series& x) {
    Arrays d;
    // For a single site the array is described with 2 dimensions and a page count of 1; otherwise
    // with 3.
    d.a[0] = ArgumentArray{true, x.S, 17, x.in1.data(), false, false, x.N, x.N > 1 ? 3 : 2};
    d.a[1] = ArgumentArray{true, x.N, 21, x.conc.data()};
    d.a[2] = ArgumentArray{true, x.R, 3, x.bed.data(), false, false, x.N, x.N > 1 ? 3 : 2};
    d.a[3] = ArgumentArray{true, 1, 30, x.in2.data()};
    return d;
}

// The loop of single calls of the module that the series stands for: its
// outputs, or where and how it failed.
struct LoopResult {
    std::vector<double> out3, out1, conc, bed;
    const CallMessage* error = nullptr;
    // Counted from 1; both stay 0 when the loop does not fail.
    std::size_t site = 0, step = 0;
};

// Calls the module once per step with all seven outputs, because the state to carry on comes back
// in positions 5 and 6. It stops at the first error in site order, then step order, which fixes
// the failure the series has to report.
LoopResult run_loop(const Series& x, int nrhs) {
    LoopResult r;
    r.out3.assign(x.S * 5 * x.N, 0.0);
    r.out1.assign(x.S * 16 * x.N, 0.0);
    r.conc.assign(x.N * 21, 0.0);
    r.bed.assign(60 * x.N, 0.0);
    for (std::size_t n = 0; n < x.N; ++n) {
        std::vector<double> conc(21), bed(x.bed.begin() + x.R * 3 * n,
                                          x.bed.begin() + x.R * 3 * (n + 1));
        // A site is a row of the N x 21 matrix, so its classes lie N elements apart.
        for (int k = 0; k < 21; ++k) conc[k] = x.conc[n + x.N * k];
        // The first step takes the bed as given, R rows long; after it the module's own 20-row bed
        // is fed back, hence the change at the end of the step.
        std::size_t bed_rows = x.R;
        for (std::size_t s = 0; s < x.S; ++s) {
            double row[17];
            for (int c = 0; c < 17; ++c) row[c] = x.in1[s + x.S * c + x.S * 17 * n];
            const ArgumentArray in[4] = {{true, 1, 17, row},
                                         {true, 1, 21, conc.data()},
                                         {true, bed_rows, 3, bed.data()},
                                         {true, 1, 30, x.in2.data()}};
            HeldOutputs out;
            // With nrhs of 3 the fourth descriptor is not counted as an input, which gives the run
            // without IN2.
            const CallResult c = call_module(7, nrhs, in, out, 1);
            if (c.error) {
                r.error = c.error;
                r.site = n + 1;
                r.step = s + 1;
                return r;
            }
            for (int k = 0; k < 5; ++k) r.out3[s + x.S * k + x.S * 5 * n] = out.arrays[2].values[k];
            for (int k = 0; k < 16; ++k) r.out1[s + x.S * k + x.S * 16 * n] = out.arrays[0].values[k];
            conc = out.arrays[5].values;
            bed = out.arrays[6].values;
            bed_rows = 20;
        }
        // The state after the last step is what the series returns, N x 21 and 20 x 3 x N, with no
        // history of the steps between.
        for (int k = 0; k < 21; ++k) r.conc[n + x.N * k] = conc[k];
        std::memcpy(&r.bed[60 * n], bed.data(), 60 * sizeof(double));
    }
    return r;
}

// Storage filled with a bit pattern no computation makes, so that an element
// the engine leaves unwritten shows.
constexpr std::uint64_t UNWRITTEN = 0x7ff4dead0000beefULL;

class PoisonedSeriesOutputs final : public SeriesOutputStore {
public:
    double* make_array(int position, std::size_t d0, std::size_t d1, std::size_t d2) override {
        double* p = held.make_array(position, d0, d1, d2);
        for (double& v : held.arrays[position].values) std::memcpy(&v, &UNWRITTEN, sizeof v);
        return p;
    }
    // The flag shows that the engine withdrew its arrays itself, which an empty store alone would
    // not prove.
    void drop_arrays() override {
        held.drop_arrays();
        dropped = true;
    }
    std::size_t unwritten() const {
        std::size_t n = 0;
        for (const HeldSeriesOutputs::Array& a : held.arrays)
            for (double v : a.values) n += std::memcmp(&v, &UNWRITTEN, sizeof v) == 0;
        return n;
    }
    HeldSeriesOutputs held;
    bool dropped = false;
};

// Sizes first, as memcmp would read past the shorter vector; comparing bytes then lets equal NaNs
// match.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

// Every output of the series, bit for bit the loop's, for several thread
// counts, both mud options, with and without IN2 and consolidation.
TEST(MudSeries, BitIdenticalToTheLoopOfModuleCalls) {
    struct Case {
        std::size_t S, N;
        unsigned seed;
        bool compact;
        int nrhs;
    };
    const Case cases[] = {{40, 1, 1, true, 4}, {25, 23, 2, true, 4}, {30, 17, 3, false, 3},
                          {1, 40, 4, true, 4}, {200, 5, 5, true, 4}};
    for (const Case& c : cases) {
        const Series x = random_series(c.S, c.N, c.seed, c.compact);
        const LoopResult loop = run_loop(x, c.nrhs);
        // The streamed text is evaluated only when the assertion fails, so the null error of a
        // good run is not dereferenced.
        ASSERT_EQ(loop.error, nullptr) << loop.error->text;
        // The beds move: a series that dropped the fed-back state would differ.
        std::size_t moved = 0;
        // Looks at the top layer: a bed counts as moved when row 0 of one of its columns differs.
        // The result has 20 rows and the input R = 6, so column 1 starts at 20 in one and at 6 in
        // the other. More than half must move, so 12 of 23 for the second case.
        for (std::size_t n = 0; n < c.N; ++n)
            moved += loop.bed[60 * n] != 0.0 || loop.bed[60 * n + 20] != x.bed[x.R * 3 * n + x.R] ||
                     loop.bed[60 * n + 40] != x.bed[x.R * 3 * n + 2 * x.R];
        EXPECT_GT(2 * moved, c.N) << moved << " of " << c.N << " beds changed";
        const Arrays d = describe(x);
        for (int threads : {1, 2, 7, 16}) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(threads) +
                         " threads");
            PoisonedSeriesOutputs out;
            const CallResult r = call_mud_series(4, c.nrhs, d.a, out, threads);
            ASSERT_EQ(r.error, nullptr) << r.error->text;
            EXPECT_EQ(out.unwritten(), 0u);
            const auto& a = out.held.arrays;
            EXPECT_EQ(a[0].dims[0], c.S);
            EXPECT_EQ(a[0].dims[1], 5u);
            EXPECT_EQ(a[0].dims[2], c.N);
            EXPECT_EQ(a[1].dims[0], c.N);
            EXPECT_EQ(a[2].dims[0], 20u);
            EXPECT_EQ(a[3].dims[1], 16u);
            // The series orders its outputs OUT3, CONC, BEDCHA, OUT1, unlike call_module, where
            // OUT1 comes first.
            EXPECT_TRUE(same_bits(a[0].values, loop.out3));
            EXPECT_TRUE(same_bits(a[1].values, loop.conc));
            EXPECT_TRUE(same_bits(a[2].values, loop.bed));
            EXPECT_TRUE(same_bits(a[3].values, loop.out1));
        }
    }
}

// A row whose imposed stress or time step the step cannot use is that
// step's NaN, its state carried on as it was: the loop's, bit for bit.
TEST(MudSeries, ABadRowIsItsStepsNaN) {
    Series x = random_series(10, 5, 21, true);
    // Takes site, step and column, counted from 0, and returns a reference so that single inputs
    // can be overwritten.
    const auto at = [&](std::size_t n, std::size_t s, int c) -> double& {
        return x.in1[s + x.S * c + x.S * 17 * n];
    };
    // The option is set as well, because column 2 is an imposed stress under option 10 and the
    // drawn option may be 7.6.
    at(2, 5, 0) = 10, at(2, 5, 2) = -0.1;  // a negative imposed stress
    at(1, 0, 15) = NAN;                    // a NaN time step
    at(3, 9, 15) = -INFINITY;
    const LoopResult loop = run_loop(x, 4);
    ASSERT_EQ(loop.error, nullptr) << loop.error->text;
    for (const auto& [n, s] : {std::pair<std::size_t, std::size_t>{2, 5}, {1, 0}, {3, 9}})
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isnan(loop.out3[s + x.S * k + x.S * 5 * n]));
    // Index 6 + 100: step 6 of site 2, one after the bad stress.
    EXPECT_FALSE(std::isnan(loop.out3[6 + x.S * 5 * 2]));  // the step after goes on
    const Arrays d = describe(x);
    PoisonedSeriesOutputs out;
    ASSERT_EQ(call_mud_series(5, 4, d.a, out, 3).error, nullptr);
    const auto& a = out.held.arrays;
    // FLAG, S x N: why a step is NaN (1 missing, 2 impossible).
    ASSERT_EQ(a[4].dims[0], x.S);
    ASSERT_EQ(a[4].dims[1], x.N);
    // The two low bits hold the reason; the mask leaves other bits of the flag unchecked.
    const auto flag = [&](std::size_t n, std::size_t s) { return static_cast<int>(a[4].values[s + x.S * n]) & 3; };
    EXPECT_EQ(flag(2, 5), 2);
    EXPECT_EQ(flag(1, 0), 1);
    EXPECT_EQ(flag(3, 9), 2);
    EXPECT_EQ(flag(2, 6), 0);
    EXPECT_TRUE(same_bits(a[0].values, loop.out3));
    EXPECT_TRUE(same_bits(a[1].values, loop.conc));
    EXPECT_TRUE(same_bits(a[2].values, loop.bed));
    EXPECT_TRUE(same_bits(a[3].values, loop.out1));
}

// One CONC0 and one BEDCHA0 (of fewer than 20 rows) for every site: each
// site starts from them, as N separate loops would.
TEST(MudSeries, SharedInitialStateAndFewerOutputs) {
    Series x = random_series(12, 6, 9, true);
    const std::vector<double> conc(21, 0.02), bed = {0, 0.01, 0.2, 0.3, 0.9, 2, 120, 200, 400};
    // The loop has no shared form, so the one state is written out for all six sites, with R cut
    // to 3 to match the nine bed values.
    Series per_site = x;
    per_site.R = 3;
    per_site.bed.clear();
    for (std::size_t n = 0; n < x.N; ++n) per_site.bed.insert(per_site.bed.end(), bed.begin(), bed.end());
    for (std::size_t n = 0; n < x.N; ++n)
        for (int k = 0; k < 21; ++k) per_site.conc[n + x.N * k] = conc[k];
    const LoopResult loop = run_loop(per_site, 4);
    ASSERT_EQ(loop.error, nullptr);

    // IN1 and IN2 still come from x; the shared state replaces the per-site arrays, with CONC0
    // given as a column.
    Arrays d = describe(x);
    d.a[1] = ArgumentArray{true, 21, 1, conc.data()};
    d.a[2] = ArgumentArray{true, 3, 3, bed.data()};
    for (int nlhs = 0; nlhs <= 4; ++nlhs) {
        HeldSeriesOutputs out;
        ASSERT_EQ(call_mud_series(nlhs, 4, d.a, out, 3).error, nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out.arrays[k].made, k < std::max(1, nlhs));
        EXPECT_TRUE(same_bits(out.arrays[0].values, loop.out3));
        if (nlhs >= 3) {
            EXPECT_TRUE(same_bits(out.arrays[2].values, loop.bed));
        }
    }
}

// The series' own shape messages, in the order of the checks.
TEST(MudSeries, ShapeMessages) {
    const Series x = random_series(4, 3, 11, true);
    const std::vector<double> one_conc(21, 0.0), row20(20, 0.0);
    // 4 x 17 x 3 = 204 values, enough for the largest replacement of IN1 and for the 21 x 3 x 3 =
    // 189 of the long bed.
    const std::vector<double> flat(4 * 17 * 3, 7.0);
    struct Case {
        const char* what;
        int nlhs, nrhs;
        int position;  // argument replaced, or -1
        ArgumentArray replacement;
        const char* identifier;
    };
    // Rows with null data are sparse, complex or not double: they must be refused from the
    // descriptor, before an element is read.
    const Case cases[] = {
        {"two inputs", 1, 2, -1, {}, "velmoran07m_steps:inputCount"},
        {"five inputs", 1, 5, -1, {}, "velmoran07m_steps:inputCount"},
        {"six outputs", 6, 4, -1, {}, "velmoran07m_steps:outputCount"},
        {"IN1 of 16 columns", 1, 4, 0, {true, 4, 16, flat.data(), false, false, 3, 3},
         "velmoran07m_steps:IN1size"},
        {"IN1 of 0 rows", 1, 4, 0, {true, 0, 17, flat.data(), false, false, 3, 3},
         "velmoran07m_steps:IN1size"},
        {"IN1 of 4 dimensions", 1, 4, 0, {true, 4, 17, flat.data(), false, false, 3, 4},
         "velmoran07m_steps:IN1size"},
        {"IN1 sparse", 1, 4, 0, {true, 4, 17, nullptr, true, false, 3, 3}, "velmoran07m:IN1sparse"},
        {"CONC0 2 x 21 for 3 sites", 1, 4, 1, {true, 2, 21, one_conc.data()},
         "velmoran07m_steps:CONC0size"},
        {"CONC0 1 x 20 for 3 sites", 1, 4, 1, {true, 1, 20, row20.data()},
         "velmoran07m_steps:CONC0size"},
        {"CONC0 complex", 1, 4, 1, {true, 3, 21, nullptr, false, true}, "velmoran07m:CONCcomplex"},
        {"BEDCHA0 of 2 pages for 3 sites", 1, 4, 2, {true, 6, 3, x.bed.data(), false, false, 2, 3},
         "velmoran07m_steps:BEDCHA0size"},
        {"BEDCHA0 int32", 1, 4, 2, {false, 6, 3, nullptr}, "velmoran07m:BEDCHAclass"},
        {"IN2 int32", 1, 4, 3, {false, 1, 30, nullptr}, "velmoran07m:IN2class"},
        {"IN2 1 x 29", 1, 4, 3, {true, 1, 29, x.in2.data()}, "velmoran07m:IN2size"},
        {"BEDCHA0 pages of 21 rows", 1, 4, 2, {true, 21, 3, flat.data(), false, false, 3, 3},
         "velmoran07m:BEDCHAsize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrays d = describe(x);
        ArgumentArray in[5] = {d.a[0], d.a[1], d.a[2], d.a[3], d.a[3]};
        if (c.position >= 0) in[c.position] = c.replacement;
        PoisonedSeriesOutputs out;
        const CallResult r = call_mud_series(c.nlhs, c.nrhs, in, out, 2);
        ASSERT_NE(r.error, nullptr);
        EXPECT_STREQ(r.error->identifier, c.identifier);
        EXPECT_FALSE(out.held.arrays[0].made);
    }
    // Every message of the series has its identifier and a text.
    for (int k = 0; k < SERIES_DIAGNOSTIC_COUNT; ++k) {
        const CallMessage& m = series_diagnostic(static_cast<SeriesDiagnostic>(k));
        EXPECT_EQ(std::string(m.identifier).rfind("velmoran07m_steps:", 0), 0u);
        EXPECT_GT(std::strlen(m.text), 20u);
    }
}

// A row or an initial state the loop refuses: the same message at the same
// site and step as the loop, and no output.
TEST(MudSeries, FailsWhereTheLoopFails) {
    struct Case {
        const char* what;
        std::size_t site, step;  // 0-based
        int column;              // of IN1, or -1 for a bad initial bed
        double value;
        const char* identifier;
    };
    const Case cases[] = {
        {"sand option in a row", 3, 7, 0, 1, "velmoran07m_steps:IN1option"},
        {"bed that is incorrect", 2, 0, -1, 0, "velmoran07m:BEDCHAincorrect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Series x = random_series(10, 5, 21, true);
        if (c.column >= 0) {
            // Later sites fail too: the first in the loop's order is reported.
            for (std::size_t n = c.site; n < x.N; ++n)
                x.in1[c.step + x.S * c.column + x.S * 17 * n] = c.value;
            if (c.column == 2)
                for (std::size_t n = c.site; n < x.N; ++n) x.in1[c.step + x.S * 17 * n] = 10;
        } else {
            x.bed[x.R * 3 * c.site] = 0.01;  // first layer top not at 0
        }
        // The module runs a sand row; the series refuses it.
        if (c.column != 0) {
            const LoopResult loop = run_loop(x, 4);
            ASSERT_NE(loop.error, nullptr);
            EXPECT_STREQ(loop.error->identifier, c.identifier);
            EXPECT_EQ(loop.site, c.site + 1);
            EXPECT_EQ(loop.step, c.step + 1);
        }
        // With several threads a later site can fail before an earlier one; the report must be the
        // same as with one thread.
        for (int threads : {1, 4}) {
            PoisonedSeriesOutputs out;
            SeriesFailure where;
            // The temporary from describe lives until the call returns, so the pointer into it
            // stays valid. where receives the failing site and step, counted from 1 like the
            // loop's.
            const CallResult r = call_mud_series(4, 4, describe(x).a, out, threads, &where);
            ASSERT_NE(r.error, nullptr);
            EXPECT_STREQ(r.error->identifier, c.identifier);
            EXPECT_EQ(where.site, c.site + 1);
            EXPECT_EQ(where.step, c.step + 1);
            EXPECT_TRUE(out.dropped);
            EXPECT_FALSE(out.held.arrays[0].made);
        }
    }
}
