/*
 * Evaluates two independent polynomials in temperature and salinity, one for density and one for
 * viscosity; values outside the fitted range are still computed, and a NaN input makes both
 * outputs NaN.
 */
#include "ground/seawater.hpp"

#include <cmath>
#include "mathlib/math.hpp"

namespace velmoran {

void compute_seawater_properties(double water_temperature, double salinity,
                                 double& water_density, double& dynamic_viscosity) {
    const double T = water_temperature;
    const double S = salinity;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
    // Fresh water alone: with S = 0 the later terms vanish, giving about 998.206 at 20 degrees.
    const double rho_w = 999.842594 + 6.793952e-2 * T - 9.095290e-3 * T2 + 1.001685e-4 * T3 -
                         1.120083e-6 * T4 + 6.536332e-9 * T5;
    const double A = 0.824493 - 4.0899e-3 * T + 7.6438e-5 * T2 - 8.2467e-7 * T3 + 5.3875e-9 * T4;
    const double B = -5.72466e-3 + 1.0227e-4 * T - 1.6546e-6 * T2;
    const double C = 4.8314e-4;
    // The power 1.5 turns a negative salinity into a NaN density, while the viscosity stays
    // finite.
    water_density = rho_w + A * S + B * vm_pow(S, 1.5) + C * S * S;
    dynamic_viscosity = 1.802863e-3 - 6.1086e-5 * T + 1.31419e-6 * T2 - 1.35576e-8 * T3 +
                        2.15123e-6 * S + 3.59406e-11 * S * S;
}

}  // namespace velmoran
