#include "sediment/wave_cycle_integration.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Running state of the step loop: the effective shear velocity keeps its value
// from one step to the next when no bed regime applies.
struct StepContext {
    StepWeighting weighting;
    double coefficient;
    double exponent;
    double rho;
    double tau_cr;
    double tau_c_along;    // cos(phi)*tau_c
    double y;              // sin(phi)*tau_c, the cross-wave stress
    double y_squared;
    double half_tau_w;     // 0.5*tau_w
    double crest_squared;  // f_r^2
    double breakoff_weight;
    BedRegimeShear regimes;
    double effective_shear_velocity;
};

// Step transport between the phases a0 and a1 (rad), given as cos(a0) and
// cos(a1): its magnitude q and the direction theta of the stress vector.
void step_transport(StepContext& c, double cos_a0, double cos_a1, double dt, double& q,
                    double& theta) {
    // Wave stress averaged between the ends of the step, plus the current.
    const double x = c.half_tau_w * (cos_a0 + cos_a1) + c.tau_c_along;
    const double tau = std::sqrt(x * x + c.y_squared);
    const double tau_r = c.crest_squared * tau;

    bool regime_applies = false;
    const double v = bed_regime_stress(c.regimes, tau, tau_r, c.tau_cr, c.breakoff_weight,
                                       regime_applies);
    // The effective shear velocity of the regime; without one it keeps its
    // value of the previous step.
    double& u_e = c.effective_shear_velocity;
    if (regime_applies) u_e = std::sqrt(v / c.rho);

    double excess = v / c.tau_cr - 1.0;
    if (excess < 0.0) excess = 0.0;

    double factor = 1.0;
    double power = c.exponent;
    if (c.weighting == StepWeighting::yalin) {
        const double a = c.exponent;
        factor = std::fabs(excess - vm_log(a * excess + 1.0) / a);
        power = 1.0;
    } else if (c.weighting == StepWeighting::van_rijn) {
        factor = vm_pow(excess, 1.5);
    }
    q = factor * (c.coefficient * dt) * vm_pow(u_e, power);
    theta = vm_atan2(c.y, x);
}

}  // namespace

double bed_regime_stress(const BedRegimeShear& s, double tau, double tau_r, double tau_cr,
                         double breakoff_weight, bool& regime_applies) {
    double v = tau;
    regime_applies = false;
    if (s.critical_shear_velocity > s.skin_shear_velocity) {
        v = (tau_r + tau_cr) / 2.0;
        regime_applies = true;
    }
    if (s.critical_shear_velocity <= s.transport_shear_velocity &&
        s.transport_shear_velocity < s.breakoff_shear_velocity) {
        // Ripples: the crest stress and the threshold share the bed.
        v = (tau_r + tau_cr) / 2.0;
        regime_applies = true;
    }
    if (s.breakoff_shear_velocity <= s.transport_shear_velocity &&
        s.transport_shear_velocity < s.upper_plane_bed_shear_velocity) {
        // Break-off: weighted between the ripple and the flat-bed stress.
        const double w = breakoff_weight;
        v = (tau_r + v + w * tau_cr) / (w + 2.0);
        regime_applies = true;
    }
    if (s.transport_shear_velocity >= s.upper_plane_bed_shear_velocity) regime_applies = true;
    return v;
}

WaveCycleWindow build_wave_cycle_window(const WaveCycleTiming& t, double T) {
    double first = 0.0, second = 0.0, start = 0.0;
    if (t.bedload_stop_time == 0.5 * T || t.suspension_stop_time == 0.5 * T) {
        // Above a threshold all the time: two quarter periods.
        first = 0.25 * T;
        second = 0.25 * T;
        start = 0.25 * T;
    } else if (t.bedload_stop_time > 0.0 && t.bedload_restart_time > 0.0) {
        first = t.bedload_stop_time;
        second = 0.5 * T - t.bedload_restart_time;
        start = t.bedload_restart_time;
    } else {
        first = t.bedload_stop_time;
    }
    WaveCycleWindow w{};
    w.first_interval_steps = (first >= 10.0) ? 20 : 10;
    w.second_interval_steps = (second >= 10.0) ? 20 : 10;
    w.second_interval_duration = second;
    w.first_interval_step = first / w.first_interval_steps;
    w.second_interval_step = second / w.second_interval_steps;
    w.second_interval_start = start;
    return w;
}

namespace {

StepContext make_step_context(StepWeighting weighting, double coefficient, double exponent,
                              const WaveCycleShear& shear) {
    const double rho = shear.water_density;
    const double phi = shear.effective_wave_current_angle;
    StepContext c{};
    c.weighting = weighting;
    c.coefficient = coefficient;
    c.exponent = exponent;
    c.rho = rho;
    c.tau_cr = rho * (shear.critical_shear_velocity * shear.critical_shear_velocity);
    // Skin stresses without the crest amplification.
    const double tau_c =
        rho * (shear.skin_current_shear_velocity * shear.skin_current_shear_velocity);
    const double tau_w = rho * (shear.skin_wave_shear_velocity * shear.skin_wave_shear_velocity);
    c.y = vm_sin(phi) * tau_c;
    c.y_squared = c.y * c.y;
    c.tau_c_along = vm_cos(phi) * tau_c;
    c.half_tau_w = 0.5 * tau_w;
    c.crest_squared = shear.crest_amplification * shear.crest_amplification;
    c.breakoff_weight =
        (shear.upper_plane_bed_shear_velocity - shear.transport_shear_velocity) /
        (shear.upper_plane_bed_shear_velocity - shear.breakoff_shear_velocity);
    c.regimes.skin_shear_velocity = shear.skin_shear_velocity;
    c.regimes.transport_shear_velocity = shear.transport_shear_velocity;
    c.regimes.critical_shear_velocity = shear.critical_shear_velocity;
    c.regimes.breakoff_shear_velocity = shear.breakoff_shear_velocity;
    c.regimes.upper_plane_bed_shear_velocity = shear.upper_plane_bed_shear_velocity;
    c.effective_shear_velocity = shear.skin_shear_velocity;
    return c;
}

// Around time 0, the crossing of the forward crest: N1 steps from the crest,
// doubled for the mirror half of the crossing.
void sum_forward_crest(StepContext& c, double omega, const WaveCycleWindow& window, double& sx,
                       double& sy) {
    sx = 0.0;
    sy = 0.0;
    // The end phase of one step is the start phase of the next, to the bit,
    // so each cosine is taken once; the first step starts at the crest.
    const double dt1 = window.first_interval_step;
    double cos_start = 1.0;
    for (std::int32_t i = 0; i < window.first_interval_steps; ++i) {
        double q = 0.0, theta = 0.0;
        const double cos_end = vm_cos(omega * (i + 1) * dt1);
        step_transport(c, cos_start, cos_end, dt1, q, theta);
        cos_start = cos_end;
        sx += vm_cos(theta) * q;
        sy += vm_sin(theta) * q;
    }
    sx *= 2.0;
    sy *= 2.0;
}

// Around the reverse crest at T/2: N2 steps from t2, each counted along the
// side of the current it points to, doubled for the mirror half.
void sum_reverse_crest(StepContext& c, double omega, const WaveCycleWindow& window, double& sx,
                       double& sy) {
    sx = 0.0;
    sy = 0.0;
    if (window.second_interval_duration == 0.0) return;
    const double t2 = window.second_interval_start;
    const double dt2 = window.second_interval_step;
    double cos_start = vm_cos(omega * t2);
    for (std::int32_t j = 0; j < window.second_interval_steps; ++j) {
        double q = 0.0, theta = 0.0;
        const double cos_end = vm_cos(omega * (t2 + (j + 1) * dt2));
        step_transport(c, cos_start, cos_end, dt2, q, theta);
        cos_start = cos_end;
        if (theta >= 0.0) {
            sx += vm_cos(theta) * q;
            sy += vm_sin(theta) * q;
        }
        if (theta < 0.0) {
            sx -= vm_cos(theta) * q;
            sy -= vm_sin(theta) * q;
        }
    }
    sx *= 2.0;
    sy *= 2.0;
}

// Direction (degrees, 0 to 360) of the net transport (qx along the wave
// travel, qy to the side of the current), from the angle between the current
// and the transport.
double net_transport_direction(double qx, double qy, const WaveCycleShear& shear,
                               const WaveCycleGeometry& geometry) {
    const double cd = geometry.current_direction;
    const double wd = geometry.wave_direction;
    double direction = 0.0;
    if (!(qx == 0.0 && qy == 0.0)) {
        const double alpha = vm_atan2(qy, qx);
        // Angle between the current and the net transport, in degrees.
        double L = std::fabs((geometry.wave_current_angle - alpha) * 180.0 / PI);
        if (cd - wd < 0.0) L = -L;
        const double P = std::fabs(cd - wd);
        if (P <= 90.0) {
            direction = cd - L;
        } else if (P <= 180.0) {
            direction = cd + L;
        } else if (P <= 270.0) {
            direction = cd - L;
        } else if (P <= 360.0) {
            direction = cd + L;
        }
        if (direction < 0.0) direction += 360.0;
        if (direction >= 360.0) direction -= 360.0;
    }
    // Waves without a current: the net transport lies along the waves.
    if (shear.skin_current_shear_velocity == 0.0) direction = wd;
    return direction;
}

}  // namespace

VolumeTransport integrate_over_wave_cycle(StepWeighting weighting, double coefficient,
                                          double exponent, const WaveCycleShear& shear,
                                          const WaveCycleWindow& window,
                                          const WaveCycleGeometry& geometry) {
    StepContext c = make_step_context(weighting, coefficient, exponent, shear);
    const double omega = shear.radian_frequency;
    double sx1, sy1, sx2, sy2;
    sum_forward_crest(c, omega, window, sx1, sy1);
    sum_reverse_crest(c, omega, window, sx2, sy2);

    const double T = geometry.wave_period;
    const double qx = (sx1 + sx2) / T;
    const double qy = (sy1 + sy2) / T;
    VolumeTransport result{};
    result.volume_transport_rate = std::sqrt(qy * qy + qx * qx);
    result.transport_direction = net_transport_direction(qx, qy, shear, geometry);
    return result;
}

}  // namespace velmoran
