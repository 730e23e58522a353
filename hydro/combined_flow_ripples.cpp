#include "hydro/combined_flow_ripples.hpp"

#include <cmath>
#include <limits>

#include "ground/coefficient_sets.hpp"
#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

constexpr double CREST_COEFF = single(3.14f);     // the single-precision 3.14, not pi
// Ripple steepness and height fits (eta/D linear in u*cw/u*cr) by regime
// (all -).
constexpr double WEAK_STEEPNESS = single(0.11f);
constexpr double WEAK_SLOPE = single(19.59f), WEAK_OFFSET = single(20.92f);
constexpr double CURRENT_STEEPNESS = single(0.12f);  // equilibrium, u*w/u*c < 1.25
constexpr double CURRENT_SLOPE = single(22.15f), CURRENT_OFFSET = single(6.38f);
constexpr double WAVE_STEEPNESS = single(0.15f);  // equilibrium, wave dominated; break-off maximum
constexpr double WAVE_SLOPE = single(27.14f), WAVE_OFFSET = single(16.36f);
constexpr double BREAKOFF_LENGTH = 530.0;  // lambda = 530*D
constexpr double BEDLOAD_COEFF = single(2.9f);     // h_b = 2.9*D*(theta - theta_cr)^0.75
constexpr double BEDLOAD_LIMIT = 10.0;     // h_b <= 10*D

// Amplification of the shear velocity at the crest of a ripple of this shape.
double crest_factor(double height, double length) {
    return 1.0 / (1.0 - CREST_COEFF * height / length);
}

}  // namespace

double ripple_crest_amplification(double height, double length) {
    return (height == 0.0 || length <= 0.0) ? 1.0 : crest_factor(height, length);
}

CombinedFlowRippleResults predict_combined_flow_ripples(const CombinedFlowRippleInputs& in) {
    CombinedFlowRippleResults out{};
    const double g = GRAVITY;
    const double d = in.grain_diameter;
    const double ucw = in.combined_shear_velocity;
    const double ucr = in.critical_shear_velocity;
    const double uup = in.upper_plane_bed_shear_velocity;
    const double eta0 = in.given_ripple_height;
    const double lambda0 = in.given_ripple_length;

    const double s = in.sediment_density / in.water_density;
    const double gd = (s - 1.0) * g * d;
    const double w = std::sqrt(gd);
    const double sstar = d * w / (4.0 * in.kinematic_viscosity);
    const double shields_cr = ucr * ucr / gd;

    // Break-off criterion of Grant and Madsen (1982), single precision.
    const double ubf =
        breakoff_shear_velocity(RIPPLE_PREDICTION_BREAKOFF, shields_cr, sstar, s, g, d);
    out.breakoff_shear_velocity = ubf;

    // The given ripple, kept when the flow does not reshape the bed.
    const bool given = is_given_ripple(eta0, lambda0);
    double eta = eta0;
    double lambda = lambda0;
    double sigma = given ? eta0 / lambda0 : 0.0;

    if (fine_enough_for_ripples(d)) {
        const double f = (!given || ucw >= uup) ? 1.0 : crest_factor(eta0, lambda0);
        out.crest_amplification = f;
        out.crest_shear_velocity = ucw * f;

        if (!(ucw * f < ucr)) {
            // Later regimes win should the thresholds be out of order; no
            // regime at all (thresholds not numbers) leaves no ripple defined.
            eta = lambda = sigma = std::numeric_limits<double>::quiet_NaN();
            if (ucw < ucr) {  // weak transport: grains move at the crests only
                sigma = WEAK_STEEPNESS;
                eta = d * (WEAK_SLOPE * ucw / ucr + WEAK_OFFSET);
                lambda = eta / sigma;
            }
            if (ucr <= ucw && ucw < ubf) {  // equilibrium ripples
                if (in.wave_shear_velocity / in.current_shear_velocity < WAVE_DOMINANCE_RATIO) {
                    sigma = CURRENT_STEEPNESS;
                    eta = d * (CURRENT_SLOPE * ucw / ucr + CURRENT_OFFSET);
                } else {
                    sigma = WAVE_STEEPNESS;
                    eta = d * (WAVE_SLOPE * ucw / ucr + WAVE_OFFSET);
                }
                lambda = eta / sigma;
            }
            if (ubf <= ucw && ucw < uup) {  // break-off ripples, flattening towards u*up
                lambda = BREAKOFF_LENGTH * d;
                sigma = (1.0 - ucw / uup) * WAVE_STEEPNESS / (1.0 - ubf / uup);
                eta = lambda * sigma;
            }
            if (ucw >= uup) {  // upper plane bed
                eta = 0.0;
                lambda = 0.0;
                sigma = 0.0;
            }
        }
    }

    out.ripple_height = eta;
    out.ripple_length = lambda;

    const double f = ripple_crest_amplification(eta, lambda);
    out.crest_amplification = f;
    out.crest_shear_velocity = ucw * f;

    double hb = 0.0;
    if (!(ucw < ucr)) {
        const double shields = ucw * ucw / gd;
        hb = BEDLOAD_COEFF * d * vm_pow(shields - shields_cr, 0.75);
        if (hb > BEDLOAD_LIMIT * d) hb = BEDLOAD_LIMIT * d;
    }
    out.bedload_layer_height = hb;

    out.total_roughness = RIPPLE_ROUGHNESS * eta * sigma + in.base_roughness;
    return out;
}

}  // namespace velmoran
