/*
 * Checks the fixed-width number field and the description lines built from it, down to single
 * characters. Numbers go through write_fixed_field into a plain buffer and are compared with
 * hand-picked strings, then with the C library's formatting. The text tests clear a
 * DescriptionText, append to it in order and read the lines back at full width, so that padding,
 * truncation and the line limit are compared along with the words.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "bedforms/description_text.hpp"

using namespace velmoran;

namespace {

// Width may be at most 16, the size of the buffer. The string is built from the width and not from
// a terminator, so every blank of the field counts in a comparison.
std::string field(double x, int width) {
    char f[16];
    write_fixed_field(x, width, f);
    return std::string(f, static_cast<std::size_t>(width));
}

std::string line(const DescriptionText& t, int i) { return std::string(t.lines[i], TEXT_WIDTH); }

// Needs s to be no longer than TEXT_WIDTH: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string& s) { return s + std::string(TEXT_WIDTH - s.size(), ' '); }

}  // namespace

// The width counts sign, digits and point. -0.5 takes six characters as "-0.500", fits five as
// "-.500" and becomes stars in four.
TEST(FixedField, RoundingSignAndOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, 6, " 0.000"},
        {0.0, 7, "  0.000"},
        {-0.0, 6, " 0.000"},
        {-1e-300, 6, " 0.000"},   // tiny negative: no sign on zero digits
        {-0.0004, 7, "  0.000"},
        {-0.0005, 6, "-0.001"},   // the double lies just beyond -0.0005
        {5e-324, 6, " 0.000"},    // subnormal
        {0.026, 6, " 0.026"},
        {0.0015, 6, " 0.002"},    // double just above the tie
        {0.0625, 6, " 0.062"},    // exact ties go to the even digit
        {0.1875, 6, " 0.188"},
        {-1.0625, 6, "-1.062"},
        {99.9995, 6, "99.999"},   // the double is just below 99.9995
        {99.9995, 7, " 99.999"},
        {100.0, 6, "******"},
        {100.0, 7, "100.000"},
        {123.4, 6, "******"},
        {999.9995, 7, "*******"},  // the double is just above: 1000.000
        {1000.0, 7, "*******"},
        {999.999, 7, "999.999"},
        {-9.999, 6, "-9.999"},
        {-10.0, 6, "******"},      // one too long but no leading zero to drop
        {-99.999, 7, "-99.999"},
        {-0.5, 5, "-.500"},        // one too long: the leading zero goes
        {0.5, 4, ".500"},
        {-0.5, 4, "****"},
        {1e300, 7, "*******"},
        {inf, 6, "******"},
        {-inf, 6, "******"},
        {nan, 6, "******"},
        {nan, 7, "*******"},
    };
    for (const Case& c : cases) EXPECT_EQ(field(c.x, c.width), c.expected) << c.x << " F" << c.width;
}

// Against the C library's correctly rounded %.3f over many magnitudes.
TEST(FixedField, AgreesWithCorrectlyRoundedPrintf) {
    // The fixed seed draws the same values in each run with a given library, so a failure can be
    // repeated.
    std::mt19937_64 rng(20240607);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-14, 4);
    for (int i = 0; i < 200000; ++i) {
        const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        char ref[64];
        std::snprintf(ref, sizeof ref, "%.3f", x);
        std::string r = ref;
        if (r == "-0.000") r = "0.000";
        // Must precede the padding, where 7 - r.size() would wrap for a longer string. Dropping a
        // leading zero needs no counterpart here: "-0.123" has six characters and fits.
        if (r.size() > 7) r = "*******";
        r = std::string(7 - r.size(), ' ') + r;
        ASSERT_EQ(field(x, 7), r) << x;
    }
}

TEST(DescriptionText, AppendFillsConsecutiveLinesAndPads) {
    DescriptionText t;
    clear_description(t);
    for (int i = 0; i < TEXT_LINES; ++i) EXPECT_EQ(line(t, i), std::string(TEXT_WIDTH, ' '));
    append_message(t, "No transport");
    append_message(t, "bedforms unknown for orthogonal mixed flow conditions ");
    EXPECT_EQ(t.line_count, 2);
    EXPECT_EQ(line(t, 0), padded("No transport"));
    EXPECT_EQ(line(t, 1), padded("bedforms unknown for orthogonal mixed flow conditions"));
    for (int i = 2; i < TEXT_LINES; ++i) EXPECT_EQ(line(t, i), std::string(TEXT_WIDTH, ' '));
}

// The overlong message keeps its line, cut to TEXT_WIDTH characters; what is dropped whole is an
// append once all lines are taken.
TEST(DescriptionText, OverlongMessageAndEighthLineAreDropped) {
    DescriptionText t;
    clear_description(t);
    const std::string longer(100, 'x');
    append_message(t, longer.c_str());
    EXPECT_EQ(line(t, 0), std::string(TEXT_WIDTH, 'x'));
    for (int i = 1; i < TEXT_LINES; ++i) append_message(t, "line");
    // Taken when the lines are full, so that both kinds of append can be shown to change neither
    // the text nor the count.
    DescriptionText before = t;
    append_message(t, "eighth");
    append_ripple_dimensions(t, 1.0, 1.0);
    EXPECT_EQ(t.line_count, TEXT_LINES);
    for (int i = 0; i < TEXT_LINES; ++i) EXPECT_EQ(line(t, i), line(before, i));
}

// The single-dimension lines use a field of 6, so 123.4 gives six stars right after the equals
// sign; the combined line uses 7 after a blank, and 1000.0 overflows that.
TEST(DescriptionText, DimensionLinesColumnByColumn) {
    DescriptionText t;
    clear_description(t);
    append_wave_ripple_length(t, 0.35);
    append_wave_ripple_height(t, 0.0754);
    append_current_ripple_length(t, 123.4);
    append_current_ripple_height(t, 0.026);
    append_ripple_dimensions(t, 0.0113, 0.0754);
    append_ripple_dimensions(t, -1e-9, 1000.0);
    const char* expected[] = {
        "wave ripple length from Boyd et al (1988) = 0.350 m",
        "wave ripple height from Allen (1970)      = 0.075 m",
        "current ripple length from Yalin (1964) =****** m",
        "ripple height from Allen (1970)         = 0.026 m",
        "ripple height=   0.011 m   ripple length=   0.075 m",
        "ripple height=   0.000 m   ripple length= ******* m",
    };
    EXPECT_EQ(std::string(expected[0]).size(), 51u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(line(t, i), padded(expected[i])) << i;
    EXPECT_EQ(line(t, 6), std::string(TEXT_WIDTH, ' '));
}
