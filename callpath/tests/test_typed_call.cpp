// The typed call path against the module's matrix call and series: the same
// bits from columns by name, and refusals that name the input and the case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "callpath/cases.hpp"
#include "driver/case_driver.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/mud_series.hpp"
#include "callpath/mud_sites.hpp"

using namespace velmoran;

namespace {

// Comparing memory instead of using == makes two NaNs with the same bits equal and tells 0.0 from
// -0.0, so a result that is NaN on both paths still counts as a match.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// M sand rows, column by column, with NaN and degenerate values mixed in.
std::vector<double> random_rows(std::size_t M, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> in1(M * 15);
    for (std::size_t r = 0; r < M; ++r) {
        // A braced list is evaluated from left to right, so the draws fall to the columns in a
        // fixed order; adding or moving a draw changes the values that follow it.
        const double row[15] = {double(1 + gen() % 6), 1 + 40 * u(gen), gen() % 3 ? u(gen) : 0.0,
                                1, 360 * u(gen), gen() % 3 ? 3 * u(gen) : 0.0, 4 + 10 * u(gen),
                                360 * u(gen), gen() % 4 ? 1e-4 + 1e-3 * u(gen) : 3e-5,
                                gen() % 5 ? 0.0 : 0.05 * u(gen), gen() % 5 ? 0.0 : 0.5 * u(gen),
                                gen() % 4 ? 0.0 : u(gen), 2650, 35, 15};
        for (int c = 0; c < 15; ++c) in1[r + M * c] = row[c];
        // About one row in 50 gets a NaN, in one of the columns 1 to 14. Column 0 is left out, so
        // the option of a row stays a whole number from 1 to 6.
        if (gen() % 50 == 0) in1[r + M * (1 + gen() % 14)] = std::nan("");
    }
    return in1;
}

TEST(TypedCases, ColumnsByNameGiveTheRowsBits) {
    const std::size_t M = 3000;
    std::vector<double> in1 = random_rows(M, 7);
    // The module's matrix call: run_case on each row, columns 16 and 17 0.
    std::vector<double> out1(M * 16), out2(M * 26);
    for (std::size_t r = 0; r < M; ++r) {
        double row[17] = {};
        for (int c = 0; c < 15; ++c) row[c] = in1[r + M * c];
        double conc[CLASS_COUNT] = {}, bed[BED_SIZE] = {}, in2[IN2_SIZE] = {};
        CaseOutputs o;
        run_case(row, conc, bed, in2, o, nullptr);
        for (int c = 0; c < 16; ++c) out1[r + M * c] = o.OUT1[c];
        for (int c = 0; c < 26; ++c) out2[r + M * c] = o.OUT2[c];
    }

    InputColumns in;
    in.count = M;
    for (int c = 0; c < 15; ++c) ASSERT_TRUE(in.set(IN1_ELEMENTS[c].name, in1.data() + M * c, 1));
    std::vector<double> typed(M * CASE_OUTPUT_COUNT);
    ResultColumns out;
    for (int k = 0; k < CASE_OUTPUT_COUNT; ++k)
        ASSERT_TRUE(out.set(CASE_OUTPUT_ELEMENTS[k].name, typed.data() + M * k));
    ASSERT_FALSE(run_cases(in, out, 2));
    // The named results are laid out in table order, the 16 of OUT1 first and the 26 of OUT2
    // behind them, so the second loop starts at M * 16.
    for (std::size_t i = 0; i < M * 16; ++i) ASSERT_TRUE(same_bits(typed[i], out1[i])) << i;
    for (std::size_t i = 0; i < M * 26; ++i) ASSERT_TRUE(same_bits(typed[M * 16 + i], out2[i])) << i;
}

TEST(TypedCases, DefaultsGridsAndRefusals) {
    // A row of depths against a column of grains, the rest by default.
    const double depth[3] = {5, 10, 20}, grain[2] = {1e-4, 4e-4}, height = 1, period = 8;
    InputColumns in;
    in.count = 6;
    // With grid_rows 3, case k is row k % 3 and column k / 3, and the two strides apply to these.
    // Depth moves with the row and grain with the column, so three depths and two grains make six
    // cases.
    in.grid_rows = 3;
    in.set("water_depth", depth, 1, 0);
    in.set("grain_diameter", grain, 0, 1);
    in.set("wave_height", &height, 0);
    in.set("wave_period", &period, 0);
    std::vector<double> q(6);
    ResultColumns out;
    out.set("mass_transport_rate", q.data());
    ASSERT_FALSE(run_cases(in, out, 1));
    for (std::size_t k = 0; k < 6; ++k) {
        // Case 4, for example, is row 1 and column 1: depth 10 and grain 4e-4. The other numbers,
        // apart from height 1 and period 8, are the defaults the call by name has to fill in.
        double row[17] = {1, depth[k % 3], 0, 1, 0, 1, 8, 0, grain[k / 3], 0, 0, 0, 2650, 35, 10};
        CaseOutputs o;
        double conc[CLASS_COUNT] = {}, bed[BED_SIZE] = {}, in2[IN2_SIZE] = {};
        run_case(row, conc, bed, in2, o, nullptr);
        EXPECT_TRUE(same_bits(q[k], o.OUT1[out1::mass_transport_rate])) << k;
    }

    struct Case {
        const char* name;
        void (*change)(InputColumns&);
        const char* identifier;
        std::ptrdiff_t index;
    };
    // Static, because the table holds plain function pointers: a lambda that captures nothing can
    // still name these values. The 7 sits at position 2, which is the index the mud case expects.
    static const double seven[4] = {1, 2, 7, 1}, six = 6;
    const Case refusals[] = {
        {"no depth", [](InputColumns& c) { c.inputs[case_input::water_depth] = {}; },
         refusal_id::missing, -1},
        {"height without period", [](InputColumns& c) { c.inputs[case_input::wave_period] = {}; },
         refusal_id::wave_period, -1},
        {"a mud row", [](InputColumns& c) { c.set("IOPT1", seven, 1); }, refusal_id::mud_option, 2},
        {"not a formula",
         [](InputColumns& c) {
             // Without this switch option 6 is accepted, as the rows of the test above show.
             c.formulas_only = true;
             c.set("IOPT1", &six, 0);
         },
         refusal_id::formula, 0},
        {"no cases", [](InputColumns& c) { c.count = 0; }, refusal_id::count, -1},
    };
    for (const Case& c : refusals) {
        // A copy for each case, so one change does not reach the next. The change comes last,
        // after the grid is turned off and the grain is made one shared value; otherwise the count
        // of 0 would be overwritten.
        InputColumns bad = in;
        bad.grid_rows = 0;
        bad.count = 4;
        bad.inputs[case_input::grain_diameter] = {grain, 0, 0};
        c.change(bad);
        const Refused r = run_cases(bad, out, 1);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->identifier, c.identifier) << c.name;
        EXPECT_EQ(r->index, c.index) << c.name;
        EXPECT_FALSE(r->message.empty());
    }
    InputColumns unknown;
    EXPECT_FALSE(unknown.set("depth", depth));
    EXPECT_FALSE(out.set("IN1", q.data()));
}

// S steps at N sites of both mud options, mixed within a site.
struct Forcing {
    std::size_t S, N;
    std::vector<double> in1, conc, bed;  // S x 17 x N, N x 21, 3 x 3 x N
};

Forcing random_forcing(std::size_t S, std::size_t N, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Forcing f{S, N, std::vector<double>(S * 17 * N), std::vector<double>(N * 21, 0.0),
              std::vector<double>(9 * N)};
    for (std::size_t n = 0; n < N; ++n) {
        for (std::size_t s = 0; s < S; ++s) {
            const bool imposed = gen() % 2;
            const double row[17] = {imposed ? 10.0 : 7.0, 3 + 10 * u(gen), 0.6 * u(gen), 1,
                                    360 * u(gen), gen() % 2 ? u(gen) : 0.0, 6, 0, 3e-5, 0, 0, 0,
                                    2650, 30, 12, 600, gen() % 4 ? 0.0 : u(gen)};
            for (int c = 0; c < 17; ++c) f.in1[s + S * c + S * 17 * n] = row[c];
        }
        for (int k = 0; k < 21; ++k) f.conc[n + N * k] = gen() % 3 ? 0.0 : 0.05 * u(gen);
        // Three layers, column by column: depths, critical stresses, dry densities. The random
        // middle depth stays between 0.003 and 0.013 and so between its neighbours, and the random
        // stress and density stay below those of the layers under them.
        const double bed[9] = {0, 0.003 + 0.01 * u(gen), 0.02, 0.1 + 0.2 * u(gen), 0.5, 0.9,
                               150 + 100 * u(gen), 300, 400};
        std::copy(bed, bed + 9, f.bed.begin() + 9 * n);
    }
    return f;
}

// The columns point into f, which must outlive them. Element k of site n at step s lies at s + S *
// k + S * 17 * n, so a stride of S * 17 goes from site to site. With 40 steps, step 5 of element 1
// starts at 45 and the next site is 680 further on.
InputColumns forcing_columns(const Forcing& f, std::size_t steps_from) {
    InputColumns c;
    c.count = f.N;
    const auto S = static_cast<std::ptrdiff_t>(f.S);
    for (int k = 0; k < 17; ++k)
        c.set(IN1_ELEMENTS[k].name, f.in1.data() + S * k + static_cast<std::ptrdiff_t>(steps_from),
              S * 17, 1);
    // IN1 element 3 is the imposed stress where IOPT1 is 10.
    c.inputs[case_input::imposed_bed_shear_stress] = c.inputs[case_input::current_speed];
    return c;
}

TEST(MudSites, StepsGiveTheSeriesBits) {
    const Forcing f = random_forcing(40, 9, 3);
    const ArgumentArray args[3] = {
        {true, f.S, 17, f.in1.data(), false, false, f.N, 3},
        {true, f.N, 21, f.conc.data()},
        {true, 3, 3, f.bed.data(), false, false, f.N, 3}};
    HeldSeriesOutputs series;
    ASSERT_FALSE(call_mud_series(4, 3, args, series, 2).error);

    // The 9 in conc_class is the number of sites, the distance between classes in an N x 21
    // matrix, while the 9 in bed_site is the size of one 3 x 3 bed. Changing the number of sites
    // changes the first and not the second.
    MudStateColumns first{.conc = f.conc.data(), .conc_site = 1, .conc_class = 9,
                          .bed = f.bed.data(), .bed_site = 9, .bed_row = 1, .bed_column = 3,
                          .bed_rows = 3};
    std::unique_ptr<MudSites> all, stepped;
    ASSERT_FALSE(MudSites::create(f.N, first, all));
    ASSERT_FALSE(MudSites::create(f.N, first, stepped));
    // All steps in one run, and one step a call: both are the series.
    std::vector<double> out3(f.S * 5 * f.N), one(5 * f.N);
    MudResultColumns r;
    // Result k of site n at step s goes to s + S * k + S * 5 * n, the layout of the series. Step 2
    // of result 4 at site 3 is 2 + 160 + 600 = 762.
    for (int k = 0; k < 5; ++k) r.out3[k] = out3.data() + f.S * k;
    r.site_stride = static_cast<std::ptrdiff_t>(f.S * 5);
    r.step_stride = 1;
    ASSERT_FALSE(all->run_steps(forcing_columns(f, 0), f.S, r, 3));
    MudResultColumns r1;
    for (int k = 0; k < 5; ++k) r1.out3[k] = one.data() + f.N * k;
    for (std::size_t s = 0; s < f.S; ++s) {
        // The sites carry their state from one call to the next, so the steps must be given in
        // order. The array one is reused, so each step is compared before the next overwrites it.
        ASSERT_FALSE(stepped->step(forcing_columns(f, s), r1, 2));
        for (std::size_t n = 0; n < f.N; ++n)
            for (int k = 0; k < 5; ++k)
                ASSERT_TRUE(same_bits(one[n + f.N * k], series.arrays[0].values[s + f.S * k + f.S * 5 * n]));
    }
    EXPECT_EQ(out3, series.arrays[0].values);
    for (std::size_t n = 0; n < f.N; ++n)
        for (int k = 0; k < BED_SIZE; ++k) {
            ASSERT_TRUE(same_bits(all->bed(n)[k], series.arrays[2].values[BED_SIZE * n + k]));
            ASSERT_TRUE(same_bits(stepped->bed(n)[k], all->bed(n)[k]));
        }
}

TEST(MudSites, RefusalsNameTheSiteAndChangeNoSite) {
    const Forcing f = random_forcing(1, 4, 5);
    MudStateColumns first{.bed = f.bed.data(), .bed_site = 9, .bed_row = 1, .bed_column = 3,
                          .bed_rows = 3};
    std::unique_ptr<MudSites> mud;
    ASSERT_FALSE(MudSites::create(4, first, mud));
    // The beds of the four sites lie one behind the other from bed(0), so one copy takes them all.
    const std::vector<double> before(mud->bed(0), mud->bed(0) + 4 * BED_SIZE);
    MudResultColumns none;
    struct Case {
        const char* name;
        int element;  // IN1 element set at site 2
        double value;
        const char* identifier;
    };
    const Case cases[] = {
        {"a sand option", in1::IOPT1, 1, refusal_id::sand_option},
        {"an option that truncates to a sand one", in1::IOPT1, 6.9, refusal_id::sand_option},
    };
    for (const Case& c : cases) {
        Forcing g = f;
        g.in1[17 * 2 + c.element] = c.value;
        const Refused r = mud->step(forcing_columns(g, 0), none, 1);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->identifier, c.identifier) << c.name;
        EXPECT_EQ(r->index, 2) << c.name;
        EXPECT_NE(r->message.find("site 2"), std::string::npos) << r->message;
    }
    EXPECT_EQ(std::vector<double>(mud->bed(0), mud->bed(0) + 4 * BED_SIZE), before);

    std::vector<double> bad = f.bed;
    bad[9 * 3 + 3] = 0;  // site 3, row 0: a critical stress of 0
    first.bed = bad.data();
    const Refused r = MudSites::create(4, first, mud);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->identifier, refusal_id::bed);
    EXPECT_EQ(r->index, 3);
}

}  // namespace
