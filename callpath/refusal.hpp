// A call the typed call path does not run: why, in the caller's words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmoran {

struct Refusal {
    // "velmoran:<name>", one per rule; front ends map it to their own codes.
    std::string identifier;
    // One sentence that names the input by its element name (never by a
    // position of IN1) and counts cases, sites and steps from 0.
    std::string message;
    // The first refused case or site (0-based), or -1 when the refusal is of
    // the call as a whole; the step (0-based) of a multi-step run, or -1.
    std::ptrdiff_t index = -1;
    std::ptrdiff_t step = -1;
};

// No value: the call ran.
using Refused = std::optional<Refusal>;

// The identifiers of the typed call path, in one place.
namespace refusal_id {
inline constexpr const char* count = "velmoran:count";           // no case or no site
inline constexpr const char* missing = "velmoran:missing";       // a required input not given
inline constexpr const char* wave_period = "velmoran:wavePeriod";  // a wave height without period
inline constexpr const char* mud_option = "velmoran:mudOption";  // a mud option among sand cases
inline constexpr const char* sand_option = "velmoran:sandOption";  // a sand option at a mud site
inline constexpr const char* formula = "velmoran:formula";       // not a formula 1 to 5
// Retired by the typed path (a site's unusable forcing is its NaN and flag);
// the module's single call still refuses a negative or infinite one.
inline constexpr const char* imposed_stress = "velmoran:imposedStress";
inline constexpr const char* time_step = "velmoran:timeStep";
inline constexpr const char* bed = "velmoran:bed";               // a bed table that fails its check
// a suspended class not finite or negative
inline constexpr const char* concentration = "velmoran:concentration";
// an IN2 override outside its range
inline constexpr const char* parameter = "velmoran:parameter";
inline constexpr const char* memory = "velmoran:memory";
// two inputs of which one may be given (wave_height, significant_wave_height)
inline constexpr const char* exclusive = "velmoran:exclusiveInputs";
}  // namespace refusal_id

}  // namespace velmoran
