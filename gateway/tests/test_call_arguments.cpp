/*
 * Tests the host-free argument checks on plain buffers, with no MEX host involved. The bed table
 * check is called directly on a list of accepted and refused tables. The other tests pass
 * ArgumentArray descriptions through check_call_arguments, where a null result means the call was
 * accepted, and then look at the filled CallBuffers or at the message returned.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gateway/call_arguments.hpp"

using namespace velmoran;

namespace {

// A 20 x 3 bed table from up to 20 rows of (depth, stress, density).
std::vector<double> bed_table(std::initializer_list<std::array<double, 3>> rows) {
    // Unused rows stay zero. Storage is by column, so the stress of the second row is at index 1 +
    // BED_ROWS.
    std::vector<double> t(BED_SIZE, 0.0);
    int r = 0;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c) t[r + BED_ROWS * c] = row[c];
        ++r;
    }
    return t;
}

}  // namespace

TEST(CheckBedLayers, AcceptsOrderedTablesOfPlausibleValuesOnly) {
    const double nan = std::nan("");
    struct Row {
        std::vector<double> table;
        bool ok;
    };
    // A zero depth after row 1 ends the layers: what follows may hold anything while its depths
    // are zero, but a later depth of 0.3 is refused. The density limit is exclusive, with 4000
    // refused and 3999.999 accepted. NaN is refused as the first depth, yet accepted as a later
    // depth or as a stress.
    const Row rows[] = {
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 1300}, {0.2, 1.2, 1400}}), true},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 1300}, {0.1, 1.2, 1400}}), true},  // equal depths
        {bed_table({{0, 0.5, 1200}}), true},
        {bed_table({}), false},  // row 1 critical stress 0
        {bed_table({{0.01, 0.5, 1200}, {0.1, 0.8, 1300}}), false},
        {bed_table({{0, 0.5, 1200}, {0.2, 0.8, 1300}, {0.1, 1.2, 1400}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 4000}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 3999.999}}), true},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.0, 1300}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 0.0}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 1300}, {0, 1, 1}, {0.3, 1.2, 1400}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 1300}, {0, 0, 0}, {0, -5, 9999}}), true},  // stale rows
        {bed_table({{nan, 0.5, 1200}}), false},
        {bed_table({{0, 0.5, 1200}, {0.1, 0.8, 1300}, {nan, 1, 1}}), true},  // NaN passes 3 and 4
        {bed_table({{0, nan, 1200}}), true},
    };
    int k = 0;
    for (const Row& r : rows) EXPECT_EQ(check_bed_layers(r.table.data(), BED_ROWS), r.ok) << k++;
    const std::vector<double> t = bed_table({{0, 0.5, 1200}});
    EXPECT_FALSE(check_bed_layers(t.data(), 2));
    // The buffer has only 20 rows, so a count of 51 must be refused before the table is read to
    // that length.
    EXPECT_FALSE(check_bed_layers(t.data(), 51));
}

TEST(CallArguments, MatrixRowsAndShortBedPadding) {
    // A 3 x 17 matrix: rows copied from columns 1 to 15, 16 and 17 zero.
    std::vector<double> m(3 * 17);
    // Each value encodes its place: row index 2, column index 14 holds 100 * 2 + 14 + 1 = 215, so
    // a mixed-up stride shows at once.
    for (int c = 0; c < 17; ++c)
        for (int r = 0; r < 3; ++r) m[r + 3 * c] = 100 * r + c + 1;
    // Column 1 is the option, so the pattern's 1, 101 and 201 are replaced by a valid formula.
    m[0] = m[1] = m[2] = 1;
    const ArgumentArray in[1] = {{true, 3, 17, m.data()}};
    CallBuffers b;
    ASSERT_EQ(check_call_arguments(2, 1, in, b), nullptr);
    EXPECT_TRUE(b.matrix);
    EXPECT_EQ(b.case_count, 3u);
    double row[IN1_SIZE];
    load_matrix_row(b, 2, row);
    EXPECT_EQ(row[1], 202);
    EXPECT_EQ(row[14], 215);
    // The input holds 216 and 217 here, so zeros prove that these columns are dropped and not
    // copied.
    EXPECT_EQ(row[15], 0);
    EXPECT_EQ(row[16], 0);

    // A 2-row BEDCHA lands in rows 1 and 2 of the 20-row buffer.
    const double vec[15] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const double conc[21] = {};
    const double bed[6] = {0, 0.1, 0.5, 0.8, 1200, 1300};
    const ArgumentArray in3[3] = {{true, 1, 15, vec}, {true, 21, 1, conc}, {true, 2, 3, bed}};
    ASSERT_EQ(check_call_arguments(7, 3, in3, b), nullptr);
    EXPECT_FALSE(b.matrix);
    // The stride changes from 2 to 20 rows: the second stress moves from bed[3] to index 1 + 20 =
    // 21, and the second density from bed[5] to 1 + 40 = 41.
    EXPECT_EQ(b.BEDCHA[1], 0.1);
    EXPECT_EQ(b.BEDCHA[21], 0.8);
    EXPECT_EQ(b.BEDCHA[41], 1300);
    // The third row was not given and must read as zero, which marks the end of the layers.
    EXPECT_EQ(b.BEDCHA[2], 0);
    EXPECT_EQ(b.IN2[0], 0);
}

TEST(CallArguments, ComposedBedchaMessage) {
    const double vec[15] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const double conc[21] = {};
    std::vector<double> bed(21 * 3, 0.0);
    // BEDCHA has one row too many, while CONC is given as a row instead of a column and must not
    // be what the message complains about.
    const ArgumentArray in[3] = {{true, 1, 15, vec}, {true, 1, 21, conc}, {true, 21, 3, bed.data()}};
    CallBuffers b;
    const char* msg = check_call_arguments(1, 3, in, b);
    ASSERT_NE(msg, nullptr);
    const std::string s(msg);
    // The message has a fixed width of 80: 53 characters of text, then blanks to the end.
    EXPECT_EQ(s.size(), 80u);
    EXPECT_EQ(s.substr(0, 53), " BEDCHA must be a 3-matrix with no more than  20 rows");
    EXPECT_EQ(s.find_first_not_of(' ', 53), std::string::npos);
}

TEST(CallArguments, NaNOptionIsNotCohesive) {
    double vec[15] = {std::nan(""), 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const ArgumentArray in[1] = {{true, 1, 15, vec}};
    CallBuffers b;
    // Only IN1 is passed, so acceptance shows that a NaN option does not call for the CONC and
    // BEDCHA of the mud options.
    EXPECT_EQ(check_call_arguments(1, 1, in, b), nullptr);
    vec[0] = 1e300;  // saturates, runs as formula 1
    EXPECT_EQ(check_call_arguments(1, 1, in, b), nullptr);
}
