/*
 * Turns the raw inputs of a case into two bit sets: why an input cannot be used, and which result
 * records lose their value. The checks for the case's option only add bits, so several bad inputs
 * accumulate in one result, and the closing pass then spreads them to dependent records. The sea
 * water is judged later, once its density and viscosity are known, and goes through the same
 * closing pass. Directions are reduced separately and touch no flag.
 */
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
    check(c, in.salinity, false, record_water);
    check(c, in.water_temperature, false, record_water);

    if (in.option == CaseOption::mud_imposed_stress) {
        check(c, in.current_speed, false, record_flow);
        const bool bad_depth = !(in.water_depth > 0.0);
        check(c, in.water_depth, bad_depth, record_mud);
        c.depth_usable = !std::isnan(in.water_depth) && !bad_depth;
        check(c, in.time_step, false, record_mud);
        check(c, in.ulva_cover, false, record_mud);
        check(c, in.grain_diameter, !(in.grain_diameter > 0.0), record_bed);
        check(c, in.sediment_density, false, record_bed);
        check(c, in.ripple_height, in.ripple_height < 0.0, record_bed);
        check(c, in.ripple_length, in.ripple_length < 0.0, record_bed);
        close_downstream(c);
        return c;
    }

    const bool mud = in.option == CaseOption::mud_with_flow;
    // The mud option computes no grain record, so a bad grain marks the flow directly.
    const unsigned grain = mud ? record_flow : (record_grain | record_flow);
    const bool bad_depth = !(in.water_depth > 0.0);
    check(c, in.water_depth, bad_depth, record_waves);
    c.depth_usable = !std::isnan(in.water_depth) && !bad_depth;
    check(c, in.current_speed, false, record_flow);
    // With no current, a height of 0 or below is accepted, but a NaN height still counts as
    // missing.
    check(c, in.current_height, in.current_speed != 0.0 && !(in.current_height > 0.0),
          record_flow);
    check(c, in.current_direction, false, record_flow);
    check(c, in.wave_height, in.wave_height < 0.0, record_waves);
    check(c, in.wave_period, in.wave_height > 0.0 && !(in.wave_period > 0.0), record_waves);
    check(c, in.wave_direction, false, record_flow);
    check(c, in.grain_diameter, !(in.grain_diameter > 0.0), grain);
    check(c, in.sediment_density, false, grain);
    check(c, in.ripple_height, in.ripple_height < 0.0, record_flow);
    check(c, in.ripple_length, in.ripple_length < 0.0, record_flow);
    if (mud) {
        check(c, in.time_step, false, record_mud);
        check(c, in.ulva_cover, false, record_mud);
    } else {
        check(c, in.bed_slope, false, record_transport);
    }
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
