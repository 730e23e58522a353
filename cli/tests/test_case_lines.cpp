/*
 * Tests how case lines and headers are read and how numbers and output rows are written. Many
 * tests take a valid line or a short header, change one thing and compare the kind, the error and
 * the position that come back. Lines go through read_case_line with either POSITIONAL, the fixed
 * order of IN1, or the columns that read_header found, and the values are checked in the array
 * handed in. Written numbers are checked by reading them back to the same bits and, for special
 * values, by their text.
 */
#include "cli/case_lines.hpp"

#include "protocol/named_cases.hpp"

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

// A valid sand case with the fewest fields a line without a header may have, 15; appending
// `,600,0.5` gives the most, 17.
const std::string SHELF = "1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10";

// Compares doubles by representation: == would take -0.0 for 0.0.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// SHELF with its first field (IOPT1) replaced; built by appending, as
// g++ 12 warns wrongly (-Wrestrict) on "text" + std::string&&.
std::string with_option(const char* option) {
    std::string s(option);
    // Copies SHELF from index 1 on, which drops its first character: with_option("7") gives
    // `7,20,0.3,...`. This holds only while the first field of SHELF is one character long.
    s.append(SHELF, 1);
    return s;
}

const CaseColumns POSITIONAL = positional_columns();

CaseColumns header_columns(const std::string& header) {
    CaseColumns c;
    // EXPECT and not ASSERT below, because ASSERT returns without a value and so needs a void
    // function. A test goes on with whatever columns came back.
    const HeaderResult h = read_header(header, c);
    EXPECT_EQ(h.kind, HeaderKind::header) << header;
    return c;
}

TEST(ReadCaseLine, ReadsACaseOf15To17FieldsInTheOrderOfIN1) {
    double in1[CASE_INPUT_COUNT];
    LineResult r = read_case_line(SHELF, POSITIONAL, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(r.field_count, 15);
    const double expected[IN1_SIZE] = {1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10, 0, 0};
    // Compared exactly: the parsed text must give the same double as the literal in the source.
    for (int i = 0; i < IN1_SIZE; ++i) EXPECT_EQ(in1[i], expected[i]) << i;

    // Blanks around fields, a '+', exponents, quotes, a CR line end;
    // elements not given stay 0 even after a longer line filled them.
    r = read_case_line(" 3 ,\t2e1, +.3,\"1\", \" 0 \" ,2,10,0,2E-4,0,0,0,2650,35,10,600,0.5\r", POSITIONAL,
                       in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(r.field_count, 17);
    EXPECT_EQ(in1[0], 3.0);
    EXPECT_EQ(in1[1], 20.0);
    EXPECT_EQ(in1[2], 0.3);
    EXPECT_EQ(in1[3], 1.0);
    EXPECT_EQ(in1[8], 2e-4);
    EXPECT_EQ(in1[16], 0.5);
    r = read_case_line(SHELF + ",600", POSITIONAL, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_EQ(in1[15], 600.0);
    EXPECT_EQ(in1[16], 0.0);

    // The module takes NaN and Inf as they are; so does the front end.
    r = read_case_line("NaN,20,inf,1,0,2,10,0,0.0002,0,0,0,-Infinity,35,nan", POSITIONAL, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    EXPECT_TRUE(std::isnan(in1[0]));
    EXPECT_EQ(in1[2], std::numeric_limits<double>::infinity());
    EXPECT_EQ(in1[12], -std::numeric_limits<double>::infinity());

    // A line is skipped when it is empty, blank, or has # as its first character after blanks,
    // whatever fields follow.
    for (const char* s : {"", "   ", "\t\r", "# depth 20 m", "  #,1,2"})
        EXPECT_EQ(read_case_line(s, POSITIONAL, in1).kind, LineKind::skipped) << s;
}

TEST(ReadCaseLine, NamesTheFirstBadFieldOrTheCount) {
    // One line and the result expected for it. `field` counts from 1; `field_count` is what the
    // line was split into, and 0 for the line refused as too long.
    struct Case {
        std::string line;
        LineError error;
        int field;        // 0: the whole line
        int field_count;
        std::string_view text;
    };
    // The text appended to this starts at field 9, so a bad fifth value after it is field 13.
    const std::string head = "1,20,0.3,1,0,2,10,0,";  // fields 1 to 8
    // The first bad field wins: 1e999 is named as field 14 although x follows it. An unclosed
    // quote takes the rest of the line, commas included, which leaves 13 fields. A closed quote is
    // stripped from `text`, so "2,650" comes back as 2,650. The NUL line gives its length, 23,
    // because a plain literal would end at the NUL. A formula name is accepted in field 1 but not
    // in field 3.
    const Case cases[] = {
        {head + "0.2mm,0,0,0,2650,35,10", LineError::not_a_number, 9, 15, "0.2mm"},
        {head + "0.0002,0,0,0,2650,35,N/A", LineError::not_a_number, 15, 15, "N/A"},
        {head + std::string("0.0002,0,0,0,2650,35,1\0", 23) + "0", LineError::nul_byte, 15, 15,
         std::string_view("1\0" "0", 3)},
        {"van_rijn,20,van_rijn,1,0,2,10,0,0.0002,0,0,0,2650,35,10", LineError::not_a_number, 3, 15,
         "van_rijn"},
        {head + "0.0002,0,0,0,0x10,35,10", LineError::not_a_number, 13, 15, "0x10"},
        {head + "0.0002,0,0,0,2 650,35,10", LineError::not_a_number, 13, 15, "2 650"},
        {head + "0.0002,0,0,0,++1,35,10", LineError::not_a_number, 13, 15, "++1"},
        {head + "0.0002,0,0,0,2650,1e999,x", LineError::out_of_range, 14, 15, "1e999"},
        {head + "0.0002,0,0,0,\"2650,35,10", LineError::unclosed_quote, 13, 13, "\"2650,35,10"},
        {head + "0.0002,0,0,0,\"2650\"0,35,10", LineError::text_after_quote, 13, 15, "\"2650\"0"},
        {head + "0.0002,0,0,0,\"2,650\",35,10", LineError::not_a_number, 13, 15, "2,650"},
        {head + "0.0002,0,0,0,2650,35", LineError::field_count, 0, 14, ""},
        {SHELF + ",600,0,1", LineError::field_count, 0, 18, ""},
        {with_option("7"), LineError::mud_option, 1, 15, "7"},
        {with_option("7.9") + ",600,0", LineError::mud_option, 1, 17, "7.9"},
        {with_option("\"10\"") + ",600,0", LineError::mud_option, 1, 17, "10"},
        {SHELF + "," + std::string(MAX_LINE_LENGTH, '0'), LineError::too_long, 0, 0, ""},
    };
    double in1[CASE_INPUT_COUNT];
    for (const Case& c : cases) {
        const LineResult r = read_case_line(c.line, POSITIONAL, in1);
        EXPECT_EQ(r.kind, LineKind::error) << c.line;
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(r.field, c.field) << c.line;
        EXPECT_EQ(r.field_count, c.field_count) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
    // Options next to the mud ones run as sand cases.
    for (const char* opt : {"6.99", "-7", "11", "10.5e-1"})
        EXPECT_EQ(read_case_line(with_option(opt), POSITIONAL, in1).kind, LineKind::values) << opt;
}

TEST(ReadHeader, MatchesColumnsByNameInAnyOrderWithTheNamedCallsDefaults) {
    // Reordered, quoted, and with most columns left out.
    const CaseColumns c = header_columns(" \"grain_diameter\", wave_period ,water_depth,wave_height,IOPT1");
    EXPECT_TRUE(c.from_header);
    // With a header the count is fixed: five names mean exactly five fields, not a range as for
    // lines without one.
    EXPECT_EQ(c.min_fields, 5);
    EXPECT_EQ(c.max_fields, 5);
    double in1[CASE_INPUT_COUNT];
    LineResult r = read_case_line("2e-4,8,15,1.5,3", c, in1);
    ASSERT_EQ(r.kind, LineKind::values);
    double expected[IN1_SIZE] = {};
    // A NaN default_value stands for no default; such an element is expected to be 0 unless the
    // header names it.
    for (int k = 0; k < MATRIX_IN1_COLUMNS; ++k)
        if (!std::isnan(CASE_INPUT_USE[k].default_value)) expected[k] = CASE_INPUT_USE[k].default_value;
    // Set by element, not by column: grain_diameter comes first in the header but has its own
    // place in IN1.
    expected[in1::grain_diameter] = 2e-4;
    expected[in1::wave_period] = 8;
    expected[in1::water_depth] = 15;
    expected[in1::wave_height] = 1.5;
    expected[in1::IOPT1] = 3;
    for (int i = 0; i < IN1_SIZE; ++i) EXPECT_EQ(in1[i], expected[i]) << IN1_ELEMENTS[i].name;
    EXPECT_EQ(in1[in1::sediment_density], 2650.0);  // a default that is not 0

    // A line must have the header's fields; a bad field is named by its column.
    r = read_case_line("2e-4,8,15,1.5", c, in1);
    EXPECT_EQ(r.error, LineError::field_count);
    r = read_case_line("2e-4,8,x,1.5,3", c, in1);
    EXPECT_EQ(r.error, LineError::not_a_number);
    // `field` is the place in the line, from 1, while `element` is the index in IN1; with
    // reordered columns the two differ.
    EXPECT_EQ(r.field, 3);
    EXPECT_EQ(r.element, in1::water_depth);
    r = read_case_line("2e-4,8,15,1.5,7", c, in1);
    EXPECT_EQ(r.error, LineError::mud_option);
    EXPECT_EQ(r.field, 5);

    // The full IN1 header (with the mud forcing) reads as a file without one.
    std::string names;
    // Joins the names with commas, none before the first; the CR added below has to be stripped
    // from the last name.
    for (int i = 0; i < IN1_SIZE; ++i) names += std::string(i ? "," : "") + IN1_ELEMENTS[i].name;
    const CaseColumns all = header_columns(names + "\r");
    double positional[CASE_INPUT_COUNT];
    ASSERT_EQ(read_case_line(SHELF + ",600,0.5", all, in1).kind, LineKind::values);
    ASSERT_EQ(read_case_line(SHELF + ",600,0.5", POSITIONAL, positional).kind, LineKind::values);
    // memcmp asks for the same bits in all 17 elements, whichever way the columns were found.
    EXPECT_EQ(std::memcmp(in1, positional, IN1_SIZE * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(all.given, POSITIONAL.given, sizeof all.given), 0);  // the same inputs run

    // A line with a number in it, quoted or not, is the first case.
    CaseColumns untouched;
    // 1e999 does not fit a double but still counts as a number here, so that line is a case and
    // not a header with an unknown name.
    for (const char* s : {"1,20,0.3", "\"1\",\"20\",\"x\"", "water_depth,1e999"})
        EXPECT_EQ(read_header(s, untouched).kind, HeaderKind::not_header) << s;
    for (const char* s : {"", " \r", "# IOPT1,water_depth"})
        EXPECT_EQ(read_header(s, untouched).kind, HeaderKind::skipped) << s;
}

// A missing value as spreadsheets and pandas write one is NaN; formula
// names are IOPT1 values; kept columns hand on their text as it is.
TEST(ReadCaseLine, TakesMissingValuesFormulaNamesAndKeptColumns) {
    const std::string_view kept_names[] = {"station", "time"};
    CaseColumns c;
    ASSERT_EQ(read_header("time,water_depth,IOPT1,station,grain_diameter,current_speed", c,
                          {kept_names, 2}).kind,
              HeaderKind::header);
    double in1[CASE_INPUT_COUNT];
    // Filled in the order of kept_names, not of the header: station goes to kept[0] although time
    // is the first column.
    std::string_view kept[2];
    const LineResult r =
        read_case_line("2024-01-01T00:00, ,\"van_rijn\", \"A, north\" ,NA,\"\"", c, in1, kept);
    ASSERT_EQ(r.kind, LineKind::values);
    // The three missing values are written in three ways: a blank field, NA and an empty pair of
    // quotes.
    EXPECT_TRUE(std::isnan(in1[in1::water_depth]));
    EXPECT_TRUE(std::isnan(in1[in1::grain_diameter]));
    EXPECT_TRUE(std::isnan(in1[in1::current_speed]));
    EXPECT_EQ(in1[in1::IOPT1], 5.0);
    // Kept text loses the blanks around it but not its quotes, so the comma inside cannot split
    // the field when it is written out again.
    EXPECT_EQ(kept[0], "\"A, north\"");
    EXPECT_EQ(kept[1], "2024-01-01T00:00");
    // The option is the place of the name in the table counted from 1, hence k - 1 in the lookup.
    // The x and y fill the kept columns.
    for (int k = 1; k <= TRANSPORT_FORMULA_COUNT; ++k) {
        ASSERT_EQ(read_case_line(std::string("x,1,") + TRANSPORT_FORMULA_NAMES[k - 1] + ",y,2e-4,0", c,
                                 in1, kept).kind,
                  LineKind::values);
        EXPECT_EQ(in1[in1::IOPT1], k);
    }
    // A first line of values and empty fields is a case, not a header; kept
    // columns need a header.
    CaseColumns untouched;
    // A formula name, an empty field and NA all count as values, so none of them turns the line
    // into a header.
    EXPECT_EQ(read_header("van_rijn,,NA", untouched).kind, HeaderKind::not_header);
    EXPECT_EQ(read_header(",,", untouched).kind, HeaderKind::not_header);
    // The same kind of line is an error once a column is to be kept, since only a header can say
    // which one it is.
    EXPECT_EQ(read_header("1,20", untouched, {kept_names, 1}).error, HeaderError::no_header);
    EXPECT_EQ(read_header("water_depth,grain_diameter", untouched, {kept_names, 1}).error,
              HeaderError::kept_missing);
    // A NUL inside a name is refused, not read as the name before it.
    EXPECT_EQ(read_header(std::string_view("water_depth\0x,grain_diameter", 28), untouched).error,
              HeaderError::nul_byte);
}

TEST(ReadHeader, RefusesUnknownRepeatedAndMissingColumns) {
    // `nearest` is the suggestion expected for an unknown name, null for none; `element` is the
    // input that is lacking, or -1 where the error is about something else.
    struct Case {
        const char* header;
        HeaderError error;
        int field;
        const char* text;
        const char* nearest;  // unknown_name
        int element;          // missing, wave_period
    };
    // Names match by exact case, yet Grain_Diameter still gets its suggestion. A comma at the end
    // makes an empty third column. station is unknown here because no kept names are passed.
    // wave_height alone calls for wave_period, which is then the element reported.
    const Case cases[] = {
        {"water_depth,grain_diameter,current_sped", HeaderError::unknown_name, 3, "current_sped",
         "current_speed", -1},
        {"depth,grain_diameter", HeaderError::unknown_name, 1, "depth", "water_depth", -1},
        {"water_depth,Grain_Diameter", HeaderError::unknown_name, 2, "Grain_Diameter", "grain_diameter", -1},
        {"water_depth,grain_diameter,height", HeaderError::unknown_name, 3, "height", nullptr, -1},
        {"water_depth,grain_diameter,h", HeaderError::unknown_name, 3, "h", nullptr, -1},
        {"water_depth,grain_diameter,\"water_depth\"", HeaderError::repeated_name, 3, "water_depth", nullptr, -1},
        {"water_depth,,grain_diameter", HeaderError::empty_name, 2, "", nullptr, -1},
        {"water_depth,grain_diameter,", HeaderError::empty_name, 3, "", nullptr, -1},
        {"water_depth,\"grain_diameter", HeaderError::quote, 2, "\"grain_diameter", nullptr, -1},
        {"water_depth,station", HeaderError::unknown_name, 2, "station", nullptr, -1},
        {"water_depth,current_speed", HeaderError::missing, 0, "", nullptr, in1::grain_diameter},
        {"grain_diameter", HeaderError::missing, 0, "", nullptr, in1::water_depth},
        {"water_depth,grain_diameter,wave_height", HeaderError::wave_period, 0, "", nullptr,
         in1::wave_period},
    };
    for (const Case& c : cases) {
        // Starts from valid columns, so that a refused header which changed them in part would
        // show in the check of from_header below.
        CaseColumns columns = positional_columns();
        const HeaderResult h = read_header(c.header, columns);
        EXPECT_EQ(h.kind, HeaderKind::error) << c.header;
        EXPECT_EQ(h.error, c.error) << c.header;
        EXPECT_EQ(h.field, c.field) << c.header;
        EXPECT_EQ(h.text, c.text) << c.header;
        EXPECT_STREQ(h.nearest ? h.nearest : "", c.nearest ? c.nearest : "") << c.header;
        EXPECT_EQ(h.element, c.element) << c.header;
        EXPECT_FALSE(columns.from_header) << c.header;  // left as it was
    }
    CaseColumns columns;
    const HeaderResult h = read_header("water_depth,grain_diameter,\"water_depth\"", columns);
    // The place of the first water_depth, from 1; `field` gives the second, 3.
    EXPECT_EQ(h.other_field, 1);
}

// Every input of the table that a sand option reads is a header name (a new
// input is one without another edit), the others are not, and the value of
// its column is read where the typed call path takes it.
TEST(ReadHeader, TakesEveryInputASandOptionReads) {
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const char* name = CASE_INPUT_ELEMENTS[k].name;
        // The first two columns are required, and wave_period is there so that a wave input is not
        // refused for lack of it. The input under test is then the fourth column.
        const std::string header = std::string("water_depth,grain_diameter,wave_period,") + name;
        CaseColumns c;
        const HeaderResult h = read_header(header, c);
        if (CASE_INPUT_USE[k].feeds_sand == 0) {
            // The mud forcing of IN1 is taken (a full IN1 header), not read.
            EXPECT_EQ(h.kind, k < IN1_SIZE ? HeaderKind::header : HeaderKind::error) << name;
            EXPECT_FALSE(c.given[k]) << name;
            continue;
        }
        // These three are in the header already, so adding the name once more has to fail as a
        // repeat.
        if (k == case_input::water_depth || k == case_input::grain_diameter ||
            k == case_input::wave_period) {
            EXPECT_EQ(h.error, HeaderError::repeated_name) << name;
            continue;
        }
        ASSERT_EQ(h.kind, HeaderKind::header) << name;
        // This array counts fields from 0, unlike `field` in the results, so the fourth column is
        // 3.
        EXPECT_EQ(c.element_of_field[3], k) << name;
        EXPECT_TRUE(c.given[k]) << name;
        double inputs[CASE_INPUT_COUNT];
        // 0.625 is 5/8, exact in binary, and differs from the other three values, so a mixed-up
        // column would show.
        ASSERT_EQ(read_case_line("20,2e-4,8,0.625", c, inputs).kind, LineKind::values) << name;
        EXPECT_EQ(inputs[k], 0.625) << name;
    }
}

TEST(WriteNumber, ReadsBackToTheSameBits) {
    char buf[MAX_NUMBER_WIDTH];
    // ASSERT inside the lambda leaves only the lambda; the loops that call it go on to the next
    // value.
    auto round_trip = [&](double v) {
        char* end = write_number(buf, v);
        ASSERT_LE(static_cast<std::size_t>(end - buf), MAX_NUMBER_WIDTH);
        double back = 0.0;
        const auto r = std::from_chars(buf, end, back);
        // The whole text must be consumed: a number read from only its first characters would stop
        // before `end`.
        ASSERT_EQ(r.ptr, end) << std::string(buf, end);
        EXPECT_EQ(bits(back), bits(v)) << std::string(buf, end);
    };
    // Both zeros, the smallest subnormal 5e-324, the largest double and the smallest normal one
    // are the ends of the range, where digits or a sign are most easily lost.
    for (double v : {0.0, -0.0, 0.1, 1026.9507, 1e-5, 9.8100004196167, 5e-324, -2.2250738585072014e-308,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()})
        round_trip(v);
    // The fixed seed gives the same values in every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t b = rng();
        double v;
        // Random bits rather than random values spread the numbers over all exponents. About 1 in
        // 2048 is NaN or infinite and is left out, as NaN is written without its payload.
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) round_trip(v);
    }

    // The string is built from the start of the buffer and the end that write_number returns; no
    // terminating NUL is needed.
    auto text = [&](double v) { return std::string(buf, write_number(buf, v)); };
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(0.0), "0");
    EXPECT_EQ(text(-0.0), "-0");
    EXPECT_EQ(text(std::nan("")), "NaN");
    // NaN loses its sign in the text, while zero and infinity keep theirs.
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
    // Written as above, the number takes 24 characters; 16 and 26 of them, each followed by a
    // comma or the line end, make 42 * 25 = 1050.
    EXPECT_LE(worst.size(), MAX_OUTPUT_LINE);

    for (int i = 0; i < OUT1_SIZE; ++i) o.OUT1[i] = i + 1;
    for (int i = 0; i < OUT2_SIZE; ++i) o.OUT2[i] = 101 + i;
    const std::string line(buf, write_output_line(buf, o));
    EXPECT_EQ(line.substr(0, 12), "1,2,3,4,5,6,");
    // The seam between the arrays: 16 is the last value of OUT1, 101 the first of OUT2.
    EXPECT_NE(line.find(",16,101,102,"), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 5), ",126\n");
    // One comma fewer than values, 41 for 42, so there is none before the line end.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), OUT1_SIZE + OUT2_SIZE - 1);
}

}  // namespace
