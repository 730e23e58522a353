// The mud sites where a site is bad: its own NaN and flag, the others as
// alone; state and parameters refused where they enter; and two properties
// over fuzzed beds, forcing and parameters: every state a step returns
// passes the next call's check, and a step moves mass between the column
// and the bed without losing or making any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "callpath/mud_sites.hpp"
#include "callpath/mud_state.hpp"
#include "ground/quality_flags.hpp"

using namespace velmoran;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// N sites, one IN1 row each (17 values), their state.
struct Sites {
    std::size_t N;
    std::vector<double> in1;   // N x 17, row n of site n
    std::vector<double> conc;  // N x 21
    std::vector<double> bed;   // N x 60, each 20 x 3 column by column
    std::vector<double> in2;   // N x 30
};

double log_uniform(std::mt19937& g, double a, double b) {
    std::uniform_real_distribution<double> u(std::log(a), std::log(b));
    return std::exp(u(g));
}

// A bed of 1 to 20 layers that passes the bed check.
void random_bed(std::mt19937& g, double* bed) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::fill(bed, bed + BED_SIZE, 0.0);
    const int K = 1 + static_cast<int>(g() % 20);
    double z = 0.0;
    for (int r = 0; r < K; ++r) {
        if (r > 0) z += log_uniform(g, 1e-4, 0.3);
        bed[r] = z;
        bed[20 + r] = log_uniform(g, 1e-4, 5.0);
        bed[40 + r] = g() % 3 ? 50 + 1500 * u(g) : log_uniform(g, 1e-3, 3999.0);
    }
}

// In-range overrides of a few parameters (the rest -999, their defaults).
void random_in2(std::mt19937& g, double* in2, bool compact) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::fill(in2, in2 + IN2_SIZE, -999.0);
    in2[0] = 1.0;
    for (int p = 0; p < COHESIVE_PARAMETER_COUNT; ++p) {
        if (g() % 3) continue;
        const double d = COHESIVE_PARAMETER_LIST[p].default_value;
        double v = d * log_uniform(g, 0.1, 10.0);
        switch (IN2_RULES[p].range) {
            case ParameterRange::fraction: v = u(g); break;
            case ParameterRange::bed_density: v = log_uniform(g, 1.0, 3999.0); break;
            case ParameterRange::int32: v = std::floor(21 * u(g)); break;
            default:
                if (d == 0.0) v = 0.01 * u(g);
        }
        in2[1 + p] = v;
    }
    in2[1 + cohesive_parameter::DOCOMPACT] = compact ? 1.0 : 0.0;
}

Sites random_sites(std::size_t N, unsigned seed, bool compact) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Sites s{N, std::vector<double>(N * 17), std::vector<double>(N * CLASS_COUNT),
            std::vector<double>(N * BED_SIZE), std::vector<double>(N * IN2_SIZE)};
    for (std::size_t n = 0; n < N; ++n) {
        for (int c = 0; c < CLASS_COUNT; ++c)
            s.conc[n * CLASS_COUNT + c] = g() % 3 ? 0.0 : log_uniform(g, 1e-6, 2.0);
        random_bed(g, &s.bed[n * BED_SIZE]);
        double* in2 = &s.in2[n * IN2_SIZE];
        if (g() % 2) {
            random_in2(g, in2, compact);
        } else if (compact) {  // the defaults, with consolidation
            std::fill(in2, in2 + IN2_SIZE, -999.0);
            in2[0] = 1.0;
            in2[1 + cohesive_parameter::DOCOMPACT] = 1.0;
        }
    }
    return s;
}

// The forcing of step k: the tide and the waves vary.
void random_forcing(std::mt19937& g, Sites& s) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (std::size_t n = 0; n < s.N; ++n) {
        const bool imposed = g() % 2;
        const double row[17] = {imposed ? 10.0 : 7.0, 0.5 + 30 * u(g),
                                imposed ? log_uniform(g, 1e-4, 5.0) : 1.5 * u(g), 1, 360 * u(g),
                                g() % 2 ? 2 * u(g) : 0.0, 3 + 10 * u(g), 360 * u(g), 3e-5, 0, 0, 0,
                                2650, 30, 12, g() % 10 ? log_uniform(g, 1.0, 86400.0) : log_uniform(g, 1e-300, 1e-3),
                                g() % 4 ? 0.0 : u(g)};
        std::copy(row, row + 17, &s.in1[n * 17]);
    }
}

InputColumns columns(const Sites& s) {
    InputColumns c;
    c.count = s.N;
    for (int k = 0; k < 17; ++k) c.set(IN1_ELEMENTS[k].name, s.in1.data() + k, 17);
    c.inputs[case_input::imposed_bed_shear_stress] = c.inputs[case_input::current_speed];
    return c;
}

std::unique_ptr<MudSites> make(const Sites& s, Refused* refused = nullptr) {
    MudStateColumns first{.conc = s.conc.data(), .conc_site = CLASS_COUNT, .conc_class = 1,
                          .bed = s.bed.data(), .bed_site = BED_SIZE, .bed_row = 1,
                          .bed_column = BED_ROWS, .bed_rows = BED_ROWS,
                          .in2 = s.in2.data(), .in2_site = IN2_SIZE, .in2_element = 1};
    std::unique_ptr<MudSites> m;
    Refused r = MudSites::create(s.N, first, m);
    if (refused) *refused = r;
    return m;
}

struct Results {
    std::vector<double> out3, out1;
    std::vector<std::int32_t> flag;
    MudResultColumns columns;
    explicit Results(std::size_t N) : out3(N * OUT3_SIZE, 99.0), out1(N * OUT1_SIZE, 99.0), flag(N, -1) {
        for (int k = 0; k < OUT3_SIZE; ++k) columns.out3[k] = out3.data() + N * k;
        for (int k = 0; k < OUT1_SIZE; ++k) columns.out1[k] = out1.data() + N * k;
        columns.quality_flag = flag.data();
    }
};

// A bad value at site 2 of 4 is that site's NaN, flag and unchanged state;
// the other sites get, to the bit, what they get with site 2 good.
TEST(MudSites, ABadForcingIsItsSitesNaNAndFlag) {
    struct Case {
        const char* name;
        double option;  // IOPT1 of site 2
        int element;    // IN1 element set at site 2
        double value;
        std::int32_t flag;
    };
    const Case cases[] = {
        {"NaN imposed stress", 10, in1::current_speed, NaN, quality_input_missing},
        {"negative imposed stress", 10, in1::current_speed, -0.5, quality_input_impossible},
        {"infinite imposed stress", 10, in1::current_speed, INF, quality_input_impossible},
        {"NaN time step", 7, in1::time_step, NaN, quality_input_missing},
        {"negative time step", 10, in1::time_step, -1, quality_input_impossible},
        {"time step 0", 10, in1::time_step, 0, quality_input_impossible},
        {"infinite time step", 7, in1::time_step, INF, quality_input_impossible},
        {"NaN depth", 10, in1::water_depth, NaN, quality_input_missing},
        {"negative depth", 7, in1::water_depth, -3, quality_input_impossible},
        {"NaN grain", 7, in1::grain_diameter, NaN, quality_input_missing},
        {"NaN temperature", 10, in1::water_temperature, NaN, quality_input_missing},
        {"NaN salinity", 7, in1::salinity, NaN, quality_input_missing},
        {"NaN ULVA cover", 10, in1::ulva_cover, NaN, quality_input_missing},
        {"NaN wave height", 7, in1::wave_height, NaN, quality_input_missing},
    };
    Sites good = random_sites(4, 11, false);
    std::mt19937 g(5);
    random_forcing(g, good);
    for (const Case& c : cases) {
        Sites s = good;
        s.in1[2 * 17 + in1::IOPT1] = c.option;
        std::unique_ptr<MudSites> alone = make(s);
        Results expected(4);
        ASSERT_FALSE(alone->step(columns(s), expected.columns, 1));
        s.in1[2 * 17 + c.element] = c.value;
        for (int threads : {1, 3}) {
            std::unique_ptr<MudSites> mud = make(s);
            Results got(4);
            const Refused r = mud->step(columns(s), got.columns, threads);
            ASSERT_FALSE(r) << c.name << ": " << r->message;
            EXPECT_EQ(got.flag[2] & (quality_input_missing | quality_input_impossible), c.flag) << c.name;
            for (int k = 0; k < OUT3_SIZE; ++k) EXPECT_TRUE(std::isnan(got.out3[2 + 4 * k])) << c.name;
            EXPECT_TRUE(std::isnan(got.out1[2 + 4 * out1::mass_transport_rate])) << c.name;
            EXPECT_TRUE(std::equal(mud->conc(2), mud->conc(2) + CLASS_COUNT, &s.conc[2 * CLASS_COUNT]));
            EXPECT_TRUE(std::equal(mud->bed(2), mud->bed(2) + BED_SIZE, &s.bed[2 * BED_SIZE])) << c.name;
            for (std::size_t n : {0u, 1u, 3u}) {
                EXPECT_EQ(got.flag[n], expected.flag[n]);
                for (int k = 0; k < OUT3_SIZE; ++k)
                    EXPECT_TRUE(same_bits(got.out3[n + 4 * k], expected.out3[n + 4 * k])) << c.name;
                for (int k = 0; k < BED_SIZE; ++k)
                    ASSERT_TRUE(same_bits(mud->bed(n)[k], alone->bed(n)[k])) << c.name;
            }
        }
    }
}

// A series with a bad step at one site: the site skips that step and goes
// on from the state it had; no refusal.
TEST(MudSites, ASeriesStepsOnPastABadStep) {
    Sites s = random_sites(3, 17, false);
    const std::size_t S = 6;
    std::vector<double> forcing(S * 17 * 3);  // column k of site n at step t: t + S (k + 17 n)
    std::mt19937 g(2);
    for (std::size_t t = 0; t < S; ++t) {
        random_forcing(g, s);
        for (std::size_t n = 0; n < 3; ++n)
            for (int k = 0; k < 17; ++k) forcing[t + S * (k + 17 * n)] = s.in1[n * 17 + k];
    }
    forcing[3 + S * (in1::time_step + 17 * 1)] = NaN;  // site 1, step 3
    InputColumns c;
    c.count = 3;
    for (int k = 0; k < 17; ++k)
        c.set(IN1_ELEMENTS[k].name, forcing.data() + S * k, static_cast<std::ptrdiff_t>(S * 17), 1);
    c.inputs[case_input::imposed_bed_shear_stress] = c.inputs[case_input::current_speed];
    std::vector<double> out3(S * 3 * OUT3_SIZE);
    std::vector<std::int32_t> flag(S * 3);
    MudResultColumns r;
    for (int k = 0; k < OUT3_SIZE; ++k) r.out3[k] = out3.data() + S * 3 * k;
    r.site_stride = static_cast<std::ptrdiff_t>(S);
    r.step_stride = 1;
    r.quality_flag = flag.data();
    r.flag_site_stride = static_cast<std::ptrdiff_t>(S);
    r.flag_step_stride = 1;
    std::unique_ptr<MudSites> mud = make(s);
    ASSERT_FALSE(mud->run_steps(c, S, r, 2));
    EXPECT_TRUE(flag[S * 1 + 3] & quality_input_missing);
    for (std::size_t t = 0; t < S; ++t)
        EXPECT_EQ(std::isnan(out3[S * 1 + t]), t == 3) << "step " << t;
}

// Bad state and parameters at site 3 of 4 are refused at creation with the
// site and the element's name; the defaults and every in-range value pass.
TEST(MudSites, BadStateAndParametersAreRefusedWhereTheyEnter) {
    struct Case {
        const char* name;
        int conc_class, bed_element, in2_element;  // the one set (-1: none)
        double value;
        const char* identifier;  // nullptr: accepted
        const char* says;
    };
    const int P = 1;  // IN2 element of parameter p: P + p
    const Case cases[] = {
        {"NaN concentration", 4, -1, -1, NaN, refusal_id::concentration, "class 4"},
        {"negative concentration", 0, -1, -1, -1, refusal_id::concentration, "class 0"},
        {"infinite concentration", 20, -1, -1, INF, refusal_id::concentration, "class 20"},
        {"NaN critical stress", -1, 20, -1, NaN, refusal_id::bed, "critical_erosion_stress of row 0"},
        {"negative stale density", -1, 59, -1, -2, refusal_id::bed, "dry_density of row 19"},
        {"infinite depth", -1, 19, -1, INF, refusal_id::bed, "layer_top_depth of row 19"},
        {"density of 4000", -1, 40, -1, 4000, refusal_id::bed, "bed check"},
        {"RKERO NaN", -1, -1, P + cohesive_parameter::RKERO, NaN, refusal_id::parameter, "RKERO"},
        {"RHOMUD 5000", -1, -1, P + cohesive_parameter::RHOMUD, 5000, refusal_id::parameter, "RHOMUD"},
        {"RHOMUD -10", -1, -1, P + cohesive_parameter::RHOMUD, -10, refusal_id::parameter, "RHOMUD"},
        {"PRS 1.5", -1, -1, P + cohesive_parameter::PRS, 1.5, refusal_id::parameter, "PRS"},
        {"E0 negative", -1, -1, P + cohesive_parameter::E0, -1e-5, refusal_id::parameter, "E0"},
        {"Z0COH 0", -1, -1, P + cohesive_parameter::Z0COH, 0, refusal_id::parameter, "Z0COH"},
        {"WSCLAY NaN", -1, -1, P + cohesive_parameter::WSCLAY, NaN, refusal_id::parameter, "WSCLAY"},
        {"DOCOMPACT 1e10", -1, -1, P + cohesive_parameter::DOCOMPACT, 1e10, refusal_id::parameter,
         "DOCOMPACT"},
        // Accepted: values of their ranges, the defaults' signs, -999.
        {"CDRAGRED negative", -1, -1, P + cohesive_parameter::CDRAGRED, -0.2, nullptr, ""},
        {"TEROD negative", -1, -1, P + cohesive_parameter::TEROD, -3, nullptr, ""},
        {"WSCLAY -2.5 (clamped)", -1, -1, P + cohesive_parameter::WSCLAY, -2.5, nullptr, ""},
        {"PRS 1", -1, -1, P + cohesive_parameter::PRS, 1, nullptr, ""},
        {"RHOMUD -999 (default)", -1, -1, P + cohesive_parameter::RHOMUD, -999, nullptr, ""},
        {"concentration -0", 3, -1, -1, -0.0, nullptr, ""},
    };
    const Sites good = random_sites(4, 23, false);
    for (const Case& c : cases) {
        Sites s = good;
        std::fill(&s.in2[3 * IN2_SIZE], &s.in2[4 * IN2_SIZE], -999.0);
        s.in2[3 * IN2_SIZE] = 1.0;
        if (c.conc_class >= 0) s.conc[3 * CLASS_COUNT + c.conc_class] = c.value;
        if (c.bed_element >= 0) s.bed[3 * BED_SIZE + c.bed_element] = c.value;
        if (c.in2_element >= 0) s.in2[3 * IN2_SIZE + c.in2_element] = c.value;
        Refused r;
        std::unique_ptr<MudSites> m = make(s, &r);
        if (!c.identifier) {
            EXPECT_FALSE(r) << c.name << ": " << r->message;
            continue;
        }
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->identifier, c.identifier) << c.name;
        EXPECT_EQ(r->index, 3) << c.name;
        EXPECT_EQ(r->message.rfind("site 3: ", 0), 0u) << r->message;
        EXPECT_NE(r->message.find(c.says), std::string::npos) << r->message;
        EXPECT_FALSE(m);
    }
    // With the switch off, IN2 is not read.
    Sites s = good;
    s.in2[3 * IN2_SIZE] = 0.0;
    s.in2[3 * IN2_SIZE + 1 + cohesive_parameter::RHOMUD] = NaN;
    Refused r;
    make(s, &r);
    EXPECT_FALSE(r);
}

// Dry mass (kg/m^2) of a bed from its surface down to depth Z (m): the
// trapezoids of the layers, the lowest layer uniform.
double bed_mass_to(const double* bed, double Z) {
    int K = 1;
    while (K < BED_ROWS && bed[K] != 0.0) ++K;
    double m = 0.0;
    for (int r = 0; r + 1 < K; ++r) {
        const double z0 = bed[r], z1 = bed[r + 1], rho0 = bed[40 + r], rho1 = bed[40 + r + 1];
        if (Z <= z1) {
            const double rho_Z = z1 > z0 ? rho0 + (rho1 - rho0) * (Z - z0) / (z1 - z0) : rho0;
            return m + 0.5 * (rho0 + rho_Z) * (Z - z0);
        }
        m += 0.5 * (rho0 + rho1) * (z1 - z0);
    }
    return m + bed[40 + K - 1] * (Z - bed[K - 1]);
}

double deepest_top(const double* bed) {
    int K = 1;
    while (K < BED_ROWS && bed[K] != 0.0) ++K;
    return bed[K - 1];
}

double column_load(const double* conc, double depth) {
    double c = 0.0;
    for (int k = 0; k < CLASS_COUNT; ++k) c += conc[k];
    return c * depth;
}

// Long series of many sites over fuzzed beds, forcing and parameters:
// every state a step returns passes the check the next call makes of it
// (with consolidation too, and time steps down to 1e-300 s, where a
// density factor of exactly 1 once rounded a surface density to 0); and,
// without consolidation, what the column loses the bed gains and the
// reverse, at every step of every site.
TEST(MudSites, StepsKeepTheStateUsableAndTheMass) {
    for (bool compact : {false, true}) {
        const std::size_t N = 64, S = 200;
        Sites s = random_sites(N, compact ? 31 : 37, compact);
        std::unique_ptr<MudSites> mud = make(s);
        ASSERT_TRUE(mud);
        std::mt19937 g(compact ? 41 : 43);
        Results res(N);
        std::size_t balanced = 0, flagged = 0;
        for (std::size_t t = 0; t < S; ++t) {
            random_forcing(g, s);
            std::vector<double> conc0(mud->conc(0), mud->conc(0) + N * CLASS_COUNT);
            std::vector<double> bed0(mud->bed(0), mud->bed(0) + N * BED_SIZE);
            ASSERT_FALSE(mud->step(columns(s), res.columns, 4));
            for (std::size_t n = 0; n < N; ++n) {
                ASSERT_FALSE(check_mud_state(mud->conc(n), mud->bed(n), mud->in2(n), n, -1))
                    << "step " << t << ", site " << n;
                if (std::isnan(res.out3[n + N * out3::net_bed_lowering])) {
                    ++flagged;
                    EXPECT_TRUE(std::equal(mud->bed(n), mud->bed(n) + BED_SIZE, &bed0[n * BED_SIZE]));
                    continue;
                }
                if (compact) continue;
                // A datum in the uniform lowest layer of the bed before and
                // after, in the depths of the bed before; the surface moves
                // by the step's net lowering L.
                const double* before = &bed0[n * BED_SIZE];
                const double L = res.out3[n + N * out3::net_bed_lowering];
                const double Z = std::max(deepest_top(before), deepest_top(mud->bed(n)) + L) + 1.0;
                const double h = s.in1[n * 17 + in1::water_depth];
                const double bed_gain = bed_mass_to(mud->bed(n), Z - L) - bed_mass_to(before, Z);
                const double column_gain =
                    column_load(mud->conc(n), h) - column_load(&conc0[n * CLASS_COUNT], h);
                // Each side is a sum of some 60 roundings of terms no larger
                // than the mass above the datum or in the column (M): the
                // balance holds to about 100 eps M; 1e-12 M is 4500 eps.
                const double M = bed_mass_to(before, Z) + column_load(&conc0[n * CLASS_COUNT], h);
                ASSERT_LE(std::fabs(bed_gain + column_gain), 1e-12 * M)
                    << "step " << t << ", site " << n << ": the bed gains " << bed_gain
                    << " kg/m^2, the column " << column_gain;
                if (bed_gain != 0.0) ++balanced;
            }
        }
        if (!compact) {
            EXPECT_GT(balanced, N * S / 4);
        }
        EXPECT_LT(flagged, N * S / 10);
    }
}

// A surface density so small that consolidation's factor of exactly 1 (a
// time step far below 1/CONSOA) rounds it to 0: the step is undone and
// flagged, not returned as a bed the next call refuses.
TEST(MudSites, AStepThatWouldSpoilTheBedIsUndone) {
    Sites s = random_sites(2, 3, true);
    for (std::size_t n = 0; n < 2; ++n) {
        double* bed = &s.bed[n * BED_SIZE];
        std::fill(bed, bed + BED_SIZE, 0.0);
        bed[20] = 0.5;
        bed[40] = 6.4e-174;
        std::fill(&s.conc[n * CLASS_COUNT], &s.conc[(n + 1) * CLASS_COUNT], 0.0);
        double* in2 = &s.in2[n * IN2_SIZE];
        std::fill(in2, in2 + IN2_SIZE, -999.0);
        in2[0] = 1.0;
        in2[1 + cohesive_parameter::DOCOMPACT] = 1.0;
    }
    const double rows[2][17] = {{10, 10, 0.01, 1, 0, 0, 0, 0, 3e-5, 0, 0, 0, 2650, 30, 12, 1e-300, 0},
                                {10, 10, 0.01, 1, 0, 0, 0, 0, 3e-5, 0, 0, 0, 2650, 30, 12, 600, 0}};
    std::copy(&rows[0][0], &rows[0][0] + 34, s.in1.begin());
    std::unique_ptr<MudSites> mud = make(s);
    ASSERT_TRUE(mud);
    Results res(2);
    ASSERT_FALSE(mud->step(columns(s), res.columns, 1));
    EXPECT_TRUE(res.flag[0] & quality_input_impossible);
    EXPECT_TRUE(std::isnan(res.out3[0]));
    EXPECT_EQ(mud->bed(0)[40], 6.4e-174);
    EXPECT_FALSE(check_mud_state(mud->conc(1), mud->bed(1), mud->in2(1), 1, -1));
    EXPECT_FALSE(std::isnan(res.out3[1]));
}

}  // namespace
