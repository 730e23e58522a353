#include "cli/case_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace velmoran;

namespace {

const std::string SHELF = "1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10";

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(ReadCaseLine, ReadsACaseOf15To17Fields) {
    double in1[IN1_SIZE];
    LineResult r = read_case_line(SHELF, false, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(r.field_count, 15);
    const double expected[IN1_SIZE] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10, 0, 0};
    for (int i = 0; i < IN1_SIZE; ++i) EXPECT_EQ(in1[i], expected[i]) << i;

    // Blanks around fields, a '+', exponents, a CR line end; elements not
    // given stay 0 even after a longer line filled them.
    r = read_case_line(" 3 ,\t2e1, +.3,1,0,2,10,0,2E-4,0,0,0,2650,35,10,600,0.5\r", false, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(r.field_count, 17);
    EXPECT_EQ(in1[0], 3.0);
    EXPECT_EQ(in1[1], 20.0);
    EXPECT_EQ(in1[2], 0.3);
    EXPECT_EQ(in1[8], 2e-4);
    EXPECT_EQ(in1[16], 0.5);
    r = read_case_line(SHELF + ",600", false, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(in1[15], 600.0);
    EXPECT_EQ(in1[16], 0.0);

    // The module takes NaN and Inf as they are; so does the front end.
    r = read_case_line("NaN,20,inf,1,0,2,10,0,0.0002,0,0,0,-Infinity,35,nan", false, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_TRUE(std::isnan(in1[0]));
    EXPECT_EQ(in1[2], std::numeric_limits<double>::infinity());
    EXPECT_EQ(in1[12], -std::numeric_limits<double>::infinity());
}

TEST(ReadCaseLine, SkipsBlankAndCommentLinesAndTakesAHeaderOnlyWhereAllowed) {
    double in1[IN1_SIZE];
    for (const char* s : {"", "   ", "\t\r", "# depth 20 m", "  #,1,2"})
        EXPECT_EQ(read_case_line(s, true, in1).kind, LineKind::skipped) << s;
    const std::string names = "IOPT1,h,U,z,dir,H,T,dirw,D,eta,lambda,slope,rho_s,S,temp";
    EXPECT_EQ(read_case_line(names, true, in1).kind, LineKind::header);
    EXPECT_EQ(read_case_line(names + ",dt,", true, in1).kind, LineKind::header);

    // Not in first place, with a number in it, or not of a case's length (a
    // file separated by semicolons), it is a bad case.
    LineResult r = read_case_line(names, false, in1);
    EXPECT_EQ(r.kind, LineKind::error);
    r = read_case_line("1;20;0.3;1;0;2;10;0;0.0002;0;0;0;2650;35;10", true, in1);
    EXPECT_EQ(r.kind, LineKind::error);
    EXPECT_EQ(r.error, LineError::field_count);
    r = read_case_line("option,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10", true, in1);
    ASSERT_EQ(r.kind, LineKind::error);
    EXPECT_EQ(r.error, LineError::not_a_number);
    EXPECT_EQ(r.field, 1);
    EXPECT_EQ(r.text, "option");
}

TEST(ReadCaseLine, NamesTheFirstBadFieldOrTheCount) {
    struct Case {
        std::string line;
        LineError error;
        int field;        // 0: the whole line
        int field_count;
        const char* text;
    };
    const std::string head = "1,20,0.3,1,0,2,10,0,";  // fields 1 to 8
    const Case cases[] = {
        {head + "0.2mm,0,0,0,2650,35,10", LineError::not_a_number, 9, 15, "0.2mm"},
        {head + "0.0002,0,0,0,2650,35,", LineError::not_a_number, 15, 15, ""},
        {head + "0.0002,0,0,0,0x10,35,10", LineError::not_a_number, 13, 15, "0x10"},
        {head + "0.0002,0,0,0,2 650,35,10", LineError::not_a_number, 13, 15, "2 650"},
        {head + "0.0002,0,0,0,++1,35,10", LineError::not_a_number, 13, 15, "++1"},
        {head + "0.0002,0,0,0,2650,1e999,x", LineError::out_of_range, 14, 15, "1e999"},
        {head + "0.0002,0,0,0,2650,35", LineError::field_count, 0, 14, ""},
        {SHELF + ",600,0,1", LineError::field_count, 0, 18, ""},
        {"7" + SHELF.substr(1), LineError::mud_option, 1, 15, "7"},
        {"7.9" + SHELF.substr(1) + ",600,0", LineError::mud_option, 1, 17, "7.9"},
        {"10" + SHELF.substr(1) + ",600,0", LineError::mud_option, 1, 17, "10"},
    };
    double in1[IN1_SIZE];
    for (const Case& c : cases) {
        const LineResult r = read_case_line(c.line, false, in1);
        EXPECT_EQ(r.kind, LineKind::error) << c.line;
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(r.field, c.field) << c.line;
        EXPECT_EQ(r.field_count, c.field_count) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
    // Options next to the mud ones run as sand cases.
    for (const char* opt : {"6.99", "-7", "11", "10.5e-1"})
        EXPECT_EQ(read_case_line(opt + SHELF.substr(1), false, in1).kind, LineKind::values) << opt;
}

TEST(WriteNumber, ReadsBackToTheSameBits) {
    char buf[MAX_NUMBER_WIDTH];
    auto round_trip = [&](double v) {
        char* end = write_number(buf, v);
        ASSERT_LE(static_cast<std::size_t>(end - buf), MAX_NUMBER_WIDTH);
        double back = 0.0;
        const auto r = std::from_chars(buf, end, back);
        ASSERT_EQ(r.ptr, end) << std::string(buf, end);
        EXPECT_EQ(bits(back), bits(v)) << std::string(buf, end);
    };
    for (double v : {0.0, -0.0, 0.1, 1026.9507, 1e-5, 9.8100004196167, 5e-324, -2.2250738585072014e-308,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()})
        round_trip(v);
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t b = rng();
        double v;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) round_trip(v);
    }

    auto text = [&](double v) { return std::string(buf, write_number(buf, v)); };
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(std::nan("")), "NaN");
    EXPECT_EQ(text(-std::nan("")), "NaN");
    EXPECT_EQ(text(std::numeric_limits<double>::infinity()), "Inf");
    EXPECT_EQ(text(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(WriteOutputLine, WritesOut1ThenOut2OnOneLineWithinItsBound) {
    CaseOutputs o{};
    for (int i = 0; i < OUT1_SIZE; ++i) o.OUT1[i] = -2.2250738585072014e-308;  // longest form
    for (int i = 0; i < OUT2_SIZE; ++i) o.OUT2[i] = -2.2250738585072014e-308;
    char buf[MAX_OUTPUT_LINE];
    const std::string worst(buf, write_output_line(buf, o));
    EXPECT_LE(worst.size(), MAX_OUTPUT_LINE);

    for (int i = 0; i < OUT1_SIZE; ++i) o.OUT1[i] = i + 1;
    for (int i = 0; i < OUT2_SIZE; ++i) o.OUT2[i] = 101 + i;
    const std::string line(buf, write_output_line(buf, o));
    EXPECT_EQ(line.substr(0, 12), "1,2,3,4,5,6,");
    EXPECT_NE(line.find(",16,101,102,"), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 5), ",126\n");
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), OUT1_SIZE + OUT2_SIZE - 1);
}

}  // namespace
