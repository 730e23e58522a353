/*
 * Sorts the bedform code into one of three groups and compares the group with the two ripple
 * dimensions, returning true only for a contradiction. The NaN test comes first because NaN != 0.0
 * is true, which would otherwise count as a ripple on a flat bed.
 */
#include "bedforms/bedform_consistency.hpp"

#include <cmath>

namespace velmoran {

namespace {

enum class NamedBed { ripples, no_ripples, either };

NamedBed named_bed(BedformCode code) {
    switch (code) {
        case BedformCode::current_ripples:
        case BedformCode::wave_ripples:
        case BedformCode::equilibrium_ripples:
        case BedformCode::breakoff_ripples:
        case BedformCode::weak_transport_ripples:
            return NamedBed::ripples;
        case BedformCode::no_transport:
        case BedformCode::wave_upper_flat_bed:
        case BedformCode::lower_flat_bed:
        case BedformCode::upper_flat_bed_sand_ribbons:
        case BedformCode::upper_flat_bed_suspension:
            return NamedBed::no_ripples;
        default:  // also a value outside the table (BEDFORM_CODE_UNDEFINED)
            return NamedBed::either;
    }
}

}  // namespace

bool bedform_description_disagrees(BedformCode code, double ripple_height, double ripple_length) {
    if (std::isnan(ripple_height) || std::isnan(ripple_length)) return false;
    switch (named_bed(code)) {
        case NamedBed::ripples:
            // One nonzero dimension is enough to agree here: height 0 with length 0.1 m passes for
            // named ripples but contradicts a flat bed.
            return ripple_height == 0.0 && ripple_length == 0.0;
        case NamedBed::no_ripples:
            return ripple_height != 0.0 || ripple_length != 0.0;
        case NamedBed::either:
            break;
    }
    return false;
}

}  // namespace velmoran
