#include "sediment/transport_formulas.hpp"

#include <cmath>
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Coefficients and exponents of the formulas (all -): Engelund and Hansen's
// 0.05, Einstein-Brown's 40 (phi = 40*theta^3), Yalin's 0.635 and
// 2.45*(rho/rho_s)^0.4, van Rijn's 0.053, D*^-0.3 and T^2.1 (T^1.5 from a
// transport stage of 3 on).
constexpr double ENGELUND_HANSEN_COEFFICIENT = single(0.05f);
constexpr double EINSTEIN_BROWN_COEFFICIENT = 40.0;
// Stream-power total load. A current alone: q = (m/rho_s)*(U100 - U_cr)^3,
// m in kg s^2/m^4, the finer grains (D <= 0.31 mm, single precision) getting
// the larger coefficient; both are double constants. Waves: q = e*v*U100/(g
// Delta), the stream power v*U100 of the largest stress v of the cycle times
// the transport efficiency e = 0.005*exp(0.7*S) (-), S the excess-stress
// ratio (single-precision constants).
constexpr double STREAM_POWER_FINE = 7.22;
constexpr double STREAM_POWER_COARSE = 1.73;
constexpr double STREAM_POWER_GRAIN_LIMIT = single(0.00031f);  // m
constexpr double STREAM_POWER_EFFICIENCY = single(0.005f);
constexpr double STREAM_POWER_EFFICIENCY_GROWTH = single(0.7f);
constexpr double YALIN_COEFFICIENT = single(0.635f);
constexpr double YALIN_PARAMETER = single(2.45f);
constexpr double YALIN_DENSITY_EXPONENT = single(0.4f);
constexpr double VAN_RIJN_COEFFICIENT = single(0.053f);
constexpr double VAN_RIJN_GRAIN_EXPONENT = single(-0.3f);
constexpr double VAN_RIJN_LOW_STAGE_EXPONENT = single(2.1f);

}  // namespace

VolumeTransport engelund_hansen_transport(const EngelundHansenInputs& in,
                                          const WaveCycleShear& shear, const WaveCycleWindow& window,
                                          const WaveCycleGeometry& geometry) {
    VolumeTransport out{};
    const double rho = shear.water_density;
    const double g_delta = in.submerged_specific_weight;
    const double U100 = in.current_at_1m;
    const double D = in.grain_diameter;
    if (!transport_waves_act(in.orbital_velocity)) {
        // f'*phi = 0.1*theta^2.5 with the skin current stress.
        const double tau = in.current_skin_stress;
        out.volume_transport_rate = (U100 * U100 * ENGELUND_HANSEN_COEFFICIENT) *
                                std::sqrt(tau * (tau * tau) * rho) / (g_delta * g_delta * D);
        out.transport_direction = geometry.current_direction;
        return out;
    }
    // K*u^3 equals the current-alone rate with tau = rho*u^2.
    const double r = U100 * rho / g_delta;
    const double K = r * r * ENGELUND_HANSEN_COEFFICIENT / D;
    return integrate_over_wave_cycle(StepWeighting::none, K, 3.0, shear, window,
                                     geometry);
}

VolumeTransport einstein_brown_transport(const EinsteinBrownInputs& in,
                                         const WaveCycleShear& shear, const WaveCycleWindow& window,
                                         const WaveCycleGeometry& geometry) {
    VolumeTransport out{};
    const double rho = shear.water_density;
    const double D = in.grain_diameter;
    const double w_s = in.settling_velocity;
    if (!transport_waves_act(in.orbital_velocity)) {
        const double theta = in.current_skin_stress / (D * in.submerged_specific_weight);
        out.volume_transport_rate =
            (EINSTEIN_BROWN_COEFFICIENT * w_s) * D * (theta * (theta * theta));
        out.transport_direction = geometry.current_direction;
        return out;
    }
    const double r = rho / (D * in.submerged_specific_weight);
    const double K = EINSTEIN_BROWN_COEFFICIENT * w_s * D * (r * (r * r));
    return integrate_over_wave_cycle(StepWeighting::none, K, 6.0, shear, window,
                                     geometry);
}

VolumeTransport stream_power_transport(const StreamPowerInputs& in) {
    VolumeTransport out{};
    out.transport_direction = in.current_direction;
    if (!transport_waves_act(in.orbital_velocity)) {
        const double m =
            (in.grain_diameter <= STREAM_POWER_GRAIN_LIMIT) ? STREAM_POWER_FINE : STREAM_POWER_COARSE;
        const double excess = in.current_at_1m - in.threshold_current_speed;
        out.volume_transport_rate = (m / in.sediment_density) * (excess * (excess * excess));
        return out;
    }
    // The largest stress of the cycle, by the bed regimes of the wave-cycle
    // integration.
    const double rho = in.water_density;
    const double u_cw = in.skin_shear_velocity;
    const double u_cwb = in.transport_shear_velocity;
    const double u_cr = in.critical_shear_velocity;
    const double u_bf = in.breakoff_shear_velocity;
    const double u_up = in.upper_plane_bed_shear_velocity;
    const double crest = in.crest_amplification * u_cw;
    const double tau_r = rho * (crest * crest);
    const double tau_cr = rho * (u_cr * u_cr);
    BedRegimeShear regimes{};
    regimes.skin_shear_velocity = u_cw;
    regimes.transport_shear_velocity = u_cwb;
    regimes.critical_shear_velocity = u_cr;
    regimes.breakoff_shear_velocity = u_bf;
    regimes.upper_plane_bed_shear_velocity = u_up;
    bool regime_applies = false;
    const double v = bed_regime_stress(regimes, rho * (u_cw * u_cw), tau_r, tau_cr,
                                       (u_up - u_cwb) / (u_up - u_bf), regime_applies);
    const double S = (v - tau_cr) / tau_cr;
    if (S < 0.0) {
        out.volume_transport_rate = 0.0;
        return out;
    }
    out.stream_power_efficiency =
        vm_exp(STREAM_POWER_EFFICIENCY_GROWTH * S) * STREAM_POWER_EFFICIENCY;
    out.volume_transport_rate =
        out.stream_power_efficiency * v * in.current_at_1m / in.submerged_specific_weight;
    return out;
}

VolumeTransport yalin_transport(const YalinInputs& in,
                                const WaveCycleShear& shear, const WaveCycleWindow& window,
                                const WaveCycleGeometry& geometry) {
    VolumeTransport out{};
    const double rho = shear.water_density;
    const double D = in.grain_diameter;
    // 2.45*(rho/rho_s)^0.4 times the square root of the critical Shields parameter.
    const double a = YALIN_PARAMETER * vm_pow(rho / in.sediment_density, YALIN_DENSITY_EXPONENT) *
                     std::sqrt(in.critical_stress / (in.density_excess * GRAVITY * D));
    if (!transport_waves_act(in.orbital_velocity)) {
        const double ratio = in.current_at_boundary_layer_top / in.threshold_current_speed;
        const double s = ratio * ratio - 1.0;
        const double u = std::sqrt(0.5 * in.friction_factor) * in.current_at_boundary_layer_top;
        // At the threshold exactly the bracket is 0/0; its limit, and the rate, is 0.
        out.volume_transport_rate =
            (s == 0.0) ? 0.0
                       : s * u * (YALIN_COEFFICIENT * D) * (1.0 - vm_log(1.0 + a * s) / (a * s));
        out.transport_direction = geometry.current_direction;
        return out;
    }
    return integrate_over_wave_cycle(StepWeighting::yalin, YALIN_COEFFICIENT * D, a,
                                     shear, window, geometry);
}

VolumeTransport van_rijn_transport(const VanRijnInputs& in,
                                   const WaveCycleShear& shear, const WaveCycleWindow& window,
                                   const WaveCycleGeometry& geometry) {
    VolumeTransport out{};
    const double rho = shear.water_density;
    const double D = in.grain_diameter;
    if (!transport_waves_act(in.orbital_velocity)) {
        const double stage = in.current_skin_stress / in.critical_stress - 1.0;
        // One coefficient in both ranges of the transport stage, so the rate
        // drops where the exponent changes at T = 3.
        const double e = (stage < 3.0) ? VAN_RIJN_LOW_STAGE_EXPONENT : 1.5;
        out.volume_transport_rate = VAN_RIJN_COEFFICIENT *
                                std::sqrt((in.sediment_density / rho - 1.0) * GRAVITY) *
                                vm_pow(D, 1.5) *
                                vm_pow(in.dimensionless_grain_size, VAN_RIJN_GRAIN_EXPONENT) *
                                vm_pow(stage, e);
        out.transport_direction = geometry.current_direction;
        return out;
    }
    // Wave-related form with the reduction alpha = 1 - (H/h)^0.5.
    const double K = vm_pow(in.dimensionless_grain_size, VAN_RIJN_GRAIN_EXPONENT) *
                     ((1.0 - vm_pow(in.wave_height / in.water_depth, 0.5)) * 0.25 * D);
    return integrate_over_wave_cycle(StepWeighting::van_rijn, K, 1.0, shear, window,
                                     geometry);
}

}  // namespace velmoran
