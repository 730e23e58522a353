// Whether the bedform line of a description and the predicted ripple
// dimensions tell the same story (bit `quality_bedform_description_disagrees`
// of the quality flag). The two come from different criteria: the line from
// the empirical speed tables of each grain-size class (or, under waves and a
// current, the Qo and Orvo (1998) regimes), the dimensions from the boundary
// layer's own thresholds. They disagree when
//  - the line names ripples and both dimensions are zero, or
//  - the line names no transport or a flat bed and a dimension is not zero.
//
// Codes that name ripples: current_ripples, wave_ripples,
// equilibrium_ripples, breakoff_ripples, weak_transport_ripples.
// Codes that name no transport or a flat bed: no_transport,
// wave_upper_flat_bed, lower_flat_bed, upper_flat_bed_sand_ribbons,
// upper_flat_bed_suspension.
// Every other code decides nothing: a line that offers both ("wave ripples
// or wave-induced (upper) flat bed", "flat bed (lower) or 2-d megaripples
// ..."), megaripples and sand waves (whose dimensions the model does not
// predict), gravel ripples (the line gives typical dimensions, the model
// none), silt or clay, the mud option, none and BEDFORM_CODE_UNDEFINED.
// A dimension that is NaN is neither zero nor a ripple: it decides nothing
// (such a case carries its own bits).
#pragma once

#include "ground/bedform_codes.hpp"

namespace velmoran {

bool bedform_description_disagrees(BedformCode code,
                                   double ripple_height,   // eta (m)
                                   double ripple_length);  // lambda (m)

}  // namespace velmoran
