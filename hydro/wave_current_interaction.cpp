#include "hydro/wave_current_interaction.hpp"

#include <cmath>

#include "ground/constants.hpp"

namespace velmoran {

namespace {

// Grant and Madsen (1979) friction-factor equation in s = 4*sqrt(fcw), with
// z0 = kb/30: log10(X*s) + 0.24*s - 1.65 - 1/s = 0 (log10 30 - 1.65 = -0.17)
// (-). The first Newton pass starts from fcw = 0.01, a rough-bed value (-).
constexpr double GM_SLOPE = single(0.24f);
constexpr double GM_OFFSET = single(1.65f);
constexpr double FCW_START = single(0.01f);
// Both iterations stop once the relative change of their unknown between two
// passes, |x_new/x - 1|, is below 1e-5 in single precision
// (9.999999747378752e-06) (-): fcw for the Newton solution of the friction
// equation, C_mu for the outer fixed point.
constexpr double FRICTION_FACTOR_TOLERANCE = single(1e-5f);
constexpr double C_MU_TOLERANCE = single(1e-5f);
// Current-only fallback: fixed friction factor and drag coefficient (-).
constexpr double FALLBACK_FRICTION = single(0.006f);
constexpr double FALLBACK_DRAG = single(0.003f);

}  // namespace

WaveCurrentResults solve_wave_current_interaction(const WaveCurrentInputs& in) {
    WaveCurrentResults out{};
    double bed_roughness = in.bed_roughness;
    const double uz = in.current_speed;
    const double z = in.current_height;
    const double ub = in.orbital_velocity;
    const double omega = 2.0 * PI / in.wave_period;
    const double ln10 = std::log(10.0);

    out.effective_wave_current_angle = in.wave_current_angle;
    const double cos_phi = std::cos(out.effective_wave_current_angle);
    double c_mu = 1.0;
    double fcw = FCW_START;
    out.friction_factor = fcw;

    double z0 = 0.0, uw = 0.0, ucw = 0.0, delta = 0.0, uc = 0.0;
    double profile_delta = 0.0, profile_a = 0.0;
    bool profile_passes = false;
    bool fallback = false;
    bool diverging = false;
    bool friction_converged = true;
    double outer = 1.0;
    out.outer_passes = 0;
    while (outer >= C_MU_TOLERANCE && out.outer_passes < MAX_INTERACTION_PASSES) {
        ++out.outer_passes;
        ++out.iteration_passes;
        z0 = bed_roughness / ROUGHNESS_PER_LENGTH;
        const double x = c_mu * ub / (z0 * omega);

        double inner = 1.0;
        for (int step = 0; inner >= FRICTION_FACTOR_TOLERANCE && step < MAX_ITERATION_PASSES; ++step) {
            ++out.iteration_passes;
            double s = 4.0 * std::sqrt(fcw);
            const double f = std::log10(x * s) + GM_SLOPE * s - GM_OFFSET - 1.0 / s;
            const double g = 1.0 / (s * s) + GM_SLOPE + 1.0 / (s * ln10);
            s = s - f / g;
            const double fcw_new = (s / 4.0) * (s / 4.0);
            inner = std::fabs(fcw_new / fcw - 1.0);
            fcw = fcw_new;
        }
        out.friction_factor = fcw;
        if (!(inner < FRICTION_FACTOR_TOLERANCE)) friction_converged = false;

        uw = std::sqrt(0.5 * c_mu * fcw * (ub * ub));
        ucw = std::sqrt(c_mu) * uw;
        delta = WAVE_LAYER_FACTOR * ucw / omega;
        if (z0 >= delta) {
            fallback = true;
            break;
        }
        // A reference height at or below the roughness length, under a
        // current: ln(z/delta) <= -a*u*cw, so the profile root gives
        // u*c > u*cw, then mu > C_mu and C_mu_new > mu on every pass (phi
        // lies in 0..pi/2). C_mu grows without bound: no fixed point.
        if (z <= z0 && uz > 0.0) {
            diverging = true;
            break;
        }

        // Log profile above the layer, U_z = (u*c/kappa)*(b + a*u*c), solved
        // for its positive root.
        const double a = std::log(delta / z0) / ucw;
        const double b = std::log(z / delta);
        uc = (std::sqrt(b * b + 4.0 * a * KAPPA * uz) - b) / (2.0 * a);
        // The apparent roughness of this pass, z0c = delta*exp(-a*u*c), is
        // evaluated once, after the last pass that reaches it.
        profile_delta = delta;
        profile_a = a;
        profile_passes = true;

        const double mu = (uc / uw) * (uc / uw);
        const double c_mu_new =
            std::sqrt(1.0 + 2.0 * mu * cos_phi + mu * mu);
        outer = std::fabs(c_mu_new / c_mu - 1.0);
        c_mu = c_mu_new;
    }

    out.converged = friction_converged && (fallback || (outer < C_MU_TOLERANCE && !diverging));

    out.wave_boundary_layer_thickness = delta;
    if (fallback) {
        // The wave boundary layer is thinner than the roughness length: a
        // current alone on the log law through U_z at height z.
        out.friction_factor = FALLBACK_FRICTION;
        const double u100 = uz * std::log(ROUGHNESS_PER_LENGTH / bed_roughness) /
                            std::log(ROUGHNESS_PER_LENGTH * z / bed_roughness);
        out.current_at_boundary_layer_top = u100;
        out.current_at_1m = u100;
        out.wave_shear_velocity = 0.0;
        out.effective_wave_current_angle = 0.0;
        const double ustar = std::sqrt(FALLBACK_DRAG * (u100 * u100));
        out.current_shear_velocity = ustar;
        out.combined_shear_velocity = ustar;
        bed_roughness = ROUGHNESS_PER_LENGTH * z * std::exp(-KAPPA * uz / ustar);
        // As a roughness length: the profile (u*c/kappa)*ln(z/z0c) above the
        // layer then passes through U_z at height z.
        out.apparent_roughness = bed_roughness / ROUGHNESS_PER_LENGTH;
        out.bed_roughness = bed_roughness;
        return out;
    }

    const double z0c = profile_passes ? profile_delta * std::exp(-profile_a * uc) : 0.0;
    out.current_shear_velocity = uc;
    out.wave_shear_velocity = uw;
    out.combined_shear_velocity = ucw;
    out.apparent_roughness = z0c;
    out.current_at_boundary_layer_top = (uc / KAPPA) * std::log(delta / z0c);
    if (delta > 1.0) {
        // 1 m lies inside the wave boundary layer.
        out.current_at_1m = (uc / ucw) * (uc / KAPPA) * std::log(1.0 / z0);
    } else {
        out.current_at_1m = (uc / KAPPA) * std::log(1.0 / z0c);
    }
    out.bed_roughness = bed_roughness;
    return out;
}

}  // namespace velmoran
