#include "sediment/concentration_profile.hpp"

#include <cmath>
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Reference concentration C0 = gamma*1722.5*S: the bed concentration is that
// of quartz (2650 kg/m^3) packed at 0.65 by volume, whatever the sediment
// density (kg/m^3).
constexpr double BED_CONCENTRATION = 1722.5;

// Resuspension coefficient gamma (-) by bed regime, single precision: fits
// for a rippled bed (below break-off, and for any excess ratio S <= 1),
// gamma = 0.0355*S^1.94 (a positive exponent: it grows with S); for
// break-off ripples, gamma = 0.0206*S^-1.931; on an upper plane bed 0.00013.
constexpr double RIPPLED_EXCESS_LIMIT = 1.0;  // S at and below which the bed counts as rippled
constexpr double RIPPLED_COEFFICIENT = single(0.0355f);
constexpr double RIPPLED_EXPONENT = single(1.94f);
constexpr double BREAKOFF_COEFFICIENT = single(0.0206f);
constexpr double BREAKOFF_EXPONENT = single(-1.931f);
constexpr double PLANE_BED_COEFFICIENT = single(0.00013f);

// Heights of the profile levels above the bed (m), single precision.
constexpr double STANDARD_HEIGHTS[PROFILE_LEVELS] = {
    single(0.01f), single(0.02f), single(0.03f), single(0.05f), single(0.07f), single(0.1f),
    single(0.2f),  single(0.3f),  single(0.5f),  single(0.7f),  single(1.0f),  single(2.0f)};

double rouse_exponent(double settling_velocity, double shear_velocity) {
    return DIFFUSIVITY_RATIO * settling_velocity / (KAPPA * shear_velocity);
}

// The standard levels up to the surface: the first level at or above it is
// moved to it and is the last. Returns the number of levels in the water.
int place_profile_levels(double water_depth, ConcentrationProfile& p) {
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        p.profile_heights[k] = STANDARD_HEIGHTS[k];
        p.profile_concentrations[k] = 0.0;
        p.profile_velocities[k] = 0.0;
    }
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        if (p.profile_heights[k] >= water_depth) {
            p.profile_heights[k] = water_depth;
            return k + 1;
        }
    }
    return PROFILE_LEVELS;
}

// Log-law current speed at each level, never negative.
void fill_velocity_profile(const BoundaryLayerState& b, const FlowRecords& in,
                           bool waves, int n, ConcentrationProfile& p) {
    const double z0 = in.boundary_layer.roughness_length;
    const double z0c = b.apparent_roughness;
    const double delta = b.wave_boundary_layer_thickness;
    const double u_c = b.total_current_shear_velocity;
    const double u_cw = in.shear.total_shear_velocity;
    const double* const z = p.profile_heights;
    for (int k = 0; k < n; ++k) {
        double U;
        if (!waves) {
            U = vm_log(z[k] / z0) * (u_c / KAPPA);
        } else if (z[k] <= delta) {
            // Inside the wave boundary layer the eddy viscosity scales with
            // the combined shear velocity (Grant and Madsen 1979).
            U = vm_log(z[k] / z0) * (u_c / KAPPA) * (u_c / u_cw);
        } else {
            U = vm_log(z[k] / z0c) * (u_c / KAPPA);
        }
        if (U < 0.0) U = 0.0;
        p.profile_velocities[k] = U;
    }
}

enum class Flow { current, waves, combined };

// Power law of height above the reference concentration C0 (Rouse), never
// negative; under combined flow two layers meeting at the top of the wave
// boundary layer.
void fill_concentration_profile(const BoundaryLayerState& b,
                                const FlowRecords& in, Flow flow, double C0,
                                int n, ConcentrationProfile& p) {
    const double z0 = in.boundary_layer.roughness_length;
    const double delta = b.wave_boundary_layer_thickness;
    const double u_c = b.total_current_shear_velocity;
    const double w_s = in.grain.settling_velocity;
    const double u_inner = flow == Flow::current ? u_c
                           : flow == Flow::waves ? b.total_wave_shear_velocity
                                                 : in.shear.total_shear_velocity;
    const double b_inner = rouse_exponent(w_s, u_inner);
    const double b_outer = rouse_exponent(w_s, u_c);
    const double C_delta = C0 * vm_pow(delta / z0, -b_inner);
    const double* const z = p.profile_heights;
    for (int k = 0; k < n; ++k) {
        double C;
        if (flow != Flow::combined || z[k] <= delta) {
            C = C0 * vm_pow(z[k] / z0, -b_inner);
        } else {
            C = C_delta * vm_pow(z[k] / delta, -b_outer);
        }
        if (C < 0.0) C = 0.0;
        p.profile_concentrations[k] = C;
    }
}

// The suspended load: the flux and the mass of the profile summed over the
// layers between the levels, each taking the values at its top.
void integrate_suspended_load(const FlowRecords& in, int n,
                              ConcentrationProfile& p) {
    const double* const z = p.profile_heights;
    double flux = 0.0, mass = 0.0, below = 0.0;
    for (int k = 0; k < n; ++k) {
        const double dz = z[k] - below;
        flux += p.profile_concentrations[k] * p.profile_velocities[k] * dz;
        mass += p.profile_concentrations[k] * dz;
        below = z[k];
    }
    p.suspended_transport_rate = flux;
    p.depth_mean_concentration = mass / in.forcing.water_depth;
    p.suspended_transport_direction = in.forcing.current_direction;
}

}  // namespace

double compute_reference_concentration(double shear_velocity,
                                       double upper_plane_bed_shear_velocity,
                                       double excess_stress_ratio,
                                       double breakoff_shear_velocity) {
    const double S = excess_stress_ratio;
    double gamma;
    if (breakoff_shear_velocity > shear_velocity || S <= RIPPLED_EXCESS_LIMIT) {
        gamma = RIPPLED_COEFFICIENT * vm_pow(S, RIPPLED_EXPONENT);
    } else if (upper_plane_bed_shear_velocity > shear_velocity) {
        gamma = BREAKOFF_COEFFICIENT * vm_pow(S, BREAKOFF_EXPONENT);
    } else {
        gamma = PLANE_BED_COEFFICIENT;
    }
    return gamma * BED_CONCENTRATION * S;
}

ConcentrationProfile compute_concentration_profile(const FlowRecords& in) {
    const BoundaryLayerState& b = in.boundary_layer.layer;
    ConcentrationProfile p{};
    const int n = place_profile_levels(in.forcing.water_depth, p);

    const double rho = in.water.water_density;
    const double u_cw_skin = in.shear.skin_shear_velocity;
    const double u_c_skin = b.skin_current_shear_velocity;
    const double u_w_skin = b.skin_wave_shear_velocity;
    const double u_cr = in.grain.critical_shear_velocity;
    p.skin_bed_shear_stress = rho * (u_cw_skin * u_cw_skin);
    const double tau_c = rho * (u_c_skin * u_c_skin);
    const double tau_w = rho * (u_w_skin * u_w_skin);
    const double tau_cr = rho * (u_cr * u_cr);

    const bool waves = waves_act(in.waves.orbital_velocity);
    if (u_c_skin != 0.0) fill_velocity_profile(b, in, waves, n, p);

    // Suspension test and reference concentration; under combined flow the
    // regime is judged on the transport shear velocity and the excess on the
    // skin stress.
    Flow flow;
    double C0 = 0.0;
    const double u_cs = in.grain.suspension_shear_velocity;
    const double u_up = in.grain.upper_plane_bed_shear_velocity;
    const double u_bf = b.breakoff_shear_velocity;
    const double u_cwb = b.transport_shear_velocity;
    if (!waves) {
        flow = Flow::current;
        if (u_cs > u_c_skin) return p;
        C0 = compute_reference_concentration(u_c_skin, u_up, (tau_c - tau_cr) / tau_cr, u_bf);
    } else if (u_c_skin == 0.0) {
        flow = Flow::waves;
        if (u_cs > u_w_skin) return p;
        C0 = compute_reference_concentration(u_w_skin, u_up, (tau_w - tau_cr) / tau_cr, u_bf);
    } else {
        flow = Flow::combined;
        if (u_cs > u_cwb) return p;
        C0 = compute_reference_concentration(u_cwb, u_up,
                                             (p.skin_bed_shear_stress - tau_cr) / tau_cr, u_bf);
    }
    p.reference_concentration = C0;

    fill_concentration_profile(b, in, flow, C0, n, p);
    integrate_suspended_load(in, n, p);
    return p;
}

}  // namespace velmoran
