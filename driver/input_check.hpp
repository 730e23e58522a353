// The inputs of a case as the model can use them: which are missing (NaN) or
// impossible, and which result records they leave without a value. What
// each option reads, each input's rule and the records it feeds are the
// table CASE_INPUT_USE (ground/case_layout.hpp); in words:
//
// Each record is computed from some input elements and from the records
// upstream of it; a record whose inputs are not all usable is NaN as a
// whole, and so is every record computed from it. The records and what
// feeds each:
//   water      salinity, water_temperature (and its density and viscosity
//              must come out positive)
//   waves      water_depth, wave_height, wave_period
//   grain      grain_diameter, sediment_density; water
//   flow       the boundary layer and what is computed from it (wave-cycle
//              timing, concentration profile): current_speed,
//              current_height, current_direction, wave_direction,
//              grain_diameter, sediment_density, ripple_height,
//              ripple_length; water, waves, grain. For IOPT1 = 10 the
//              imposed shear velocity, from imposed_bed_shear_stress
//              and water.
//   transport  bed_slope; flow
//   mud        time_step, ulva_cover (IOPT1 = 10: also water_depth); flow
//   bed        the bedform code and text: flow (IOPT1 = 10: grain_diameter,
//              sediment_density, ripple_height, ripple_length and water;
//              IOPT1 = 7: none, its description names the mud algorithm)
// The profile heights follow from water_depth alone. Only the elements the
// option reads are checked: time_step and ulva_cover for IOPT1 = 7 and 10
// only; bed_slope not for the mud options; the waves and the current's
// height and direction not for IOPT1 = 10. IOPT1 keeps its rule (any value
// that is not an option runs formula 1).
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

#include "ground/case_layout.hpp"
#include "ground/quality_flags.hpp"

namespace velmoran {

struct InputCheck {
    std::int32_t quality_flag = 0;  // quality_input_missing, quality_input_impossible
    unsigned unusable = 0;          // CaseRecord bits, closed downstream
    bool depth_usable = true;       // the profile heights can be formed
    bool usable(CaseRecord r) const { return (unusable & r) == 0; }
};

// Checks the inputs that the case's option reads, by the rules and records
// of CASE_INPUT_USE (ground/case_layout.hpp). Impossible: a water depth or
// grain diameter that is not positive, a current height that is not
// positive under a current (a current speed other than 0), a negative wave
// height, a wave period that is not positive under waves (a height above
// 0), a negative given ripple height or length, a given ripple length that
// is not positive under a ripple height above 0.
InputCheck check_case_inputs_in_full(const CaseInputs& in);

// Where each input is in CaseInputs (IOPT1, decoded into `option`, has no
// field).
inline constexpr double CaseInputs::* CASE_INPUT_FIELDS[] = {
    nullptr,
#define VELMORAN_FIELD_POINTER(name, ...) &CaseInputs::name,
    VELMORAN_IN1_FORCING(VELMORAN_FIELD_POINTER) VELMORAN_CASE_ONLY_INPUTS(VELMORAN_FIELD_POINTER)
#undef VELMORAN_FIELD_POINTER
};
static_assert(std::size(CASE_INPUT_FIELDS) == CASE_INPUT_COUNT);

// Whether a value that is a number breaks its rule. A NaN compares false:
// it breaks none (it is missing, not impossible).
inline bool breaks_rule(InputRule rule, double v, const CaseInputs& in) {
    switch (rule) {
        case InputRule::number: return false;
        case InputRule::positive: return !(v > 0.0);
        case InputRule::not_negative: return v < 0.0;
        case InputRule::positive_under_current: return in.current_speed != 0.0 && !(v > 0.0);
        case InputRule::positive_under_waves: return in.wave_height > 0.0 && !(v > 0.0);
        // A given ripple of some height has a length: over a length of 0 it
        // would be read as no ripple, a flat bed.
        case InputRule::positive_under_ripple: return v < 0.0 || (in.ripple_height > 0.0 && !(v > 0.0));
        case InputRule::predictor_code: return v == v && !is_ripple_predictor_code(v);
    }
    return false;
}

namespace input_check_detail {
// Input k of a sand case passes its rule and is a number, as one
// comparison or two (no branch on the common path).
template <int k>
inline bool sand_input_passes(const CaseInputs& in) {
    constexpr CaseInputUse use = CASE_INPUT_USE[k];
    if constexpr (use.feeds_sand == 0 || use.feeds_sand == NOT_CHECKED) {
        return true;
    } else {
        const double v = in.*CASE_INPUT_FIELDS[k];
        if constexpr (use.rule == InputRule::number) return v == v;
        if constexpr (use.rule == InputRule::positive) return v > 0.0;
        if constexpr (use.rule == InputRule::not_negative) return v >= 0.0;
        if constexpr (use.rule == InputRule::positive_under_current)
            return in.current_speed == 0.0 ? v == v : v > 0.0;
        if constexpr (use.rule == InputRule::positive_under_waves)
            return in.wave_height == 0.0 ? v == v : v > 0.0;
        if constexpr (use.rule == InputRule::positive_under_ripple)
            return in.ripple_height > 0.0 ? v > 0.0 : v >= 0.0;
        if constexpr (use.rule == InputRule::predictor_code) return v == 0.0 || is_ripple_predictor_code(v);
    }
}
template <int... k>
inline bool sand_inputs_pass(const CaseInputs& in, std::integer_sequence<int, k...>) {
    return (static_cast<unsigned>(sand_input_passes<k>(in)) & ...) != 0;
}
}  // namespace input_check_detail

inline InputCheck check_case_inputs(const CaseInputs& in) {
    // The common case inline, in independent comparisons: a sand case with
    // every input it reads a number and none of the impossible values.
    if (in.option != CaseOption::mud_imposed_stress && in.option != CaseOption::mud_with_flow &&
        input_check_detail::sand_inputs_pass(in,
                                             std::make_integer_sequence<int, CASE_INPUT_COUNT>{}))
        return InputCheck{};
    return check_case_inputs_in_full(in);
}

// Adds the sea water's own check: a density or viscosity that is not
// positive (the equation of state taken far outside its range, a
// temperature in kelvin, a negative salinity) is impossible.
void mark_sea_water_impossible(InputCheck& check);
inline void check_sea_water(double water_density, double dynamic_viscosity, InputCheck& check) {
    if (!((water_density > 0.0) & (dynamic_viscosity > 0.0))) mark_sea_water_impossible(check);
}

// A direction (degrees) outside [0, 360) reduced to it, exactly: fmod is
// exact, so d and d + 360 k give the same value whenever both are doubles.
// Values in [0, 360), -0 included, and non-finite ones are returned as
// they are.
double reduce_direction_outside_turn(double direction);
inline double reduce_direction(double direction) {
    if ((direction >= 0.0) & (direction < 360.0)) return direction;
    return reduce_direction_outside_turn(direction);
}

// Range of the one-atmosphere equation of state of sea water (UNESCO 1981,
// EOS-80): practical salinity 0 to 42, temperature -2 to 40 deg C.
constexpr double SEAWATER_FIT_MIN_SALINITY = 0.0;
constexpr double SEAWATER_FIT_MAX_SALINITY = 42.0;
constexpr double SEAWATER_FIT_MIN_TEMPERATURE = -2.0;  // deg C
constexpr double SEAWATER_FIT_MAX_TEMPERATURE = 40.0;  // deg C

// Depth-limited breaking: a solitary wave breaks at H/h = 0.78 (McCowan
// 1894); higher waves are beyond linear (Airy) theory.
constexpr double BREAKING_HEIGHT_RATIO = 0.78;

// The flag's bits that report a computation outside a stated range (bits 3
// to 5): the sea water's fit, breaking waves and the stream-power
// efficiency above 1 (e = 0.005 exp(0.7 S) is a fraction of the stream
// power). Computed only from usable records.
inline std::int32_t range_flags(const CaseInputs& in, const InputCheck& check,
                                double stream_power_efficiency) {
    const double S = in.salinity;
    const double T = in.water_temperature;
    // Comparisons with a NaN are false: a missing value sets no range bit.
    const bool outside_fit = (S < SEAWATER_FIT_MIN_SALINITY) | (S > SEAWATER_FIT_MAX_SALINITY) |
                             (T < SEAWATER_FIT_MIN_TEMPERATURE) | (T > SEAWATER_FIT_MAX_TEMPERATURE);
    const bool breaking = in.option != CaseOption::mud_imposed_stress && check.usable(record_waves) &&
                          in.wave_height > BREAKING_HEIGHT_RATIO * in.water_depth;
    return (outside_fit ? quality_seawater_outside_fit : 0) | (breaking ? quality_waves_breaking : 0) |
           (stream_power_efficiency > 1.0 ? quality_stream_power_efficiency_above_one : 0);
}

}  // namespace velmoran
