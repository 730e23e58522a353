// Adjustments of the bed shear stress of a cohesive step.
#pragma once

#include "ground/parameters.hpp"

namespace velmoran {

// Drag reduction by suspended mud: the stress falls by exp(CDRAGRED C).
// suspension_capacity is the mud mass per bed area that the column holds at
// the concentration halving the drag (1e10 when there is no reduction).
void apply_drag_reduction(const CohesiveParameters& p,
                          double& bed_shear_stress,      // in/out: Pa
                          double total_concentration,    // C (kg/m^3)
                          double water_depth,            // h (m)
                          double& suspension_capacity);  // out: kg/m^2

// Stress increment of an ULVA (sea lettuce) cover between TMULVA and TRULVA,
// added to bed_shear_stress.
void add_ulva_stress(const CohesiveParameters& p,
                     double& bed_shear_stress,        // in/out: Pa
                     double ulva_cover,               // area fraction (-)
                     double& ulva_stress_increment);  // out: Pa

}  // namespace velmoran
