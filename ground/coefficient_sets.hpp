// Laws that two codes of the model evaluate in two precisions: the
// coefficient sets of each law side by side, each named for its use. The
// precisions are not to be unified: each set reproduces the results of the
// code that uses it (see the precision policy in ground/constants.hpp).
#pragma once

#include <cmath>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

// Settling velocity of Soulsby (1997), w_s = nu/D*(sqrt(c^2 + k*D*^3) - c),
// with c = 10.36 and k = 1.049 (-).
struct SoulsbySettlingCoefficients {
    double c;
    double c_squared;
    double k;
};

// Sand grains: the single-precision constants of the grain-property code,
// with c^2 the square of c rounded to single precision (107.32958984375),
// not the double square.
constexpr SoulsbySettlingCoefficients GRAIN_SETTLING{
    single(10.36f),
    single(static_cast<float>(single(10.36f) * single(10.36f))),
    single(1.049f),
};
static_assert(GRAIN_SETTLING.c_squared == 107.32958984375, "c^2 rounded to single precision");

// Hindered settling of mud flocs: the double constants of the cohesive code,
// c^2 written out as 107.3296 (107.32959999999999 as a double).
constexpr SoulsbySettlingCoefficients FLOC_SETTLING{10.36, 107.3296, 1.049};

// The two codes evaluate the law in different shapes (the floc code folds
// the hindrance and the floc density into the D*^3 term and takes a power
// 0.5 instead of a square root), so each keeps its own expression and one
// function would change bits; both read their coefficients from here.

// Ripple break-off criterion of Grant and Madsen (1982), theta_B =
// 1.8*theta_cr*S*^0.6, as a shear velocity.
struct BreakoffCriterion {
    double coefficient;
    double exponent;
};

// The combined-flow ripple prediction: single-precision constants. Its
// value feeds the concentration profile, the timing and the transport.
constexpr BreakoffCriterion RIPPLE_PREDICTION_BREAKOFF{single(1.8f), single(0.6f)};

// The bedform description: double constants. It tells equilibrium from
// break-off ripples in the text with this value, which then replaces the
// prediction's; nothing computed later reads it.
constexpr BreakoffCriterion BEDFORM_DESCRIPTION_BREAKOFF{1.8, 0.6};

// u*bf = sqrt(1.8*theta_cr*S*^0.6*(s - 1)*g*D) (m/s), from the critical
// Shields parameter theta_cr, the fluid-sediment parameter S* =
// D*sqrt((s - 1)*g*D)/(4*nu), the density ratio s = rho_s/rho, gravity g
// (m/s^2) and the grain diameter D (m). Both codes evaluate it in this shape.
inline double breakoff_shear_velocity(const BreakoffCriterion& criterion,
                                      double critical_shields, double fluid_sediment,
                                      double density_ratio, double gravity,
                                      double grain_diameter) {
    return std::sqrt(criterion.coefficient * critical_shields *
                     vm_pow(fluid_sediment, criterion.exponent) * (density_ratio - 1.0) *
                     gravity * grain_diameter);
}

}  // namespace velmoran
