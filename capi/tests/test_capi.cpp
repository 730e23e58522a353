// The C library against the module (through MATLAB's protocol, which the
// library does not use): the same numbers, bit for bit; and its codes,
// messages and refused rows and sites in C's terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "callpath/cases.hpp"
#include "callpath/refusal.hpp"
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
        // The option runs from 1 to 5, so no row is refused as mud. About a quarter of the rows
        // have no current, a third no waves and a fifth the grain 4e-5, which brings the still and
        // the fine cases in beside the ordinary ones. The braces fix the order of the draws, so an
        // added draw changes the rows that follow it.
        const double row[15] = {double(1 + gen() % 5), 1 + 30 * u(gen), gen() % 4 ? 1.5 * u(gen) : 0,
                                0.5 + u(gen), 360 * u(gen), gen() % 3 ? 3 * u(gen) : 0,
                                3 + 12 * u(gen), 360 * u(gen), gen() % 5 ? 1e-4 + 1e-3 * u(gen) : 4e-5,
                                gen() % 4 ? 0 : 0.05 * u(gen), gen() % 4 ? 0 : 0.5 * u(gen),
                                gen() % 3 ? 0 : 2 * u(gen), 2650, 35 * u(gen), 25 * u(gen)};
        // Row r of column c goes to r + n * c, so column 0 holds the options in in1[0] to in1[n -
        // 1]; the tests below rely on this when they set in1[row] to change an option.
        for (int c = 0; c < 15; ++c) in1[r + n * c] = row[c];
    }
    return in1;
}

// The sizes are compared first because memcmp reads as many bytes as a holds, past the end of a
// shorter b. Equal bits let a NaN match itself and tell 0.0 from -0.0.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CLibrary, CasesAreTheModuleCallsBitForBit) {
    for (std::size_t n : {1u, 2u, 700u}) {
        const std::vector<double> in1 = sand_rows(n, 7 + n);
        const ArgumentArray arg{true, n, 15, in1.data()};
        // The module's result is computed once, on one thread, and held as the reference for both
        // thread counts. Asking for two outputs puts OUT1 in arrays[0] and OUT2 in arrays[1].
        HeldOutputs module;
        ASSERT_EQ(call_module(2, 1, &arg, module, 1).error, nullptr);
        for (int threads : {1, 4}) {
            // The arrays start at -1 and the message at "x", so a result left unwritten shows as a
            // difference, and the empty message proves that success clears the text.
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

// Each refusal: its code, the identifier of that code, the row counted
// from 0 in the message and in the index, and no output written.
TEST(CLibrary, RefusalsNameTheRowAndTheRule) {
    struct Case {
        std::size_t n;
        int row;  // IOPT1 of this row set to `option`
        double option;
        bool null_in1;
        int code;
        const char* identifier;
        std::ptrdiff_t index;
        const char* says;  // the message begins so
    } cases[] = {
        {3, 1, 7.0, false, VELMORAN_E_MUD_OPTION, "velmoran:mudOption", 1, "row 1: IOPT1 = 7 is the mud"},
        {3, 2, 10.9, false, VELMORAN_E_MUD_OPTION, "velmoran:mudOption", 2, "row 2: IOPT1 = 10 is the mud"},
        {1, 0, 7.2, false, VELMORAN_E_MUD_OPTION, "velmoran:mudOption", 0, "row 0: IOPT1 = 7 is the mud"},
        {2, 0, 1.0, true, VELMORAN_E_NULL_ARGUMENT, "velmoran:nullArgument", -1,
         "A required array argument is a null pointer"},
    };
    for (const Case& c : cases) {
        std::vector<double> in1 = sand_rows(c.n, 3);
        // Column 0 comes first in the matrix, so the row number alone finds the option. 10.9 is
        // reported as 10 and 7.2 as 7: the option is cut to a whole number before it is judged,
        // not rounded.
        in1[c.row] = c.option;
        // Both arrays are filled with 1234.5, and the comparison at the end asks for exactly that,
        // so a single row written before the refusal would fail the test, even one ahead of the
        // bad row.
        std::vector<double> out1(c.n * 16, 1234.5), out2(c.n * 26, 1234.5);
        char message[200];
        std::ptrdiff_t index = 99;
        const int code = velmoran_run_cases_at(c.n, c.null_in1 ? nullptr : in1.data(), out1.data(),
                                               out2.data(), 0, message, sizeof message, &index);
        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(velmoran_error_identifier(code), c.identifier);
        // Searching backwards from position 0 finds the text at the very start or not at all, so a
        // result of 0 means that the message begins with it.
        EXPECT_EQ(std::string(message).rfind(c.says, 0), 0u) << message;
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(velmoran_run_cases(c.n, c.null_in1 ? nullptr : in1.data(), out1.data(), out2.data(),
                                     0, nullptr, 0),
                  c.code);
        EXPECT_EQ(out1, std::vector<double>(c.n * 16, 1234.5));
        EXPECT_EQ(out2, std::vector<double>(c.n * 26, 1234.5));
    }
}

TEST(CLibrary, MessagesAreCutAndTerminated) {
    std::vector<double> in1 = sand_rows(2, 1);
    in1[0] = 7;
    // Seven marks and the closing null fill the 8 bytes. With a size of 5 the call may write "row
    // " and a null in bytes 0 to 4, so byte 5 must still be a mark.
    char message[8] = "#######";
    EXPECT_EQ(velmoran_run_cases(2, in1.data(), nullptr, nullptr, 1, message, 5),
              VELMORAN_E_MUD_OPTION);
    EXPECT_STREQ(message, "row ");
    EXPECT_EQ(message[5], '#');
    // No cases is a success and not a refusal, even with null arrays, and it empties the message
    // left by the call before.
    EXPECT_EQ(velmoran_run_cases(0, nullptr, nullptr, nullptr, 1, message, 6), VELMORAN_OK);
    EXPECT_STREQ(message, "");
}

// The codes that remain keep their numbers, with the typed path's
// identifiers; the retired ones have none.
TEST(CLibrary, EveryCodeHasOneIdentifierAndTheRetiredNone) {
    const std::set<int> retired = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15, 16,
                                   17, 18, 19, 20, 21, 23, 24, 25, 26, 29, 30, 31, 33, 34};
    std::set<std::string> seen;
    // Code 0 is left out because it is success, which has an empty identifier and not a null one.
    // Each later code is either in the retired set, with no texts, or must have both an identifier
    // and a message.
    for (int code = 1; code < VELMORAN_STATUS_COUNT; ++code) {
        if (retired.count(code)) {
            EXPECT_EQ(velmoran_error_identifier(code), nullptr) << code;
            EXPECT_EQ(velmoran_error_message(code), nullptr) << code;
            continue;
        }
        ASSERT_NE(velmoran_error_identifier(code), nullptr) << code;
        ASSERT_NE(velmoran_error_message(code), nullptr) << code;
        EXPECT_TRUE(seen.insert(velmoran_error_identifier(code)).second) << code;
    }
    // The numbers are written out, so a code that changes places with another would pass the loop
    // above but fail this table.
    const struct {
        int code;
        const char* identifier;
    } typed[] = {
        {12, refusal_id::imposed_stress}, {13, refusal_id::time_step},  {22, refusal_id::bed},
        {27, refusal_id::mud_option},     {32, refusal_id::sand_option}, {37, refusal_id::memory},
        {39, refusal_id::count},          {40, refusal_id::missing},     {41, refusal_id::wave_period},
        {42, refusal_id::formula},        {45, refusal_id::concentration}, {46, refusal_id::parameter},
    };
    for (const auto& t : typed) EXPECT_STREQ(velmoran_error_identifier(t.code), t.identifier);
    // These three constants keep numbers that the table above ties to mud_option, bed and
    // sand_option, so code written with them goes on recognising those refusals.
    EXPECT_EQ(VELMORAN_E_COHESIVE_MATRIX, 27);
    EXPECT_EQ(VELMORAN_E_BEDCHA_INCORRECT, 22);
    EXPECT_EQ(VELMORAN_E_STEPS_IN1_OPTION, 32);
    // One past the last code and a negative number both give null, so the lookup checks its range
    // at both ends.
    EXPECT_EQ(velmoran_error_identifier(VELMORAN_STATUS_COUNT), nullptr);
    EXPECT_EQ(velmoran_error_identifier(-1), nullptr);
    EXPECT_STREQ(velmoran_error_identifier(0), "");
    EXPECT_STREQ(velmoran_version(), "version 0.91");
}

// The named call: the rows' call by name, bit for bit, every result named
// and a broadcast input among them; the codes and flags the typed path's.
TEST(CLibrary, TheNamedCallIsTheRowsCall) {
    const std::size_t n = 700;
    std::vector<double> in1 = sand_rows(n, 21);
    std::vector<double> out1(n * 16), out2(n * 26);
    ASSERT_EQ(velmoran_run_cases(n, in1.data(), out1.data(), out2.data(), 3, nullptr, 0), 0);
    std::vector<velmoran_input> inputs;
    // Column 12 is passed with stride 0, so its first value serves for every case. That changes no
    // result, because sand_rows puts 2650 there in each row; a column that varies could not be
    // shared like this.
    for (int c = 0; c < 15; ++c)
        inputs.push_back({CASE_INPUT_ELEMENTS[c].name, in1.data() + n * c, c == 12 ? 0 : 1});
    std::vector<double> named(n * CASE_OUTPUT_COUNT, -1);
    std::vector<velmoran_output> outputs;
    for (int c = 0; c < CASE_OUTPUT_COUNT; ++c)
        outputs.push_back({CASE_OUTPUT_ELEMENTS[c].name, named.data() + n * c});
    std::vector<std::int32_t> code(n, -9), flag(n, -9), typed_code(n), typed_flag(n);
    std::ptrdiff_t index = 99;
    ASSERT_EQ(velmoran_cases_by_name(n, inputs.data(), inputs.size(), outputs.data(), outputs.size(),
                                     code.data(), flag.data(), 2, nullptr, 0, &index),
              VELMORAN_OK);
    EXPECT_EQ(index, -1);
    // The named results follow OUT1 and then OUT2, so the first 16 columns are compared with one
    // array and the columns from n * 16 on with the other.
    EXPECT_EQ(std::memcmp(named.data(), out1.data(), out1.size() * 8), 0);
    EXPECT_EQ(std::memcmp(named.data() + n * 16, out2.data(), out2.size() * 8), 0);
    // The rows' call gives no codes or flags, so these are checked against the typed path run
    // directly. No result columns are named here: the two integer arrays are all it is asked for.
    InputColumns in;
    in.count = n;
    // The inputs are addressed by position, which works because the first 15 follow the order of
    // the columns.
    for (int c = 0; c < 15; ++c) in.inputs[c] = InputColumn{in1.data() + n * c, 1, 0};
    ResultColumns out;
    out.bedform_code = typed_code.data();
    out.quality_flag = typed_flag.data();
    ASSERT_FALSE(run_cases(in, out, 1));
    EXPECT_EQ(code, typed_code);
    EXPECT_EQ(flag, typed_flag);
}

// Inputs not named take their defaults: a current over sand, named by its
// three inputs, is the rows of the defaults.
TEST(CLibrary, TheNamedCallsDefaultsAreTheTables) {
    const std::size_t n = 5;
    const double depth[n] = {1, 2, 5, 10, 30}, grain = 2e-4, speed = 0.6;
    std::vector<double> in1(n * 15, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        // The named call below gives a depth, a grain and a speed. The rest of this row is what it
        // has to fill in, among it option 1, no waves, 2650, 35 and 10.
        const double row[15] = {1, depth[k], speed, 1, 0, 0, 0, 0, grain, 0, 0, 0, 2650, 35, 10};
        for (int c = 0; c < 15; ++c) in1[k + n * c] = row[c];
    }
    std::vector<double> q(n * 16);
    ASSERT_EQ(velmoran_run_cases(n, in1.data(), q.data(), nullptr, 1, nullptr, 0), 0);
    const velmoran_input inputs[] = {
        {"water_depth", depth, 1}, {"grain_diameter", &grain, 0}, {"current_speed", &speed, 0}};
    std::vector<double> rate(n, -1);
    const velmoran_output result = {"mass_transport_rate", rate.data()};
    ASSERT_EQ(velmoran_cases_by_name(n, inputs, 3, &result, 1, nullptr, nullptr, 1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(std::memcmp(rate.data(), q.data() + n * 13, n * 8), 0);
    // Equal zeros would pass the comparison too, so at least one rate must be above zero.
    EXPECT_GT(rate[0], 0.0);
}

TEST(CLibrary, TheNamedCallsRefusals) {
    const std::size_t n = 4;
    // The 7 at position 2 and the 6 at position 1 are the cases the refusals must name, counted
    // from 0. Option 6 is not refused as mud, yet the call by name takes transport formulas alone.
    const double depth[n] = {3, 4, 5, 6}, grain = 3e-4, option[n] = {1, 2, 7, 3}, six[n] = {1, 6, 1, 1};
    const double height = 1;
    struct Case {
        std::vector<velmoran_input> inputs;
        const char* output;
        int code;
        std::ptrdiff_t index;
        const char* says;
    } cases[] = {
        {{{"water_dept", depth, 1}, {"grain_diameter", &grain, 0}}, "mass_transport_rate",
         VELMORAN_E_NAME, -1, "'water_dept' is not an input of a case; did you mean 'water_depth'?"},
        {{{"water_depth", depth, 1}, {"grain_diameter", &grain, 0}}, "mass_transport",
         VELMORAN_E_NAME, -1, "did you mean 'mass_transport_rate'?"},
        {{{"water_depth", depth, 1}, {"water_depth", depth, 1}, {"grain_diameter", &grain, 0}},
         "mass_transport_rate", VELMORAN_E_NAME, -1, "'water_depth' is given twice"},
        {{{"water_depth", depth, 1}}, "mass_transport_rate", VELMORAN_E_MISSING, -1, "'grain_diameter'"},
        {{{"water_depth", depth, 1}, {"grain_diameter", &grain, 0}, {"wave_height", &height, 0}},
         "mass_transport_rate", VELMORAN_E_WAVE_PERIOD, -1, "'wave_period'"},
        {{{"water_depth", depth, 1}, {"grain_diameter", &grain, 0}, {"IOPT1", option, 1}},
         "mass_transport_rate", VELMORAN_E_MUD_OPTION, 2, "case 2: IOPT1 = 7"},
        {{{"water_depth", depth, 1}, {"grain_diameter", &grain, 0}, {"IOPT1", six, 1}},
         "mass_transport_rate", VELMORAN_E_FORMULA, 1, "case 1: IOPT1 must be a transport formula"},
        {{{"water_depth", nullptr, 1}, {"grain_diameter", &grain, 0}}, "mass_transport_rate",
         VELMORAN_E_NULL_ARGUMENT, -1, "null pointer"},
    };
    for (const Case& c : cases) {
        std::vector<double> rate(n, 1234.5);
        const velmoran_output result = {c.output, rate.data()};
        char message[200];
        std::ptrdiff_t index = 99;
        EXPECT_EQ(velmoran_cases_by_name(n, c.inputs.data(), c.inputs.size(), &result, 1, nullptr,
                                         nullptr, 1, message, sizeof message, &index),
                  c.code)
            << c.says;
        // The text may stand anywhere in the message here, since some of the expected parts, such
        // as the suggested name, come after the beginning.
        EXPECT_NE(std::string(message).find(c.says), std::string::npos) << message;
        EXPECT_EQ(index, c.index) << c.says;
        EXPECT_EQ(rate, std::vector<double>(n, 1234.5));
    }
}

// N mud sites over S steps: forcing as the series reads it (S x 17 x N),
// and beds of one to four layers.
struct MudCase {
    std::size_t S, N;
    // conc is N x 21 with the sites side by side, while bed keeps 60 numbers together for each
    // site, as 20 x 3 tables one after the other. Code that takes out one site has to use the
    // right stride for each.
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
            // The third number is a stress when the option is 10 and a speed when it is 7. It
            // takes one draw in either branch, so the range can be changed for one option without
            // shifting the draws that follow.
            const double row[17] = {imposed ? 10.0 : 7.0, 2 + 10 * u(gen), imposed ? 0.6 * u(gen) : 0.8 * u(gen),
                                    1, 360 * u(gen), gen() % 2 ? 1.5 * u(gen) : 0, 4 + 6 * u(gen),
                                    360 * u(gen), 3e-5, 0, 0, 0, 2650, 30, 12, 600, gen() % 4 ? 0 : u(gen)};
            for (int c = 0; c < 17; ++c) m.forcing[s + S * c + S * 17 * n] = row[c];
        }
        for (int k = 0; k < 21; ++k) m.conc[n + N * k] = gen() % 2 ? 0.02 * u(gen) : 0;
        const int layers = 1 + gen() % 4;
        for (int r = 0; r < layers; ++r) {
            // The three columns of a table lie 20 apart. Layer 2, for example, gets depth 0.02 at
            // position 2, critical stress 0.7 at 22 and dry density 400 at 42. The rows after the
            // last layer stay 0.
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
    // The forcing runs over steps first, then columns, then sites; the rows of one step run over
    // sites first. With 3 steps and 20 sites, step 1 of column 2 at site 4 moves from 1 + 6 + 204
    // = 211 to 4 + 40 = 44.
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
    // Makes its own handle from the same starting state, steps it through the S steps in order and
    // hands back the final concentrations. Two calls share nothing but the case, which they just
    // read, so several can run at once.
    auto run_mud = [&](std::vector<double>& conc) {
        velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
        // The rows are a temporary, which lives to the end of the whole expression and so until
        // the step has returned.
        for (std::size_t s = 0; s < m.S; ++s) velmoran_mud_step(sites, step_rows(m, s).data(), nullptr, 2, nullptr, 0);
        conc.resize(m.N * 21);
        velmoran_mud_state(sites, conc.data(), nullptr);
        velmoran_mud_free(sites);
    };
    std::vector<double> serial_conc;
    run_mud(serial_conc);
    // The outer vectors have their full length before any thread starts, and thread k touches just
    // element k. The resize in run_mud then moves the numbers of that one element and not the
    // vector that holds it.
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
    // One handle moved from thread to thread, each step on a new thread after
    // the last one joined: the serial numbers.
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    // Joining at once keeps the steps in order and one at a time, which a single handle needs: the
    // state after one step is where the next begins.
    for (std::size_t s = 0; s < m.S; ++s)
        std::thread([&] { velmoran_mud_step(sites, step_rows(m, s).data(), nullptr, 2, nullptr, 0); }).join();
    std::vector<double> moved(m.N * 21);
    velmoran_mud_state(sites, moved.data(), nullptr);
    velmoran_mud_free(sites);
    velmoran_mud_free(nullptr);  // does nothing
    EXPECT_TRUE(same_bits(moved, serial_conc));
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
        // With kind 1 every site falls in group 0 and has the same row. With kind 2 sites 0, 3, 6
        // and so on share group 0, which sets DOCOMPACT to 1; group 1 sets it to 0, and group 2
        // keeps it at 1 but gives CDRAGRED -0.05.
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
    // Forcing and beds hold a site's numbers together, so a site is one slice. The concentrations
    // and IN2 lie site beside site and are gathered one by one with a stride of N.
    std::vector<double> forcing(m.forcing.begin() + m.S * 17 * n, m.forcing.begin() + m.S * 17 * (n + 1));
    std::vector<double> conc(21), bed(m.bed.begin() + 60 * n, m.bed.begin() + 60 * (n + 1)), row(30);
    for (int c = 0; c < 21; ++c) conc[c] = m.conc[n + m.N * c];
    for (int e = 0; e < 30 && !in2.empty(); ++e) row[e] = in2[n + m.N * e];
    const ArgumentArray a[4] = {{true, m.S, 17, forcing.data()}, {true, 1, 21, conc.data()},
                                {true, 20, 3, bed.data()}, {true, 1, 30, row.data()}};
    HeldSeriesOutputs held;
    // With no IN2 just three arguments are counted, so the zeros in row are not read as
    // parameters.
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
        // The number of threads goes 0, 1, 2 and round again, so the sites pass from one thread
        // count to another during the run and must still match a series run on one thread.
        for (std::size_t s = 0; s < m.S; ++s)
            ASSERT_EQ(velmoran_mud_step(sites, step_rows(m, s).data(), out3[s].data(), s % 3, message,
                                        sizeof message),
                      VELMORAN_OK)
                << message;
        std::vector<double> conc(m.N * 21), bed(m.N * 60);
        ASSERT_EQ(velmoran_mud_state(sites, conc.data(), bed.data()), VELMORAN_OK);
        for (std::size_t n = 0; n < m.N; ++n) {
            // The site is run again by itself, so this also shows that a site is not affected by
            // its neighbours or by the other IN2 rows of the set.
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

// A bad forcing at site 3 of 5 is that site's NaN, flag and unchanged
// state; the other sites get what they get with site 3 good, to the bit. An
// option that is not a mud one still refuses the step, naming the site.
TEST(CLibrary, ABadSiteIsItsOwnNaNAndFlag) {
    const MudCase m = mud_case(1, 5, 9);
    // In these cases a value that is not a number gives flag 1, and one that is impossible, such
    // as a time step of 0 or below, a negative stress or an infinite one, gives flag 2.
    struct Bad {
        double option;  // IOPT1 of site 3
        int column;     // and this column of it
        double value;
        int32_t flag;
    } bad[] = {
        {7, 15, -1.0, 2},    {10, 15, NAN, 1},   {10, 15, 0.0, 2},  {10, 2, -0.5, 2},
        {10, 2, NAN, 1},     {10, 2, INFINITY, 2}, {7, 1, NAN, 1},  {10, 1, -2.0, 2},
        {7, 8, NAN, 1},      {10, 13, NAN, 1},   {7, 12, NAN, 1},   {10, 16, NAN, 1},
    };
    for (const Bad& b : bad) {
        std::vector<double> rows = step_rows(m, 0);
        // The option is set before either step, since the same rows serve as the good forcing for
        // alone; the bad value goes in after that step. The two runs then differ in one number of
        // site 3.
        rows[3] = b.option;
        velmoran_mud* alone = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
        velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
        ASSERT_NE(sites, nullptr);
        std::vector<double> expected(m.N * 5), out3(m.N * 5, 99.0);
        std::vector<int32_t> flags(m.N, -1), expected_flags(m.N);
        ASSERT_EQ(velmoran_mud_step_flags(alone, rows.data(), expected.data(), expected_flags.data(), 1,
                                          nullptr, nullptr, 0, nullptr),
                  VELMORAN_OK);
        rows[3 + m.N * b.column] = b.value;
        char message[300];
        std::ptrdiff_t index = 99;
        ASSERT_EQ(velmoran_mud_step_flags(sites, rows.data(), out3.data(), flags.data(), 2, nullptr,
                                          message, sizeof message, &index),
                  VELMORAN_OK)
            << message;
        EXPECT_EQ(index, -1);
        // Bits 0 and 1 are compared and the others ignored, so a further flag on the same site
        // does not fail the test.
        EXPECT_EQ(flags[3] & 3, b.flag) << "column " << b.column << " = " << b.value;
        std::vector<double> conc(m.N * 21), bed(m.N * 60), conc1(m.N * 21), bed1(m.N * 60);
        velmoran_mud_state(sites, conc.data(), bed.data());
        velmoran_mud_state(alone, conc1.data(), bed1.data());
        for (std::size_t n = 0; n < m.N; ++n) {
            for (int k = 0; k < 5; ++k) {
                if (n == 3) {
                    EXPECT_TRUE(std::isnan(out3[n + m.N * k]));
                } else {
                    EXPECT_EQ(std::memcmp(&out3[n + m.N * k], &expected[n + m.N * k], 8), 0);
                }
            }
            if (n != 3) {
                EXPECT_EQ(flags[n], expected_flags[n]);
            }
            const std::vector<double>& want_bed = n == 3 ? m.bed : bed1;
            EXPECT_EQ(std::memcmp(&bed[60 * n], &want_bed[60 * n], 60 * 8), 0) << "site " << n;
            for (int c = 0; c < 21; ++c)
                EXPECT_EQ(conc[n + m.N * c], n == 3 ? m.conc[n + m.N * c] : conc1[n + m.N * c]);
        }
        velmoran_mud_free(alone);
        velmoran_mud_free(sites);
    }
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    std::vector<double> rows = step_rows(m, 0);
    // An option of 3 is a different matter from a bad value: the whole step is refused, so the
    // outputs keep their 99 and the good sites stay where they were too.
    rows[3] = 3.0;
    std::vector<double> out3(m.N * 5, 99.0), conc(m.N * 21), bed(m.N * 60);
    char message[300];
    std::ptrdiff_t index = 99;
    EXPECT_EQ(velmoran_mud_step_at(sites, rows.data(), out3.data(), 2, message, sizeof message, &index),
              VELMORAN_E_SAND_OPTION);
    EXPECT_EQ(std::string(message).rfind("site 3: IOPT1 = 3 is not a mud option", 0), 0u) << message;
    EXPECT_EQ(index, 3);
    EXPECT_EQ(out3, std::vector<double>(m.N * 5, 99.0));
    velmoran_mud_state(sites, conc.data(), bed.data());
    EXPECT_EQ(conc, m.conc);
    EXPECT_EQ(bed, m.bed);
    velmoran_mud_free(sites);
}

TEST(CLibrary, TheLowestRefusedSiteDecidesAcrossIN2Groups) {
    const MudCase m = mud_case(1, 6, 4);
    const std::vector<double> in2 = site_in2(m.N, 2);  // sites 0 and 3 share a group, 1 and 4 another
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), in2.data(), nullptr, 0);
    ASSERT_NE(sites, nullptr);
    std::vector<double> rows = step_rows(m, 0);
    rows[3 + m.N * 0] = 6.9;  // site 3: an option that truncates to a sand one
    rows[4 + m.N * 0] = 2;    // site 4: a sand option
    std::vector<double> conc(m.N * 21), bed(m.N * 60);
    std::ptrdiff_t index = 99;
    // Sites 3 and 4 are both wrong and lie in different groups, 0 and 1; the lower number is
    // reported.
    EXPECT_EQ(velmoran_mud_step_at(sites, rows.data(), nullptr, 1, nullptr, 0, &index), VELMORAN_E_SAND_OPTION);
    EXPECT_EQ(index, 3);
    // Site 1 belongs to group 1 and site 3, still wrong, to group 0. A check that stopped at the
    // first bad group would name 3, so the answer 1 shows that the site number decides and not the
    // group.
    rows[1 + m.N * 0] = 3;    // site 1 now: its refusal comes first
    EXPECT_EQ(velmoran_mud_step_at(sites, rows.data(), nullptr, 1, nullptr, 0, &index), VELMORAN_E_SAND_OPTION);
    EXPECT_EQ(index, 1);
    velmoran_mud_state(sites, conc.data(), bed.data());
    EXPECT_EQ(conc, m.conc);
    EXPECT_EQ(bed, m.bed);
    velmoran_mud_free(sites);
}

TEST(CLibrary, RefusedBedsMakeNoSites) {
    MudCase m = mud_case(1, 3, 2);
    m.bed[60 * 2 + 20] = 0;  // site 2: a critical stress of 0 in row 1
    char message[300];
    EXPECT_EQ(velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, message, sizeof message),
              nullptr);
    EXPECT_EQ(std::string(message).rfind("site 2: the bed table fails the bed check", 0), 0u) << message;
    // Any pointer that is not null will do: the test does not follow it, and the check for null
    // afterwards shows that a refused call clears the handle.
    velmoran_mud* sites = reinterpret_cast<velmoran_mud*>(message);  // to be reset
    std::ptrdiff_t index = 99;
    EXPECT_EQ(velmoran_mud_init_at(&sites, m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0, &index),
              VELMORAN_E_BED);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(sites, nullptr);
    sites = reinterpret_cast<velmoran_mud*>(message);
    // A count of 0 is refused here, whereas velmoran_run_cases takes it as a success.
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

// A bad state or IN2 at site 1 of 3 makes no sites: the code, the site and
// the element's name.
TEST(CLibrary, RefusedStatesAndParametersMakeNoSites) {
    struct Bad {
        // conc is a class, bed a position in the site's table of 60 numbers and in2 a position in
        // its IN2 row. Position 45 is row 5 of the third column, as 45 = 2 * 20 + 5. These beds
        // have at most four layers, so the check reaches past the layers in use.
        int conc, bed, in2;  // the element of site 1 set (-1: none); in2 by IN2 position
        double value;
        int code;
        const char* says;
    } bad[] = {
        {4, -1, -1, NAN, VELMORAN_E_CONCENTRATION, "site 1: suspended_mud_concentration of class 4"},
        {0, -1, -1, -0.98, VELMORAN_E_CONCENTRATION, "site 1: suspended_mud_concentration of class 0"},
        {-1, 20, -1, NAN, VELMORAN_E_BED, "site 1: critical_erosion_stress of row 0"},
        {-1, 45, -1, -3, VELMORAN_E_BED, "site 1: dry_density of row 5"},
        {-1, -1, 4, NAN, VELMORAN_E_PARAMETER, "site 1: the IN2 override of RKERO"},
        {-1, -1, 14, 5000, VELMORAN_E_PARAMETER, "site 1: the IN2 override of RHOMUD"},
        {-1, -1, 14, -10, VELMORAN_E_PARAMETER, "site 1: the IN2 override of RHOMUD"},
        {-1, -1, 13, 1.5, VELMORAN_E_PARAMETER, "site 1: the IN2 override of PRS"},
    };
    for (const Bad& b : bad) {
        MudCase m = mud_case(1, 3, 2);
        std::vector<double> in2(m.N * 30, -999.0);
        for (std::size_t n = 0; n < m.N; ++n) in2[n] = 1.0;
        // Concentrations and IN2 put site 1 at offset 1 with a stride of 3, the beds at offset 60:
        // class 4 is at 1 + 12 = 13, bed position 20 at 80.
        if (b.conc >= 0) m.conc[1 + m.N * b.conc] = b.value;
        if (b.bed >= 0) m.bed[60 + b.bed] = b.value;
        if (b.in2 >= 0) in2[1 + m.N * b.in2] = b.value;
        char message[400];
        std::ptrdiff_t index = 99;
        velmoran_mud* sites = nullptr;
        EXPECT_EQ(velmoran_mud_init_at(&sites, m.N, m.conc.data(), m.bed.data(), in2.data(), message,
                                       sizeof message, &index),
                  b.code);
        EXPECT_EQ(std::string(message).rfind(b.says, 0), 0u) << message;
        EXPECT_EQ(index, 1);
        EXPECT_EQ(sites, nullptr);
    }
}

// A step on a handle that a step of another caller is running on is
// refused: here the cancel hook, which runs on the stepping thread while
// the step runs, tries one.
struct StepFromTheHook {
    velmoran_mud* sites;
    const double* rows;
    // -1 means that the hook has not tried yet; status codes are 0 or above.
    int code = -1;
};
int step_from_hook(void* data) {
    auto* h = static_cast<StepFromTheHook*>(data);
    // A single try is made, at the first poll, so a later poll cannot replace the code the test
    // looks at.
    if (h->code < 0) h->code = velmoran_mud_step(h->sites, h->rows, nullptr, 1, nullptr, 0);
    return 0;
}

TEST(CLibrary, AStepDuringAStepIsRefusedBusy) {
    const MudCase m = mud_case(1, 3, 6);
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    velmoran_mud* alone = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    const std::vector<double> rows = step_rows(m, 0);
    StepFromTheHook hook{sites, rows.data()};
    const velmoran_cancel cancel{step_from_hook, &hook};
    std::vector<double> out3(m.N * 5), expected(m.N * 5);
    char message[200];
    EXPECT_EQ(velmoran_mud_step_ex(sites, rows.data(), out3.data(), 1, &cancel, message, sizeof message,
                                   nullptr),
              VELMORAN_OK);
    EXPECT_EQ(hook.code, VELMORAN_E_BUSY);
    ASSERT_EQ(velmoran_mud_step(alone, rows.data(), expected.data(), 1, nullptr, 0), VELMORAN_OK);
    EXPECT_EQ(std::memcmp(out3.data(), expected.data(), out3.size() * 8), 0);  // one step, not two
    // The handle is busy just while a step runs, so it takes the next step once the first has
    // returned.
    EXPECT_EQ(velmoran_mud_step(sites, rows.data(), nullptr, 1, message, sizeof message), VELMORAN_OK);
    velmoran_mud_free(sites);
    velmoran_mud_free(alone);
}

}  // namespace

// The cancel hook: a callback that lets the first poll pass and cancels at
// the next (after the first chunks have run). Each long call, on one
// thread and on four, returns VELMORAN_E_CANCELLED soon after the cancel,
// with a part of its cases unwritten (a mud step: every site as it was),
// and leaves no thread of its own running. Without a cancel the same call
// with a hook gives the results of the call without one, bit for bit.
namespace {

struct CancelAtSecondPoll {
    int polls = 0;
    std::chrono::steady_clock::time_point cancelled_at;
    // Static, so that it has the plain function type the cancel structure takes; the object comes
    // back through the data pointer.
    static int poll(void* data) {
        auto* self = static_cast<CancelAtSecondPoll*>(data);
        if (++self->polls < 2) return 0;
        self->cancelled_at = std::chrono::steady_clock::now();
        return 1;
    }
};

int never_cancelled(void*) { return 0; }

std::size_t task_count() {
    std::size_t n = 0;
    // On Linux /proc/self/task has one directory for each thread of the process, so the count
    // shows a thread left running.
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += e.is_directory();
    return n;
}

}  // namespace

TEST(CLibrary, TheCancelHookStopsEachLongCallSoon) {
    constexpr std::size_t CASES = 400000, SITES = 60000;
    const std::vector<double> rows = sand_rows(CASES, 3);
    const std::vector<double> depth = [] {
        std::vector<double> d(CASES);
        for (std::size_t k = 0; k < CASES; ++k) d[k] = 2 + 50.0 * k / CASES;
        return d;
    }();
    const double grain = 2e-4, speed = 0.5, height = 1, period = 8;
    const velmoran_input named[] = {{"water_depth", depth.data(), 1}, {"grain_diameter", &grain, 0},
                                    {"current_speed", &speed, 0}, {"wave_height", &height, 0},
                                    {"wave_period", &period, 0}};
    const MudCase m = mud_case(1, SITES, 4);
    const std::vector<double> step = step_rows(m, 0);
    velmoran_mud* sites = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    ASSERT_NE(sites, nullptr);
    const std::size_t tasks = task_count();
    std::printf("%-16s %7s %10s %12s\n", "call", "threads", "stop (ms)", "unwritten");
    for (int threads : {1, 4}) {
        for (int call = 0; call < 3; ++call) {
            const std::size_t n = call == 2 ? SITES : CASES;
            // One array serves the three calls: 16 columns for run_cases, one rate for the named
            // call and 5 for a mud step. NaN marks what has not been written, and it is counted
            // after the call.
            std::vector<double> out(n * (call == 0 ? 16 : call == 1 ? 1 : 5), NAN);
            const velmoran_output result[] = {{"mass_transport_rate", out.data()}};
            // A new hook for each call, because its count of polls would otherwise be past 2 and
            // cancel at the first poll.
            CancelAtSecondPoll hook;
            const velmoran_cancel cancel{&CancelAtSecondPoll::poll, &hook};
            char message[200];
            std::ptrdiff_t index = 7;
            int code = -1;
            if (call == 0)
                code = velmoran_run_cases_ex(CASES, rows.data(), out.data(), nullptr, threads, &cancel, message,
                                             sizeof message, &index);
            else if (call == 1)
                code = velmoran_cases_by_name_ex(CASES, named, 5, result, 1, nullptr, nullptr, threads, &cancel,
                                                 message, sizeof message, &index);
            else
                code = velmoran_mud_step_ex(sites, step.data(), out.data(), threads, &cancel, message,
                                            sizeof message, &index);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                        hook.cancelled_at)
                                  .count();
            const auto unwritten = std::count_if(out.begin(), out.end(), [](double v) { return std::isnan(v); });
            const char* name[] = {"run_cases", "cases_by_name", "mud_step"};
            std::printf("%-16s %7d %10.1f %12zu\n", name[call], threads, ms, static_cast<std::size_t>(unwritten));
            EXPECT_EQ(code, VELMORAN_E_CANCELLED) << name[call] << " " << threads;
            EXPECT_STREQ(message, "The caller's cancel hook stopped the call");
            EXPECT_EQ(index, -1);
            // Exactly two polls: once the hook has asked to stop, it is not asked again.
            EXPECT_EQ(hook.polls, 2);
            EXPECT_LT(ms, 500.0) << name[call] << " " << threads;  // 5 ms of polling and a chunk; a shared machine
            EXPECT_GT(unwritten, 0) << name[call] << " " << threads;
            // The call has ended its threads before it returns, also when it was stopped.
            EXPECT_EQ(task_count(), tasks);
        }
    }
    // The cancelled steps changed no site.
    std::vector<double> conc(m.N * 21), bed(m.N * 60);
    velmoran_mud_state(sites, conc.data(), bed.data());
    EXPECT_TRUE(same_bits(conc, m.conc));
    EXPECT_TRUE(same_bits(bed, m.bed));
    // A hook that never cancels: the results of the call without one.
    const std::size_t n = 5000;
    const std::vector<double> few = sand_rows(n, 5);
    std::vector<double> plain(n * 16), hooked(n * 16, NAN), plain3(m.N * 5), hooked3(m.N * 5);
    const velmoran_cancel idle{&never_cancelled, nullptr};
    ASSERT_EQ(velmoran_run_cases(n, few.data(), plain.data(), nullptr, 1, nullptr, 0), VELMORAN_OK);
    ASSERT_EQ(velmoran_run_cases_ex(n, few.data(), hooked.data(), nullptr, 1, &idle, nullptr, 0, nullptr),
              VELMORAN_OK);
    EXPECT_TRUE(same_bits(plain, hooked));
    // sites has been through the cancelled steps and again is new. Their next steps can agree
    // because a cancelled step leaves the state as it was.
    velmoran_mud* again = velmoran_mud_create(m.N, m.conc.data(), m.bed.data(), nullptr, nullptr, 0);
    ASSERT_EQ(velmoran_mud_step_ex(sites, step.data(), hooked3.data(), 4, &idle, nullptr, 0, nullptr), VELMORAN_OK);
    ASSERT_EQ(velmoran_mud_step(again, step.data(), plain3.data(), 4, nullptr, 0), VELMORAN_OK);
    EXPECT_TRUE(same_bits(plain3, hooked3));
    velmoran_mud_state(sites, conc.data(), bed.data());
    std::vector<double> conc2(m.N * 21), bed2(m.N * 60);
    velmoran_mud_state(again, conc2.data(), bed2.data());
    EXPECT_TRUE(same_bits(conc, conc2) && same_bits(bed, bed2));
    velmoran_mud_free(again);
    velmoran_mud_free(sites);
}
