/*
 * Turns water viscosity, grain size and the two densities into a settling velocity and three
 * threshold shear velocities. The dimensionless grain size feeds both the settling velocity and
 * the choice of suspension rule. Suspension comes after settling and the threshold of motion,
 * because it scales the one and is floored by the other.
 */
#include "sediment/sediment_properties.hpp"

#include <cmath>

#include "ground/coefficient_sets.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

constexpr double ONE_THIRD = single(static_cast<float>(1.0 / 3.0));  // 0.3333333432674408
// Three-piece fit of the Shields threshold curve in the particle parameter Xi
// (all -).
constexpr double XI_UPPER = 3000.0;
constexpr double XI_LOWER = 100.0;
constexpr double SHIELDS_COARSE = single(0.045f);
constexpr double MID_SLOPE = single(0.132f), MID_OFFSET = single(1.804f);
constexpr double LOW_A = single(0.041f), LOW_B = single(0.356f), LOW_C = single(0.977f);
// van Rijn (1984) suspension criterion u*cs/w_s = 4/D* for 1 < D* <= 10,
// 0.4 beyond.
constexpr double SUSPENSION_RATIO = single(0.4f);
// Upper-plane-bed Shields parameter 0.413*D_mm^-0.4.
constexpr double UPPER_PLANE_COEFF = single(0.413f);
constexpr double UPPER_PLANE_EXP = single(-0.4f);

}  // namespace

SedimentProperties compute_sediment_properties(double kinematic_viscosity, double grain_diameter,
                                               double sediment_density, double water_density) {
    SedimentProperties out{};
    const double g = GRAVITY;
    const double nu = kinematic_viscosity;
    const double d = grain_diameter;
    const double excess = sediment_density - water_density;
    const double relative = excess / water_density;
    // A Shields parameter times this is a squared shear velocity, so the thresholds of motion and
    // of the upper plane bed need only a square root.
    const double submerged = g * excess * d / water_density;  // R*g*D (m^2/s^2)

    const double dstar = d * vm_pow(relative * g / (nu * nu), ONE_THIRD);
    out.dimensionless_grain_size = dstar;

    // Soulsby (1997) in single precision, in this code's own shape (see
    // ground/coefficient_sets.hpp).
    const SoulsbySettlingCoefficients& k = GRAIN_SETTLING;
    out.settling_velocity = (std::sqrt(k.k * vm_pow(dstar, 3.0) + k.c_squared) - k.c) * nu / d;

    const double xi = std::sqrt(excess * g * vm_pow(d, 3.0) / (water_density * (nu * nu)));
    const double lambda = vm_log10(xi);
    double shields;
    // Xi of exactly 100 falls to the last piece. The fits nearly meet there: the last gives about
    // 0.0299, the middle one 0.0288.
    if (xi >= XI_UPPER) {
        shields = SHIELDS_COARSE;
    } else if (xi > XI_LOWER) {
        shields = vm_pow(10.0, MID_SLOPE * lambda - MID_OFFSET);
    } else {
        shields = vm_pow(10.0, LOW_A * (lambda * lambda) - LOW_B * lambda - LOW_C);
    }
    out.critical_shear_velocity = std::sqrt(shields * submerged);

    // The two rules join at D* = 10, where 4/10 = 0.4, but at D* = 1 the ratio jumps from 0.4 to
    // nearly 4 just above.
    const double ratio = (dstar > 1.0 && dstar <= 10.0) ? 4.0 / dstar : SUSPENSION_RATIO;
    const double candidate = ratio * out.settling_velocity;
    out.suspension_shear_velocity =
        (candidate >= out.critical_shear_velocity) ? candidate : out.critical_shear_velocity;

    // The fit takes the diameter in mm, hence the factor 1000: 0.0002 m gives 0.413*0.2^-0.4,
    // about 0.79.
    out.upper_plane_bed_shear_velocity =
        std::sqrt(UPPER_PLANE_COEFF * vm_pow(1000.0 * d, UPPER_PLANE_EXP) * submerged);
    return out;
}

}  // namespace velmoran
