#include <gtest/gtest.h>

#include <limits>

#include "bedforms/bedform_consistency.hpp"

using namespace velmoran;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
    BedformCode code;
    double height, length;
    bool disagrees;
};

// Every code of the table, with no ripple and with a ripple of 6 cm: a code
// that names ripples disagrees with no ripple, one that names no transport
// or a flat bed with a ripple, every other code with neither.
TEST(BedformConsistency, EveryCodeWithAndWithoutARipple) {
    const auto names_ripples = [](BedformCode c) {
        return c == BedformCode::current_ripples || c == BedformCode::wave_ripples ||
               c == BedformCode::equilibrium_ripples || c == BedformCode::breakoff_ripples ||
               c == BedformCode::weak_transport_ripples;
    };
    const auto names_no_ripples = [](BedformCode c) {
        return c == BedformCode::no_transport || c == BedformCode::wave_upper_flat_bed ||
               c == BedformCode::lower_flat_bed || c == BedformCode::upper_flat_bed_sand_ribbons ||
               c == BedformCode::upper_flat_bed_suspension;
    };
    int ripple_codes = 0, flat_codes = 0;
    for (const auto& e : BEDFORM_CODES) {
        SCOPED_TRACE(e.name);
        ripple_codes += names_ripples(e.code);
        flat_codes += names_no_ripples(e.code);
        EXPECT_EQ(bedform_description_disagrees(e.code, 0.0, 0.0), names_ripples(e.code));
        EXPECT_EQ(bedform_description_disagrees(e.code, 0.0085, 0.06), names_no_ripples(e.code));
    }
    EXPECT_EQ(ripple_codes, 5);
    EXPECT_EQ(flat_codes, 5);
}

// One dimension zero is still a ripple; a NaN dimension decides nothing; a
// code outside the table (a case that could not be described) decides
// nothing.
TEST(BedformConsistency, PartialMissingAndUndefined) {
    const auto undefined = static_cast<BedformCode>(BEDFORM_CODE_UNDEFINED);
    const Row rows[] = {
        {BedformCode::wave_ripples, 0.0, 0.06, false},
        {BedformCode::wave_ripples, 0.0085, 0.0, false},
        {BedformCode::no_transport, 0.0, 0.06, true},
        {BedformCode::wave_upper_flat_bed, 0.0085, 0.0, true},
        {BedformCode::wave_upper_flat_bed, -0.0, 0.0, false},
        {BedformCode::wave_ripples, NaN, 0.0, false},
        {BedformCode::wave_ripples, 0.0, NaN, false},
        {BedformCode::no_transport, NaN, 0.06, false},
        {undefined, 0.0, 0.0, false},
        {undefined, 0.0085, 0.06, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(r.code) << " " << r.height << " " << r.length);
        EXPECT_EQ(bedform_description_disagrees(r.code, r.height, r.length), r.disagrees);
    }
}

}  // namespace
