// The C library against the host-free call paths it runs on: the same
// numbers, bit for bit, and the module's codes and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/module_call.hpp"
#include "protocol/mud_series.hpp"
#include "velmoran.h"

using namespace velmoran;

namespace {

// n x 15 sand rows: the five formulas, waves or none, current or none,
// sand and mud grains, given ripples.
std::vector<double> sand_rows(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> in1(n * 15);
    for (std::size_t r = 0; r < n; ++r) {
        const double row[15] = {double(1 + gen() % 5), 1 + 30 * u(gen), gen() % 4 ? 1.5 * u(gen) : 0,
                                0.5 + u(gen), 360 * u(gen), gen() % 3 ? 3 * u(gen) : 0,
                                3 + 12 * u(gen), 360 * u(gen), gen() % 5 ? 1e-4 + 1e-3 * u(gen) : 4e-5,
                                gen() % 4 ? 0 : 0.05 * u(gen), gen() % 4 ? 0 : 0.5 * u(gen),
                                gen() % 3 ? 0 : 2 * u(gen), 2650, 35 * u(gen), 25 * u(gen)};
        for (int c = 0; c < 15; ++c) in1[r + n * c] = row[c];
    }
    return in1;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CLibrary, CasesAreTheModuleCallsBitForBit) {
    for (std::size_t n : {1u, 2u, 700u}) {
        const std::vector<double> in1 = sand_rows(n, 7 + n);
        const ArgumentArray arg{true, n, 15, in1.data()};
        HeldOutputs module;
        ASSERT_EQ(call_module(2, 1, &arg, module, 1).error, nullptr);
        for (int threads : {1, 4}) {
            std::vector<double> out1(n * 16, -1), out2(n * 26, -1);
            char message[100] = "x";
            ASSERT_EQ(velmoran_run_cases(n, in1.data(), out1.data(), out2.data(), threads, message,
                                         sizeof message),
                      VELMORAN_OK);
            EXPECT_STREQ(message, "");
            EXPECT_TRUE(same_bits(out1, module.arrays[0].values)) << n << " rows, " << threads;
            EXPECT_TRUE(same_bits(out2, module.arrays[1].values)) << n << " rows, " << threads;
        }
        // OUT2 not wanted: OUT1 the same.
        std::vector<double> out1(n * 16);
        ASSERT_EQ(velmoran_run_cases(n, in1.data(), out1.data(), nullptr, 2, nullptr, 0), 0);
        EXPECT_TRUE(same_bits(out1, module.arrays[0].values));
    }
}

// Each refusal: its code, the identifier of that code and the module's
// text, and no output written.
TEST(CLibrary, RefusalsCarryTheModulesCodeAndMessage) {
    struct Case {
        std::size_t n;
        int row, column;  // element set to `value`
        double value;
        bool null_in1;
        int code;
        const char* identifier;
    } cases[] = {
        {3, 1, 0, 7.0, false, VELMORAN_E_COHESIVE_MATRIX, "velmoran07m:cohesiveMatrix"},
        {3, 2, 0, 10.9, false, VELMORAN_E_COHESIVE_MATRIX, "velmoran07m:cohesiveMatrix"},
        {1, 0, 0, 7.2, false, VELMORAN_E_COHESIVE_INPUTS, "velmoran07m:cohesiveInputs"},
        {2, 0, 0, 1.0, true, VELMORAN_E_NULL_ARGUMENT, "velmoran:nullArgument"},
    };
    for (const Case& c : cases) {
        std::vector<double> in1 = sand_rows(c.n, 3);
        in1[c.row + c.n * c.column] = c.value;
        std::vector<double> out1(c.n * 16, 1234.5), out2(c.n * 26, 1234.5);
        char message[200];
        const int code = velmoran_run_cases(c.n, c.null_in1 ? nullptr : in1.data(), out1.data(),
                                            out2.data(), 0, message, sizeof message);
        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(velmoran_error_identifier(code), c.identifier);
        EXPECT_STREQ(message, velmoran_error_message(code));
        if (c.n > 1 && !c.null_in1) {
            // The module's own text for the same matrix.
            const ArgumentArray arg{true, c.n, 15, in1.data()};
            HeldOutputs module;
            EXPECT_STREQ(message, call_module(2, 1, &arg, module, 1).error->text);
        }
        EXPECT_EQ(out1, std::vector<double>(c.n * 16, 1234.5));
        EXPECT_EQ(out2, std::vector<double>(c.n * 26, 1234.5));
    }
}

TEST(CLibrary, MessagesAreCutAndTerminated) {
    std::vector<double> in1 = sand_rows(2, 1);
    in1[0] = 7;
    char message[8] = "#######";
    EXPECT_EQ(velmoran_run_cases(2, in1.data(), nullptr, nullptr, 1, message, 5),
              VELMORAN_E_COHESIVE_MATRIX);
    EXPECT_STREQ(message, "For ");
    EXPECT_EQ(message[5], '#');
    EXPECT_EQ(velmoran_run_cases(2, in1.data(), nullptr, nullptr, 1, nullptr, 0),
              VELMORAN_E_COHESIVE_MATRIX);
    EXPECT_EQ(velmoran_run_cases(0, nullptr, nullptr, nullptr, 1, message, 6), VELMORAN_OK);
    EXPECT_STREQ(message, "");
}

TEST(CLibrary, EveryCodeHasOneIdentifierAndTheModulesText) {
    std::set<std::string> seen;
    for (int code = 1; code < VELMORAN_STATUS_COUNT; ++code) {
        ASSERT_NE(velmoran_error_identifier(code), nullptr) << code;
        EXPECT_TRUE(seen.insert(velmoran_error_identifier(code)).second) << code;
    }
    for (int d = 0; d < DIAGNOSTIC_COUNT; ++d) {
        EXPECT_STREQ(velmoran_error_identifier(1 + d), diagnostic(Diagnostic(d)).identifier);
        EXPECT_STREQ(velmoran_error_message(1 + d), diagnostic(Diagnostic(d)).text);
    }
    for (int d = 0; d < SERIES_DIAGNOSTIC_COUNT; ++d)
        EXPECT_STREQ(velmoran_error_identifier(VELMORAN_E_STEPS_INPUT_COUNT + d),
                     series_diagnostic(SeriesDiagnostic(d)).identifier);
    EXPECT_EQ(velmoran_error_identifier(VELMORAN_STATUS_COUNT), nullptr);
    EXPECT_EQ(velmoran_error_identifier(-1), nullptr);
    EXPECT_STREQ(velmoran_error_identifier(0), "");
    EXPECT_STREQ(velmoran_version(), "version 0.91");
}

// N mud sites over S steps: forcing as the series reads it (S x 17 x N),
// and beds of one to four layers.
struct MudCase {
    std::size_t S, N;
    std::vector<double> forcing, conc, bed, in2;
};

MudCase mud_case(std::size_t S, std::size_t N, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    MudCase m{S, N, std::vector<double>(S * 17 * N), std::vector<double>(N * 21, 0.0),
              std::vector<double>(N * 60, 0.0), std::vector<double>(30, -999.0)};
    for (std::size_t n = 0; n < N; ++n) {
        for (std::size_t s = 0; s < S; ++s) {
            const bool imposed = gen() % 2;
            const double row[17] = {imposed ? 10.0 : 7.0, 2 + 10 * u(gen), imposed ? 0.6 * u(gen) : 0.8 * u(gen),
                                    1, 360 * u(gen), gen() % 2 ? 1.5 * u(gen) : 0, 4 + 6 * u(gen),
                                    360 * u(gen), 3e-5, 0, 0, 0, 2650, 30, 12, 600, gen() % 4 ? 0 : u(gen)};
            for (int c = 0; c < 17; ++c) m.forcing[s + S * c + S * 17 * n] = row[c];
        }
        for (int k = 0; k < 21; ++k) m.conc[n + N * k] = gen() % 2 ? 0.02 * u(gen) : 0;
        const int layers = 1 + gen() % 4;
        for (int r = 0; r < layers; ++r) {
            m.bed[60 * n + r] = 0.01 * r;
            m.bed[60 * n + 20 + r] = 0.1 + 0.3 * r;
            m.bed[60 * n + 40 + r] = 200 + 100 * r;
        }
    }
    m.in2[0] = 1;
    m.in2[29] = 1;  // DOCOMPACT
    return m;
}

// Row s of every site as the C library takes it: N x 17.
std::vector<double> step_rows(const MudCase& m, std::size_t s) {
    std::vector<double> rows(m.N * 17);
    for (std::size_t n = 0; n < m.N; ++n)
        for (int c = 0; c < 17; ++c) rows[n + m.N * c] = m.forcing[s + m.S * c + m.S * 17 * n];
    return rows;
}

// Callers on their own threads, each with its own mud sites, at once: the
// same numbers as one after the other.
TEST(CLibrary, CallersOnManyThreadsGetTheSerialResults) {
    const std::size_t n = 300;
    const std::vector<double> in1 = sand_rows(n, 11);
    std::vector<double> serial(n * 16);
    ASSERT_EQ(velmoran_run_cases(n, in1.data(), serial.data(), nullptr, 1, nullptr, 0), 0);
    const MudCase m = mud_case(3, 20, 8);
    auto run_mud = [&](std::vector<double>& conc) {
        velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
        for (std::size_t s = 0; s < m.S; ++s) velmoran_mud_step(sites, step_rows(m, s).data(), nullptr, 2, nullptr, 0);
        conc.resize(m.N * 21);
        velmoran_mud_state(sites, conc.data(), nullptr);
        velmoran_mud_free(sites);
    };
    std::vector<double> serial_conc;
    run_mud(serial_conc);
    std::vector<std::vector<double>> out(6, std::vector<double>(n * 16)), conc(6);
    std::vector<std::thread> callers;
    for (int k = 0; k < 6; ++k)
        callers.emplace_back([&, k] {
            velmoran_run_cases(n, in1.data(), out[k].data(), nullptr, 2, nullptr, 0);
            run_mud(conc[k]);
        });
    for (std::thread& t : callers) t.join();
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(same_bits(out[k], serial)) << k;
        EXPECT_TRUE(same_bits(conc[k], serial_conc)) << k;
    }
}

// The IN2 rows of the sites (n x 30): none, one for all, or three
// different ones (consolidation on or off, two drag reductions).
std::vector<double> site_in2(std::size_t N, int kind) {
    if (kind == 0) return {};
    const ArgumentLayout& in2 = *find_argument_layout("IN2");
    const int docompact = find_element(in2, "DOCOMPACT"), cdragred = find_element(in2, "CDRAGRED");
    std::vector<double> rows(N * 30, -999.0);
    for (std::size_t k = 0; k < N; ++k) {
        rows[k] = 1;
        const std::size_t g = kind == 1 ? 0 : k % 3;
        rows[k + N * docompact] = g == 1 ? 0 : 1;
        if (g == 2) rows[k + N * cdragred] = -0.05;
    }
    return rows;
}

// Each site alone through the mud series, with its own IN2.
struct SiteSeries {
    std::vector<double> out3;  // S x 5
    std::vector<double> conc, bed;
};

SiteSeries site_series(const MudCase& m, const std::vector<double>& in2, std::size_t n) {
    std::vector<double> forcing(m.forcing.begin() + m.S * 17 * n, m.forcing.begin() + m.S * 17 * (n + 1));
    std::vector<double> conc(21), bed(m.bed.begin() + 60 * n, m.bed.begin() + 60 * (n + 1)), row(30);
    for (int c = 0; c < 21; ++c) conc[c] = m.conc[n + m.N * c];
    for (int e = 0; e < 30 && !in2.empty(); ++e) row[e] = in2[n + m.N * e];
    const ArgumentArray a[4] = {{true, m.S, 17, forcing.data()}, {true, 1, 21, conc.data()},
                                {true, 20, 3, bed.data()}, {true, 1, 30, row.data()}};
    HeldSeriesOutputs held;
    EXPECT_EQ(call_mud_series(3, in2.empty() ? 3 : 4, a, held, 1).error, nullptr);
    return {held.arrays[0].values, held.arrays[1].values, held.arrays[2].values};
}

TEST(CLibrary, MudStepsAreEachSitesSeriesBitForBit) {
    for (int kind : {0, 1, 2}) {
        const MudCase m = mud_case(6, 40, 5 + kind);
        const std::vector<double> in2 = site_in2(m.N, kind);
        char message[200];
        velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(),
                                                  in2.empty() ? nullptr : in2.data(), message, sizeof message);
        ASSERT_NE(sites, nullptr) << message;
        std::vector<std::vector<double>> out3(m.S, std::vector<double>(m.N * 5));
        for (std::size_t s = 0; s < m.S; ++s)
            ASSERT_EQ(velmoran_mud_step(sites, step_rows(m, s).data(), out3[s].data(), s % 3, message,
                                        sizeof message),
                      VELMORAN_OK)
                << message;
        std::vector<double> conc(m.N * 21), bed(m.N * 60);
        ASSERT_EQ(velmoran_mud_state(sites, conc.data(), bed.data()), VELMORAN_OK);
        for (std::size_t n = 0; n < m.N; ++n) {
            const SiteSeries one = site_series(m, in2, n);
            for (std::size_t s = 0; s < m.S; ++s)
                for (int k = 0; k < 5; ++k)
                    ASSERT_EQ(std::memcmp(&out3[s][n + m.N * k], &one.out3[s + m.S * k], 8), 0)
                        << "IN2 kind " << kind << ", site " << n << ", step " << s;
            for (int c = 0; c < 21; ++c) ASSERT_EQ(std::memcmp(&conc[n + m.N * c], &one.conc[c], 8), 0);
            ASSERT_EQ(std::memcmp(&bed[60 * n], one.bed.data(), 60 * 8), 0);
        }
        EXPECT_EQ(velmoran_mud_sites(sites), m.N);
        velmoran_mud_free(sites);
    }
}

TEST(CLibrary, ARefusedStepChangesNoSite) {
    const MudCase m = mud_case(1, 5, 9);
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    ASSERT_NE(sites, nullptr);
    struct Refusal {
        int column;
        double value;
        int code;
    } refusals[] = {
        {15, -1.0, VELMORAN_E_TIME_STEP},              // IN1(16), a negative time step
        {0, 3.0, VELMORAN_E_STEPS_IN1_OPTION},         // a sand option
    };
    for (const Refusal& r : refusals) {
        std::vector<double> rows = step_rows(m, 0);
        rows[3 + m.N * r.column] = r.value;  // site 4 of 5
        std::vector<double> out3(m.N * 5, 99.0), conc(m.N * 21), bed(m.N * 60);
        char message[200];
        EXPECT_EQ(velmoran_mud_step(sites, rows.data(), out3.data(), 2, message, sizeof message), r.code);
        EXPECT_STREQ(message, velmoran_error_message(r.code));
        EXPECT_EQ(out3, std::vector<double>(m.N * 5, 99.0));
        velmoran_mud_state(sites, conc.data(), bed.data());
        EXPECT_EQ(conc, m.conc);
        EXPECT_EQ(bed, m.bed);
    }
    velmoran_mud_free(sites);
}

TEST(CLibrary, TheLowestRefusedSiteDecidesAcrossIN2Groups) {
    const MudCase m = mud_case(1, 6, 4);
    const std::vector<double> in2 = site_in2(m.N, 2);  // sites 0 and 3 share a group, 1 and 4 another
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), in2.data(), nullptr, 0);
    ASSERT_NE(sites, nullptr);
    std::vector<double> rows = step_rows(m, 0);
    rows[3 + m.N * 15] = -1;  // site 3: a negative time step
    rows[4 + m.N * 0] = 2;    // site 4: a sand option, the series' own refusal
    std::vector<double> conc(m.N * 21), bed(m.N * 60);
    char message[200];
    EXPECT_EQ(velmoran_mud_step(sites, rows.data(), nullptr, 1, message, sizeof message), VELMORAN_E_TIME_STEP);
    rows[1 + m.N * 0] = 3;    // site 1 now: its refusal comes first
    EXPECT_EQ(velmoran_mud_step(sites, rows.data(), nullptr, 1, message, sizeof message),
              VELMORAN_E_STEPS_IN1_OPTION);
    velmoran_mud_state(sites, conc.data(), bed.data());
    EXPECT_EQ(conc, m.conc);
    EXPECT_EQ(bed, m.bed);
    velmoran_mud_free(sites);
}

TEST(CLibrary, RefusedBedsMakeNoSites) {
    MudCase m = mud_case(1, 3, 2);
    m.bed[60 * 2 + 20] = 0;  // site 3: a critical stress of 0 in row 1
    char message[200];
    EXPECT_EQ(velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, message, sizeof message),
              nullptr);
    EXPECT_STREQ(message, "BEDCHA is incorrect");
    velmoran_mud* sites = reinterpret_cast<velmoran_mud*>(message);  // to be reset
    EXPECT_EQ(velmoran_mud_init(&sites, 0, m.conc.data(), m.bed.data(), nullptr, message, sizeof message),
              VELMORAN_E_NO_SITES);
    EXPECT_STREQ(message, "A set of mud sites needs at least one site");
    EXPECT_EQ(sites, nullptr);
    EXPECT_EQ(velmoran_mud_init(&sites, 3, nullptr, m.bed.data(), nullptr, message, sizeof message),
              VELMORAN_E_NULL_ARGUMENT);
    EXPECT_EQ(velmoran_mud_step(nullptr, m.forcing.data(), nullptr, 1, message, sizeof message),
              VELMORAN_E_NULL_ARGUMENT);
    velmoran_mud_free(nullptr);
}

}  // namespace
