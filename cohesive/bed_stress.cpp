#include "cohesive/bed_stress.hpp"

#include <cmath>

namespace velmoran {

namespace {

constexpr double ln_half = -0.693147f;       // single precision: -0.6931470036506653
constexpr double unlimited_capacity = 1e10;  // kg/m^2

}  // namespace

void apply_drag_reduction(const CohesiveParameters& p, double& bed_shear_stress,
                          double total_concentration, double water_depth,
                          double& suspension_capacity) {
    if (p.CDRAGRED < 0.0) {
        bed_shear_stress = bed_shear_stress * std::exp(p.CDRAGRED * total_concentration);
        suspension_capacity = (ln_half * water_depth) / p.CDRAGRED;
    } else {
        // No reduction (CDRAGRED 0, and also a positive value): the column
        // does not limit erosion.
        suspension_capacity = unlimited_capacity;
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
        } else if (tau <= 0.8 * p.TRULVA) {
            increment = A * p.CSULVA * (tau - p.TMULVA);
        } else {
            // Falls linearly to 0 at TRULVA from its value at 0.8 TRULVA.
            increment =
                (0.8 * p.TRULVA - p.TMULVA) * (A * p.CSULVA * (p.TRULVA - tau)) / (0.2 * p.TRULVA);
        }
        tau = tau + increment;
    }
    ulva_stress_increment = increment;
}

}  // namespace velmoran
