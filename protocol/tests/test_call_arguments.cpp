/*
 * Checks how the arrays of one call are accepted or refused before anything is computed.
 * check_call_arguments takes the output count, the input count and the arrays; null means
 * accepted, with the CallBuffers filled for the run, and otherwise it returns the message of the
 * first check that failed. The tests read the buffers back, for a matrix through matrix_rows and
 * load_row, or compare the message's identifier. check_bed_layers is also tested by itself, on
 * tables from bed_table. All tables are stored column by column, so an element's index depends on
 * the row count.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cohesive/bed_layers.hpp"
#include "protocol/call_arguments.hpp"
#include "cohesive/bed_layers.hpp"
#include "protocol/matrix_runner.hpp"

using namespace velmoran;

namespace {

// A 20 x 3 bed table from up to 20 rows of (depth, stress, density).
std::vector<double> bed_table(std::initializer_list<std::array<double, 3>> rows) {
    // Rows that are not given stay zero, so a short list also gives the zero depths that follow
    // the last layer.
    std::vector<double> t(BED_SIZE, 0.0);
    int r = 0;
    for (const auto& row : rows) {
        // Column by column: the stress of the second row (r = 1, c = 1) goes to element 1 + 20 =
        // 21.
        for (int c = 0; c < 3; ++c) t[r + BED_ROWS * c] = row[c];
        ++r;
    }
    return t;
}

}  // namespace

// Calls the bed check directly, without the size and value checks that check_call_arguments adds
// around it.
TEST(CheckBedLayers, AcceptsOrderedTablesOfPlausibleValuesOnly) {
    const double nan = std::nan("");
    struct Row {
        std::vector<double> table;
        bool ok;
    };
    // Near pairs fix each limit: density 3999.999 passes and 4000 does not; depths may be equal
    // but not decrease; the first depth must be 0. A zero depth ends the table only if no deeper
    // layer follows: {0, -5, 9999} at the end is ignored, but {0, 1, 1} before a layer at 0.3 is
    // refused. A NaN first stress passes here, while a mud call refuses it later as BEDCHAvalues.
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
    // A table of 3 to 50 rows, each stored with its own row count.
    for (const int rows : {2, 3, 50, 51}) {
        // The column stride is the table's own row count, not 20. For 50 rows the first stress is
        // element 50 and the density element 100; read with a stride of 20, the stress would be
        // the zero of a depth and the table would be refused.
        std::vector<double> tall(3 * rows, 0.0);
        tall[rows] = 0.5;         // row 1: depth 0, stress 0.5 Pa,
        tall[2 * rows] = 1200.0;  // dry density 1200 kg/m^3
        // The contents are good at every size, so 2 and 51 rows are refused for the row count
        // alone; 3 and 50 are both inside the limits.
        EXPECT_EQ(check_bed_layers(tall.data(), rows), rows >= 3 && rows <= 50) << rows;
    }
}

// One CallBuffers serves a matrix call and then a vector call, so the second must reset what the
// first left, the matrix flag included.
TEST(CallArguments, MatrixRowsAndShortBedPadding) {
    // A 3 x 17 matrix: rows copied from columns 1 to 15, 16 and 17 zero.
    std::vector<double> m(3 * 17);
    // Each value tells its place: row index 2, column index 1 holds 100 * 2 + 1 + 1 = 202.
    for (int c = 0; c < 17; ++c)
        for (int r = 0; r < 3; ++r) m[r + 3 * c] = 100 * r + c + 1;
    // Column 1 is the option, where the pattern would put 1, 101 and 201; all three rows get sand
    // option 1.
    m[0] = m[1] = m[2] = 1;
    const ArgumentArray in[1] = {{true, 3, 17, m.data()}};
    CallBuffers b;
    // An assertion that stops the test, because everything below reads buffers that are meaningful
    // only after an accepted call.
    ASSERT_EQ(check_call_arguments(2, 1, in, b), nullptr);
    EXPECT_TRUE(b.matrix);
    EXPECT_EQ(b.case_count, 3u);
    double row[IN1_SIZE];
    // The row index counts from 0, so 2 is the last of the three rows.
    load_row(matrix_rows(b), 2, row);
    EXPECT_EQ(row[1], 202);
    EXPECT_EQ(row[14], 215);
    // The matrix holds 216 and 217 in these columns; a matrix row must read them as 0 all the
    // same.
    EXPECT_EQ(row[15], 0);
    EXPECT_EQ(row[16], 0);

    // A 2-row BEDCHA lands in rows 1 and 2 of the 20-row buffer.
    const double vec[15] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const double conc[21] = {};
    // Two depths, two critical stresses, two densities, with a stride of 2 that becomes 20 in the
    // buffer.
    const double bed[6] = {0, 0.1, 0.5, 0.8, 1200, 1300};
    const ArgumentArray in3[3] = {{true, 1, 15, vec}, {true, 21, 1, conc}, {true, 2, 3, bed}};
    ASSERT_EQ(check_call_arguments(7, 3, in3, b), nullptr);
    EXPECT_FALSE(b.matrix);
    // The second row moves from elements 1, 3 and 5 of the input to 1, 1 + 20 and 1 + 40 of the
    // buffer. A plain copy of the six values would leave 0.5 and 0.8 among the depths.
    EXPECT_EQ(b.BEDCHA[1], 0.1);
    EXPECT_EQ(b.BEDCHA[21], 0.8);
    EXPECT_EQ(b.BEDCHA[41], 1300);
    EXPECT_EQ(b.BEDCHA[2], 0);
    // IN2 was not passed; a zero first element means that no override is read.
    EXPECT_EQ(b.IN2[0], 0);
}

// The option is 1, a sand one, and BEDCHA is still refused: sizes are checked for every option,
// only the values are left unread for sand. 21 rows is one more than the limit.
TEST(CallArguments, ComposedBedchaMessage) {
    const double vec[15] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const double conc[21] = {};
    std::vector<double> bed(21 * 3, 0.0);
    const ArgumentArray in[3] = {{true, 1, 15, vec}, {true, 1, 21, conc}, {true, 21, 3, bed.data()}};
    CallBuffers b;
    const CallMessage* msg = check_call_arguments(1, 3, in, b);
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg->identifier, "velmoran07m:BEDCHAsize");
    const std::string s(msg->text);
    // The text has a fixed width: 53 characters of message, then 27 blanks. The two spaces before
    // 20 belong to the compared text.
    EXPECT_EQ(s.size(), 80u);
    EXPECT_EQ(s.substr(0, 53), " BEDCHA must be a 3-matrix with no more than  20 rows");
    EXPECT_EQ(s.find_first_not_of(' ', 53), std::string::npos);
}

// A mud option with a single input is refused as cohesiveInputs, so acceptance here shows that NaN
// was not taken for one.
TEST(CallArguments, NaNOptionIsNotCohesive) {
    double vec[15] = {std::nan(""), 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10};
    const ArgumentArray in[1] = {{true, 1, 15, vec}};
    CallBuffers b;
    EXPECT_EQ(check_call_arguments(1, 1, in, b), nullptr);
    // `in` points at vec, so the next call sees the new option without rebuilding the argument.
    vec[0] = 1e300;  // saturates, runs as formula 1
    EXPECT_EQ(check_call_arguments(1, 1, in, b), nullptr);
}

namespace {

// The arguments of one call, valid unless a row of the table spoils them.
struct Call {
    // Option 7 reads the mud state, so it needs all 17 elements; element 16 is the time step of
    // 600.
    std::vector<double> in1 = {7, 10, 0.3, 1, 0, 1, 8, 0, 3e-5, 0, 0, 0, 2650, 35, 10, 600, 0};
    std::vector<double> conc = std::vector<double>(21, 0.0);
    std::vector<double> bed = {0, 0.05, 0.2, 0.6, 150, 300};  // 2 x 3
    // With the first element 0 the overrides are off and the other elements are not range-checked.
    std::vector<double> in2 = std::vector<double>(30, 0.0);
    // The data pointers stay null until check() sets them; a row of the table changes only flags
    // and sizes here.
    ArgumentArray a[4] = {{true, 1, 17, nullptr}, {true, 1, 21, nullptr}, {true, 2, 3, nullptr},
                          {true, 30, 1, nullptr}};
    int nlhs = 7, nrhs = 4;

    // Takes the pointers after the row has spoiled the call, since a resize or assign in it can
    // move a vector's storage. The sizes in `a` are not derived from the vectors: a row that
    // changes one must keep the other large enough.
    const CallMessage* check() {
        a[0].data = in1.data();
        a[1].data = conc.data();
        a[2].data = bed.data();
        a[3].data = in2.data();
        CallBuffers b;
        return check_call_arguments(nlhs, nrhs, a, b);
    }
};

// Turns acceptance into a string too, so one table column and EXPECT_STREQ cover both outcomes.
const char* identifier_of(const CallMessage* m) { return m ? m->identifier : "accepted"; }

}  // namespace

// Rows with a single fault pin the identifier; rows with two faults pin the order, the expected
// one being that of the earlier check.
TEST(CallArguments, EachCheckInItsOrderWithItsIdentifier) {
    struct Row {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer; each alters
        // the Call it is given.
        void (*spoil)(Call&);
        const char* identifier;
    };
    // For each array the order is class, sparse, complex, size, and CONC is finished before
    // BEDCHA. Contents come after all of these: a NaN in CONC with an IN2 of 29 gives IN2size. The
    // bed check precedes the CONC values, and a NaN switch in IN2 counts as on. In the cohesive
    // row, in1[1] of a 3 x 15 matrix is the option of the second row, and 10.5 counts as option
    // 10.
    const Row rows[] = {
        {"valid", [](Call&) {}, "accepted"},
        {"two inputs", [](Call& c) { c.nrhs = 2; }, "velmoran07m:inputCount"},
        {"eight outputs", [](Call& c) { c.nlhs = 8; }, "velmoran07m:outputCount"},
        {"IN1 not double", [](Call& c) { c.a[0].is_double = false; }, "velmoran07m:IN1class"},
        {"IN1 sparse single", [](Call& c) { c.a[0].is_double = false, c.a[0].is_sparse = true; },
         "velmoran07m:IN1class"},
        {"IN1 sparse", [](Call& c) { c.a[0].is_sparse = true; }, "velmoran07m:IN1sparse"},
        {"IN1 sparse complex", [](Call& c) { c.a[0].is_sparse = c.a[0].is_complex = true; },
         "velmoran07m:IN1sparse"},
        {"IN1 complex", [](Call& c) { c.a[0].is_complex = true; }, "velmoran07m:IN1complex"},
        {"IN1 complex, wrong size", [](Call& c) { c.a[0].is_complex = true, c.a[0].cols = 3; },
         "velmoran07m:IN1complex"},
        {"IN1 of 14", [](Call& c) { c.a[0].cols = 14; }, "velmoran07m:IN1size"},
        {"IN1 3 x 14", [](Call& c) { c.in1.resize(42), c.a[0].rows = 3, c.a[0].cols = 14; },
         "velmoran07m:IN1columns"},
        {"matrix and CONC", [](Call& c) { c.in1.resize(45, 1), c.a[0].rows = 3, c.a[0].cols = 15; },
         "velmoran07m:matrixInputs"},
        {"matrix, 3 outputs",
         [](Call& c) { c.in1.assign(45, 1), c.a[0].rows = 3, c.a[0].cols = 15, c.nrhs = 1, c.nlhs = 3; },
         "velmoran07m:matrixOutputs"},
        {"mud, one input", [](Call& c) { c.nrhs = 1; }, "velmoran07m:cohesiveInputs"},
        {"mud, 16 elements", [](Call& c) { c.a[0].cols = 16; }, "velmoran07m:cohesiveIN1size"},
        {"a bad stress and time step are the step's NaN, not a refusal",
         [](Call& c) { c.in1[0] = 10, c.in1[2] = -1, c.in1[15] = -1; }, "accepted"},
        {"negative time step, sparse CONC",
         [](Call& c) { c.in1[15] = -1, c.a[1].is_sparse = true; }, "velmoran07m:CONCsparse"},
        {"CONC not double", [](Call& c) { c.a[1].is_double = false; }, "velmoran07m:CONCclass"},
        {"CONC sparse", [](Call& c) { c.a[1].is_sparse = true; }, "velmoran07m:CONCsparse"},
        {"CONC complex", [](Call& c) { c.a[1].is_complex = true; }, "velmoran07m:CONCcomplex"},
        {"CONC complex, sparse BEDCHA",
         [](Call& c) { c.a[1].is_complex = true, c.a[2].is_sparse = true; }, "velmoran07m:CONCcomplex"},
        {"CONC of 20, sparse BEDCHA", [](Call& c) { c.a[1].cols = 20, c.a[2].is_sparse = true; },
         "velmoran07m:CONCsize"},
        {"BEDCHA not double", [](Call& c) { c.a[2].is_double = false; }, "velmoran07m:BEDCHAclass"},
        {"BEDCHA sparse", [](Call& c) { c.a[2].is_sparse = true; }, "velmoran07m:BEDCHAsparse"},
        {"BEDCHA complex", [](Call& c) { c.a[2].is_complex = true; }, "velmoran07m:BEDCHAcomplex"},
        {"BEDCHA 21 x 3", [](Call& c) { c.bed.resize(63), c.a[2].rows = 21; }, "velmoran07m:BEDCHAsize"},
        {"BEDCHA depth first", [](Call& c) { c.bed[0] = 0.01; }, "velmoran07m:BEDCHAincorrect"},
        {"IN2 not double", [](Call& c) { c.a[3].is_double = false; }, "velmoran07m:IN2class"},
        {"IN2 sparse", [](Call& c) { c.a[3].is_sparse = true; }, "velmoran07m:IN2sparse"},
        {"IN2 complex", [](Call& c) { c.a[3].is_complex = true; }, "velmoran07m:IN2complex"},
        {"IN2 of 29", [](Call& c) { c.a[3].rows = 29; }, "velmoran07m:IN2size"},
        {"CONC NaN, IN2 of 29", [](Call& c) { c.conc[3] = std::nan(""), c.a[3].rows = 29; },
         "velmoran07m:IN2size"},
        {"CONC NaN", [](Call& c) { c.conc[3] = std::nan(""); }, "velmoran07m:CONCvalues"},
        {"CONC negative", [](Call& c) { c.conc[0] = -1; }, "velmoran07m:CONCvalues"},
        {"CONC -0", [](Call& c) { c.conc[0] = -0.0; }, "accepted"},
        {"BEDCHA NaN critical stress", [](Call& c) { c.bed[2] = std::nan(""); }, "velmoran07m:BEDCHAvalues"},
        {"BEDCHA NaN first depth (the bed check's)", [](Call& c) { c.bed[0] = std::nan(""); },
         "velmoran07m:BEDCHAincorrect"},
        {"CONC negative, BEDCHA depth first", [](Call& c) { c.conc[0] = -1, c.bed[0] = 0.01; },
         "velmoran07m:BEDCHAincorrect"},
        {"RHOMUD 5000", [](Call& c) { c.in2[0] = 1, c.in2[14] = 5000; }, "velmoran07m:IN2range"},
        {"RKERO NaN under a NaN switch", [](Call& c) { c.in2[0] = std::nan(""), c.in2[4] = std::nan(""); },
         "velmoran07m:IN2range"},
        {"RHOMUD 5000, overrides off", [](Call& c) { c.in2[14] = 5000; }, "accepted"},
        {"RHOMUD -999, the default", [](Call& c) { c.in2.assign(30, -999), c.in2[0] = 1; }, "accepted"},
        {"every override 0", [](Call& c) { c.in2[0] = 1; }, "velmoran07m:IN2range"},
        {"IN2 not read without it", [](Call& c) { c.in2[0] = 1, c.in2[14] = 5000, c.nrhs = 3; }, "accepted"},
        {"a sand case's state is not read",
         [](Call& c) { c.in1[0] = 1, c.conc[0] = -1, c.in2[0] = 1, c.in2[14] = 5000; }, "accepted"},
        {"cohesive row",
         [](Call& c) { c.in1.assign(45, 1), c.in1[1] = 10.5, c.a[0].rows = 3, c.a[0].cols = 15, c.nrhs = 1, c.nlhs = 2; },
         "velmoran07m:cohesiveMatrix"},
    };
    for (const Row& r : rows) {
        // A new Call for each row, so that no row inherits the faults of the one before.
        Call c;
        r.spoil(c);
        EXPECT_STREQ(identifier_of(c.check()), r.identifier) << r.what;
    }
}

TEST(CallArguments, MudForcing) {
    // Under IOPT1 7 and 10 a time step, and under 10 an imposed stress, that
    // is not finite or is negative is the step's NaN (the input rule's
    // missing value: NaN outputs, CONC and BEDCHA as given); 0 and -0 are
    // kept. Elsewhere, and for element 3 under 7 (a current speed), every
    // value is kept.
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Row {
        double option, element3, element16;
        bool withheld3, withheld16;
    };
    // 7.9 behaves as 7 and 10.5 as 10, so the option is truncated, not rounded. The limit at zero
    // has no tolerance: -5e-324, the negative double nearest to zero, is withheld while -0.0 is
    // kept.
    const Row rows[] = {
        {7, 0.3, 600, false, false},     {7, 0.3, 0, false, false},
        {7, 0.3, -0.0, false, false},    {7, 0.3, 5e-324, false, false},
        {7, 0.3, -5e-324, false, true},  {7, 0.3, -600, false, true},
        {7, 0.3, nan, false, true},      {7, 0.3, inf, false, true},
        {7, 0.3, -inf, false, true},     {7.9, 0.3, -1, false, true},
        {7, -0.3, 600, false, false},    {7, nan, 600, false, false},
        {10, 0.1, 600, false, false},    {10, 0, 600, false, false},
        {10, -0.0, 0, false, false},     {10, 1e308, 600, false, false},
        {10, -0.1, 600, true, false},    {10, nan, 600, true, false},
        {10, inf, 600, true, false},     {10, -inf, 600, true, false},
        {10.5, -1e-300, 600, true, false}, {10, 0.1, -1, false, true},
        {10, -1, nan, true, true},
    };
    for (const Row& r : rows) {
        Call c;
        c.in1[0] = r.option;
        c.in1[2] = r.element3;
        c.in1[15] = r.element16;
        // The pointers are set here and not through Call::check(), whose buffers are local to it;
        // this test needs to read b.IN1 after the call.
        c.a[0].data = c.in1.data(), c.a[1].data = c.conc.data(), c.a[2].data = c.bed.data();
        c.a[3].data = c.in2.data();
        CallBuffers b;
        ASSERT_EQ(check_call_arguments(c.nlhs, c.nrhs, c.a, b), nullptr);
        const double want3 = r.withheld3 ? nan : r.element3, want16 = r.withheld16 ? nan : r.element16;
        // Compares bits, because NaN is unequal to itself and -0.0 equals 0: EXPECT_EQ would fail
        // on a correct NaN and miss a lost sign. The withheld value must therefore have the very
        // bits of std::nan("").
        EXPECT_EQ(std::memcmp(&b.IN1[2], &want3, 8), 0) << r.option << " " << r.element3;
        EXPECT_EQ(std::memcmp(&b.IN1[15], &want16, 8), 0) << r.option << " " << r.element16;
    }
    // Sand options keep any value there.
    Call c;
    // The same two elements, both negative, under option 1: they must come through unchanged and
    // not become NaN.
    c.in1 = {1, 10, -0.3, 1, 0, 1, 8, 0, 3e-5, 0, 0, 0, 2650, 35, 10, -600, 0};
    c.a[0].data = c.in1.data(), c.a[1].data = c.conc.data(), c.a[2].data = c.bed.data();
    c.a[3].data = c.in2.data();
    CallBuffers b;
    ASSERT_EQ(check_call_arguments(c.nlhs, c.nrhs, c.a, b), nullptr);
    EXPECT_EQ(b.IN1[2], -0.3);
    EXPECT_EQ(b.IN1[15], -600);
}

TEST(CallArguments, IdentifiersAreDistinctAndNamed) {
    std::vector<std::string> seen;
    // The cast relies on the Diagnostic values running from 0 to DIAGNOSTIC_COUNT - 1 without
    // gaps.
    for (int k = 0; k < DIAGNOSTIC_COUNT; ++k) {
        const CallMessage& m = diagnostic(static_cast<Diagnostic>(k));
        const std::string id = m.identifier;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(id.rfind("velmoran07m:", 0), 0u) << id;
        // The prefix is 12 characters long, so a longer identifier has a mnemonic after the colon.
        EXPECT_GT(id.size(), 12u);
        // Searching from 12 skips the prefix's own colon; another colon, a space or an underscore
        // after it fails.
        EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 12),
                  std::string::npos) << id;
        EXPECT_GT(std::strlen(m.text), 0u);
        // Compares with the earlier identifiers before adding this one, which would otherwise be
        // found equal to itself.
        for (const std::string& s : seen) EXPECT_NE(s, id);
        seen.push_back(id);
    }
}
