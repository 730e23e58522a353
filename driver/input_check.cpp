#include "driver/input_check.hpp"

#include <cmath>

#include "ground/quality_flags.hpp"

namespace velmoran {

namespace {

// One element: missing when NaN, impossible when `impossible`; either way
// the records it feeds are unusable.
void check(InputCheck& c, double value, bool impossible, unsigned feeds) {
    // NaN is tested first because conditions such as !(depth > 0.0) are also true for NaN, which
    // must count as missing only.
    if (std::isnan(value)) {
        c.quality_flag |= quality_input_missing;
        c.unusable |= feeds;
    } else if (impossible) {
        c.quality_flag |= quality_input_impossible;
        c.unusable |= feeds;
    }
}

// Every record computed from an unusable one is unusable.
void close_downstream(InputCheck& c) {
    // The tests run from upstream to downstream, so one pass is enough. A missing depth in a sand
    // case marks waves, then flow, then transport, mud and bed; water and grain stay usable.
    if (c.unusable & record_water)
        c.unusable |= record_grain | record_flow | record_transport | record_mud | record_bed;
    if (c.unusable & (record_waves | record_grain)) c.unusable |= record_flow;
    if (c.unusable & record_flow) c.unusable |= record_transport | record_mud | record_bed;
}

}  // namespace

InputCheck check_case_inputs_in_full(const CaseInputs& in) {
    InputCheck c;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const unsigned feeds = input_feeds(CASE_INPUT_USE[k], in.option);
        if (feeds == 0 || feeds == NOT_CHECKED) continue;
        const double v = in.*CASE_INPUT_FIELDS[k];
        check(c, v, breaks_rule(CASE_INPUT_USE[k].rule, v, in), feeds);
    }
    // The profile heights need a depth above 0 (a NaN compares false).
    c.depth_usable = in.water_depth > 0.0;
    close_downstream(c);
    return c;
}

void mark_sea_water_impossible(InputCheck& c) {
    // A NaN salinity also gives a density that fails the positive test; returning here keeps it
    // flagged as missing only.
    if (!c.usable(record_water)) return;  // already missing or impossible
    c.quality_flag |= quality_input_impossible;
    c.unusable |= record_water;
    close_downstream(c);
}

double reduce_direction_outside_turn(double d) {
    if (!std::isfinite(d)) return d;
    double r = std::fmod(d, 360.0);  // exact, with the sign of d
    // For -170, fmod leaves -170 and the added turn gives 190.
    if (r < 0.0) r += 360.0;
    if (r == 0.0 || r == 360.0) r = 0.0;  // -0 from a negative multiple of 360; +360 from rounding
    return r;
}

}  // namespace velmoran
