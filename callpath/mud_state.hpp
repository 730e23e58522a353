// The state of a mud site as it enters a call: the suspended mud of the 21
// settling classes, the bed table and the IN2 overrides. A value outside
// these rules makes the step compute finite wrong numbers or a state that
// no later step can take (a NaN critical stress never erodes; a negative
// concentration is mass taken from nowhere; a deposit of RHOMUD <= 0 has no
// thickness and leaves the water for no layer), so it is refused where it
// enters, by the element's name.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "callpath/refusal.hpp"
#include "ground/case_layout.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

// The range an IN2 override must lie in (an override of exactly -999 keeps
// the default and is not checked).
enum class ParameterRange : std::uint8_t {
    finite,        // any number
    not_negative,  // finite, >= 0
    positive,      // finite, > 0
    fraction,      // 0 to 1
    bed_density,   // (0, 4000) kg/m^3, the bed check's range of a dry density
    int32,         // finite and within the 32-bit integers (truncated toward 0)
};

struct ParameterRule {
    ParameterRange range;
    const char* reason;  // one line for the help
};

// By cohesive_parameter::, in IN2 order.
inline constexpr ParameterRule IN2_RULES[COHESIVE_PARAMETER_COUNT] = {
    {ParameterRange::not_negative, "a rate of stress increase per unit of cover"},      // CSULVA
    {ParameterRange::not_negative, "a bed shear stress"},                                // TMULVA
    {ParameterRange::not_negative, "a bed shear stress"},                                // TRULVA
    {ParameterRange::not_negative, "erosion grows with the excess stress"},             // RKERO
    {ParameterRange::not_negative, "an erosion rate"},                                   // E0
    {ParameterRange::not_negative, "a settling velocity per root of stress"},           // CDISRUPT
    {ParameterRange::not_negative, "a concentration"},                                   // CLIM1
    {ParameterRange::not_negative, "a concentration"},                                   // CLIM2
    {ParameterRange::not_negative, "a settling velocity factor"},                        // KFLOC
    {ParameterRange::finite, "an exponent"},                                             // MFLOC
    {ParameterRange::positive, "a density of solids"},                                   // RHOCLAY
    {ParameterRange::not_negative, "a factor of a stress"},                              // CTAUDEP
    {ParameterRange::fraction, "the part of the deposition taken away"},                 // PRS
    {ParameterRange::bed_density,
     "the dry density of the new top layer, which the bed check then reads"},            // RHOMUD
    {ParameterRange::bed_density,
     "the density consolidation tends to, which the bed check then reads"},              // DPROFA
    {ParameterRange::not_negative, "keeps the equilibrium density at most DPROFA"},      // DPROFB
    {ParameterRange::not_negative, "a decay with the mass above"},                       // DPROFC
    {ParameterRange::not_negative, "keeps the equilibrium density at most DPROFA"},      // DPROFD
    {ParameterRange::not_negative, "a decay with the mass above"},                       // DPROFE
    {ParameterRange::not_negative, "a consolidation rate"},                              // CONSOA
    {ParameterRange::not_negative, "a critical stress factor"},                          // TEROA
    {ParameterRange::finite, "an exponent"},                                             // TEROB
    {ParameterRange::finite, "a factor"},                                                // TEROC
    {ParameterRange::finite, "an exponent (negative by default)"},                       // TEROD
    {ParameterRange::finite, "a drag coefficient (negative by default)"},                // CDRAGRED
    {ParameterRange::positive, "a roughness length"},                                    // Z0COH
    {ParameterRange::positive, "a friction factor"},                                     // FCWCOH
    {ParameterRange::int32, "a class index (clamped to the classes)"},                   // WSCLAY
    {ParameterRange::int32, "a switch"},                                                 // DOCOMPACT
};

// A value of the state (a concentration, a bed depth, stress or density) or
// a mud forcing (a time step, an imposed stress) that a step can use:
// finite and 0 or more (-0 is 0).
inline bool is_finite_not_negative(double v) { return std::isfinite(v) && v >= 0.0; }

// The first IN2 override outside its range (a cohesive_parameter:: index),
// or -1: none, or IN2(1) = 0 (overrides off). Any IN2(1) other than 0, a
// NaN included, switches the overrides on; -999 keeps a default.
int first_parameter_out_of_range(const double* in2);

// The range in words, as the help and a refusal say it.
const char* parameter_range_text(ParameterRange range);
bool parameter_in_range(ParameterRange range, double v);

// The checks of one site's state, in order: the 21 concentrations (finite,
// not negative), the 60 elements of the bed table (finite, not negative),
// the bed check (check_bed_layers), the IN2 overrides when IN2(1) switches
// them on. `conc` and `in2` may be null (none, no overrides); the bed is
// 20 x 3 column by column. The refusal names the site (and the step, when
// step >= 0) and the element.
Refused check_mud_state(const double* conc, const double* bed, const double* in2,
                        std::size_t site, std::ptrdiff_t step);

// A refusal of site `site` (and step `step`, when >= 0), counted from 0:
// "site 3, step 16: <text>".
Refusal site_refusal(const char* identifier, std::size_t site, std::ptrdiff_t step, std::string text);
// A number as a refusal quotes it: all 17 digits, so the value is exact.
std::string exact_number(double v);

// The text of the bed check's rules, as a refusal says them.
extern const char* const BED_CHECK_TEXT;

// One mud step on a state (conc: 21 classes, bed: 20 x 3 column by column)
// that passed check_mud_state, kept only when the state it leaves passes it
// again: a step whose state no later step could take (a surface density
// rounded to 0 by a step far shorter than 1 / CONSOA, a stress that
// overflowed) is undone and run again as withheld, so the state is as it
// was and the results NaN. run(false) runs the step; run(true) runs it with
// its time step NaN (the driver then withholds the step). Returns true when
// the step was undone. Copies only the rows a step can write, which keeps
// the cost of a step within a few per cent.
template <class Run>
bool step_keeping_usable_state(double* conc, double* bed, Run&& run);

// The rows of a bed table that a step can write: its layers, the row a
// deposit adds and the row after it, whose depth it sets to 0.
int rows_a_step_writes(const double* bed);
// What check_mud_state accepts (without the IN2, which no step changes) of
// a state that passed it before a step that wrote only the first `rows`
// rows of the bed.
bool state_usable(const double* conc, const double* bed, int rows);

template <class Run>
bool step_keeping_usable_state(double* conc, double* bed, Run&& run) {
    const int rows = rows_a_step_writes(bed);
    double conc0[CLASS_COUNT], bed0[BED_SIZE];
    for (int c = 0; c < CLASS_COUNT; ++c) conc0[c] = conc[c];
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < rows; ++r) bed0[r + BED_ROWS * j] = bed[r + BED_ROWS * j];
    run(false);
    if (state_usable(conc, bed, rows)) return false;
    for (int c = 0; c < CLASS_COUNT; ++c) conc[c] = conc0[c];
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < rows; ++r) bed[r + BED_ROWS * j] = bed0[r + BED_ROWS * j];
    run(true);
    return true;
}

}  // namespace velmoran
