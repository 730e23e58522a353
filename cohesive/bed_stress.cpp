#include "cohesive/bed_stress.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// ln(1/2) in single precision (-0.6931470036506653): the suspension capacity
// is the column's mass at the concentration where exp(CDRAGRED*C) = 1/2 (-).
constexpr double LN_HALF = single(-0.693147f);
// Capacity of a column whose mud does not reduce the drag: no limit on
// erosion in practice (kg/m^2).
constexpr double UNLIMITED_CAPACITY = 1e10;
// The ULVA increment rises from TMULVA to its extreme at 0.8*TRULVA and
// falls linearly to 0 at TRULVA, over the remaining 0.2*TRULVA (-). 0.2 is
// written out: 1 - 0.8 is 0.19999999999999996.
constexpr double ULVA_PEAK_FRACTION = 0.8;
constexpr double ULVA_FALL_FRACTION = 0.2;

}  // namespace

void apply_drag_reduction(const CohesiveParameters& p, double& bed_shear_stress,
                          double total_concentration, double water_depth,
                          double& suspension_capacity) {
    if (p.CDRAGRED < 0.0) {
        bed_shear_stress = bed_shear_stress * vm_exp(p.CDRAGRED * total_concentration);
        suspension_capacity = (LN_HALF * water_depth) / p.CDRAGRED;
    } else {
        // No reduction (CDRAGRED 0, and also a positive value): the column
        // does not limit erosion.
        suspension_capacity = UNLIMITED_CAPACITY;
    }
}

void add_ulva_stress(const CohesiveParameters& p, double& bed_shear_stress, double ulva_cover,
                     double& ulva_stress_increment) {
    const double A = ulva_cover;
    double& tau = bed_shear_stress;
    double increment = 0.0;
    if (A > 0.0) {
        if (tau <= p.TMULVA || tau >= p.TRULVA) {
            increment = 0.0;
        } else if (tau <= ULVA_PEAK_FRACTION * p.TRULVA) {
            increment = A * p.CSULVA * (tau - p.TMULVA);
        } else {
            // Falls linearly to 0 at TRULVA from its value at 0.8 TRULVA.
            increment = (ULVA_PEAK_FRACTION * p.TRULVA - p.TMULVA) *
                        (A * p.CSULVA * (p.TRULVA - tau)) / (ULVA_FALL_FRACTION * p.TRULVA);
        }
        tau = tau + increment;
    }
    ulva_stress_increment = increment;
}

}  // namespace velmoran
