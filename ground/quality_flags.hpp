// The quality flag of a case: a bitmask that says why a case's outputs are
// NaN, or where a number was computed outside the range in which the model's
// equations hold. 0 is a case computed within every stated limit. Each bit
// is one reason; several may be set. The names are the CF `flag_meanings`
// of the flag (one word each), the masks its `flag_masks`.
#pragma once

#include <cstdint>
#include <iterator>

namespace velmoran {

enum QualityBit : std::int32_t {
    // A NaN in an input element the case uses: every output that depends on
    // it is NaN.
    quality_input_missing = 1 << 0,
    // An input value no physical case can have (a grain diameter or depth
    // that is not positive, a negative wave height, ...): outputs as above.
    quality_input_impossible = 1 << 1,
    // An iteration of the boundary layer did not converge: the outputs that
    // depend on it are NaN.
    quality_not_converged = 1 << 2,
    // Temperature or salinity outside the range for which the equation of
    // state of sea water was fitted (UNESCO 1981): computed, not NaN.
    quality_seawater_outside_fit = 1 << 3,
    // Waves higher than the depth-limited breaking height, where linear wave
    // theory does not hold: computed, not NaN.
    quality_waves_breaking = 1 << 4,
    // The stream-power efficiency above 1 (more work on the grains than the
    // flow supplies): computed, not NaN.
    quality_stream_power_efficiency_above_one = 1 << 5,
    // The bedform description names ripples while both predicted ripple
    // dimensions are zero, or names no transport or a flat bed while a
    // predicted dimension is not zero: computed, not NaN.
    quality_bedform_description_disagrees = 1 << 6,
    // An input given without a unit whose value is outside the plausible
    // range of the element (PLAUSIBLE_RANGES, ground/case_layout.hpp: depth
    // 0 to 11,000 m, grain 1e-6 to 0.1 m, ...), hence likely in another
    // unit: computed as given. Set by the front ends that read units.
    quality_input_implausible = 1 << 7,
    // The chosen published wave-ripple predictor was applied outside the
    // range its authors state (RIPPLE_PREDICTOR_RANGES,
    // hydro/wave_ripple_predictors.hpp): computed, not NaN.
    quality_ripple_predictor_outside_range = 1 << 8,
};

struct QualityBitEntry {
    std::int32_t mask;
    const char* name;         // a CF flag meaning: one word, no blanks
    const char* description;  // one line for the help
};

inline constexpr QualityBitEntry QUALITY_BITS[] = {
    {quality_input_missing, "input_missing", "an input the case uses is NaN"},
    {quality_input_impossible, "input_impossible", "an input has a value no physical case can have"},
    {quality_not_converged, "not_converged", "an iteration of the boundary layer did not converge"},
    {quality_seawater_outside_fit, "seawater_outside_fit",
     "temperature or salinity outside the range of the equation of state of sea water"},
    {quality_waves_breaking, "waves_breaking",
     "waves higher than the depth-limited breaking height"},
    {quality_stream_power_efficiency_above_one, "stream_power_efficiency_above_one",
     "the stream-power efficiency is above 1"},
    {quality_bedform_description_disagrees, "bedform_description_disagrees",
     "the bedform description and the predicted ripple dimensions disagree"},
    {quality_input_implausible, "input_implausible",
     "an input given without units lies outside the plausible range of its element (depth 0 to "
     "11,000 m: the deepest ocean; grain 1e-6 to 0.1 m: clay to cobbles, Wentworth 1922; "
     "PLAUSIBLE_RANGES)"},
    {quality_ripple_predictor_outside_range, "ripple_predictor_outside_range",
     "the chosen wave-ripple predictor was applied outside its stated range (Nielsen laboratory: "
     "psi < 156; Nielsen field: psi > 10; Wiberg and Harris: a height exists, d0/lambda below "
     "about 24.3; Traykovski, Miller and Komar: orbital ripples, d0/eta_ano < 20)"},
};
constexpr int QUALITY_BIT_COUNT = static_cast<int>(std::size(QUALITY_BITS));

}  // namespace velmoran
