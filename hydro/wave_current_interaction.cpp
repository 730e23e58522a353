#include "hydro/wave_current_interaction.hpp"

#include <cmath>
#include <cstdint>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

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

// The state of the Grant-Madsen iteration, carried from pass to pass.
struct InteractionState {
    double c_mu = 1.0;     // C_mu, the combined over the wave bed stress (-)
    double fcw = FCW_START;  // wave-current friction factor (-)
    double z0 = 0.0;       // bed roughness length kb/30 (m)
    double uw = 0.0;       // u*w (m/s)
    double ucw = 0.0;      // u*cw (m/s)
    double delta = 0.0;    // wave boundary layer thickness (m)
    double uc = 0.0;       // u*c (m/s)
    // The layer and profile slope of the last pass that reached the log
    // profile (profile_passes), from which the apparent roughness is taken.
    double profile_delta = 0.0, profile_a = 0.0;
    bool profile_passes = false;
    bool fallback = false;
    bool diverging = false;
    bool friction_converged = true;
    double outer = 1.0;  // relative change of C_mu in the last pass (-)
};

// Newton passes on the Grant and Madsen (1979) friction-factor equation in
// s = 4*sqrt(fcw) for X = C_mu*u_b/(z0*omega), from the fcw of the previous
// outer pass. Returns the last relative change of fcw (-).
double solve_friction_factor(double x, double& fcw, std::int64_t& iteration_passes) {
    const double ln10 = vm_log(10.0);
    double inner = 1.0;
    for (int step = 0; inner >= FRICTION_FACTOR_TOLERANCE && step < MAX_ITERATION_PASSES; ++step) {
        ++iteration_passes;
        double s = 4.0 * std::sqrt(fcw);
        const double f = vm_log10(x * s) + GM_SLOPE * s - GM_OFFSET - 1.0 / s;
        const double g = 1.0 / (s * s) + GM_SLOPE + 1.0 / (s * ln10);
        s = s - f / g;
        const double fcw_new = (s / 4.0) * (s / 4.0);
        inner = std::fabs(fcw_new / fcw - 1.0);
        fcw = fcw_new;
    }
    return inner;
}

// One pass of the fixed point in C_mu (Grant and Madsen 1979): the friction
// factor for the present C_mu, the wave and combined shear velocities and
// the layer thickness delta = 0.8*u*cw/omega, then u*c from the log profile
// above the layer and the new C_mu = sqrt(1 + 2*mu*cos(phi) + mu^2),
// mu = (u*c/u*w)^2. False when the pass ends the iteration without a new
// C_mu: the layer is thinner than the roughness length (the fallback), or
// there is no fixed point.
bool grant_madsen_pass(const WaveCurrentInputs& in, double bed_roughness, double omega,
                       double cos_phi, InteractionState& st, WaveCurrentResults& out) {
    const double uz = in.current_speed;
    const double z = in.current_height;
    const double ub = in.orbital_velocity;
    st.z0 = bed_roughness / ROUGHNESS_PER_LENGTH;
    const double x = st.c_mu * ub / (st.z0 * omega);

    const double inner = solve_friction_factor(x, st.fcw, out.iteration_passes);
    out.friction_factor = st.fcw;
    if (!(inner < FRICTION_FACTOR_TOLERANCE)) st.friction_converged = false;

    st.uw = std::sqrt(0.5 * st.c_mu * st.fcw * (ub * ub));
    st.ucw = std::sqrt(st.c_mu) * st.uw;
    st.delta = WAVE_LAYER_FACTOR * st.ucw / omega;
    if (st.z0 >= st.delta) {
        st.fallback = true;
        return false;
    }
    // A reference height at or below the roughness length, under a
    // current: ln(z/delta) <= -a*u*cw, so the profile root gives
    // u*c > u*cw, then mu > C_mu and C_mu_new > mu on every pass (phi
    // lies in 0..pi/2). C_mu grows without bound: no fixed point.
    if (z <= st.z0 && uz > 0.0) {
        st.diverging = true;
        return false;
    }

    // Log profile above the layer, U_z = (u*c/kappa)*(b + a*u*c), solved
    // for its positive root.
    const double a = vm_log(st.delta / st.z0) / st.ucw;
    const double b = vm_log(z / st.delta);
    st.uc = (std::sqrt(b * b + 4.0 * a * KAPPA * uz) - b) / (2.0 * a);
    // The apparent roughness of this pass, z0c = delta*exp(-a*u*c), is
    // evaluated once, after the last pass that reaches it.
    st.profile_delta = st.delta;
    st.profile_a = a;
    st.profile_passes = true;

    const double mu = (st.uc / st.uw) * (st.uc / st.uw);
    const double c_mu_new = std::sqrt(1.0 + 2.0 * mu * cos_phi + mu * mu);
    st.outer = std::fabs(c_mu_new / st.c_mu - 1.0);
    st.c_mu = c_mu_new;
    return true;
}

// The wave boundary layer is thinner than the roughness length: a current
// alone on the log law through U_z at height z, with a fixed friction
// factor and drag coefficient, and the roughness that puts that law through
// U_z.
void current_alone_fallback(const WaveCurrentInputs& in, double bed_roughness,
                            WaveCurrentResults& out) {
    const double uz = in.current_speed;
    const double z = in.current_height;
    out.friction_factor = FALLBACK_FRICTION;
    const double u100 = uz * vm_log(ROUGHNESS_PER_LENGTH / bed_roughness) /
                        vm_log(ROUGHNESS_PER_LENGTH * z / bed_roughness);
    out.current_at_boundary_layer_top = u100;
    out.current_at_1m = u100;
    out.wave_shear_velocity = 0.0;
    out.effective_wave_current_angle = 0.0;
    const double ustar = std::sqrt(FALLBACK_DRAG * (u100 * u100));
    out.current_shear_velocity = ustar;
    out.combined_shear_velocity = ustar;
    bed_roughness = ROUGHNESS_PER_LENGTH * z * vm_exp(-KAPPA * uz / ustar);
    // As a roughness length: the profile (u*c/kappa)*ln(z/z0c) above the
    // layer then passes through U_z at height z.
    out.apparent_roughness = bed_roughness / ROUGHNESS_PER_LENGTH;
    out.bed_roughness = bed_roughness;
}

// The shear velocities of the last pass, the apparent roughness
// z0c = delta*exp(-a*u*c) felt above the wave boundary layer and the current
// on the log profile (u*c/kappa)*ln(z/z0c) at the layer's top and at 1 m.
void combined_flow_results(const InteractionState& st, double bed_roughness,
                           WaveCurrentResults& out) {
    const double uc = st.uc;
    const double z0c = st.profile_passes ? st.profile_delta * vm_exp(-st.profile_a * uc) : 0.0;
    out.current_shear_velocity = uc;
    out.wave_shear_velocity = st.uw;
    out.combined_shear_velocity = st.ucw;
    out.apparent_roughness = z0c;
    out.current_at_boundary_layer_top = (uc / KAPPA) * vm_log(st.delta / z0c);
    if (st.delta > 1.0) {
        // 1 m lies inside the wave boundary layer.
        out.current_at_1m = (uc / st.ucw) * (uc / KAPPA) * vm_log(1.0 / st.z0);
    } else {
        out.current_at_1m = (uc / KAPPA) * vm_log(1.0 / z0c);
    }
    out.bed_roughness = bed_roughness;
}

}  // namespace

WaveCurrentResults solve_wave_current_interaction(const WaveCurrentInputs& in) {
    WaveCurrentResults out{};
    const double bed_roughness = in.bed_roughness;
    const double omega = 2.0 * PI / in.wave_period;

    out.effective_wave_current_angle = in.wave_current_angle;
    const double cos_phi = vm_cos(out.effective_wave_current_angle);
    InteractionState st;
    out.friction_factor = st.fcw;
    out.outer_passes = 0;
    while (st.outer >= C_MU_TOLERANCE && out.outer_passes < MAX_INTERACTION_PASSES) {
        ++out.outer_passes;
        ++out.iteration_passes;
        if (!grant_madsen_pass(in, bed_roughness, omega, cos_phi, st, out)) break;
    }

    out.converged = st.friction_converged &&
                    (st.fallback || (st.outer < C_MU_TOLERANCE && !st.diverging));
    out.wave_boundary_layer_thickness = st.delta;
    if (st.fallback)
        current_alone_fallback(in, bed_roughness, out);
    else
        combined_flow_results(st, bed_roughness, out);
    return out;
}

}  // namespace velmoran
