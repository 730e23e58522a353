#include "sediment/wave_cycle_timing.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// The steady current stress and the sinusoidal wave stress add as vectors:
// along the wave axis tau_w*cos(theta) + tau_c*cos(phi), across it
// tau_c*sin(phi). Its magnitude equals tau_t where cos(theta) is
// x1 = sqrt(Q) - m or x2 = -m - sqrt(Q).
struct Crossing {
    double m;
    double Q;
};

Crossing crossing_of(double tau_t, double tau_c, double tau_w, double phi) {
    Crossing c;
    c.m = vm_cos(phi) * tau_c / tau_w;
    // Squares as products: exact to the rounding of one multiplication.
    const double cross = vm_sin(phi) * tau_c;
    c.Q = (tau_t * tau_t - cross * cross) / (tau_w * tau_w);
    return c;
}

// Time of the cycle (s) at the phase angle (rad) of the wave period T.
double time_of(double angle, double T) { return angle * T / (2.0 * PI); }

// A current alone: a steady stress, without the ripple-crest amplification,
// above the thresholds all the time or never.
void time_current_alone(const BoundaryLayerState& b, double u_cr, double u_cs,
                        WaveCycleTiming& t) {
    const double u_c = b.skin_current_shear_velocity;
    if (u_c >= u_cs) {
        t.suspension_percentage = 100.0;
    } else if (u_cr <= u_c && u_c < u_cs) {
        t.bedload_only_percentage = 100.0;
    }
}

// Waves alone: the stress tau_w*|cos(theta)| crosses each threshold once in
// each quarter period.
void time_waves_alone(double amplified_wave, double tau_w, double tau_cr, double tau_cs,
                      double u_cr, double u_cs, double T, WaveCycleTiming& t) {
    double t_s = 0.0;
    if (amplified_wave > u_cs) {
        t_s = time_of(vm_acos(tau_cs / tau_w), T);
        t.suspension_stop_time = t_s;
        t.suspension_restart_time = 0.5 * T - t_s;
        t.suspension_percentage = t_s * 400.0 / T;
    }
    if (u_cs > u_cr && amplified_wave > u_cr) {
        const double t_b = time_of(vm_acos(tau_cr / tau_w), T);
        t.bedload_stop_time = t_b;
        t.bedload_restart_time = 0.5 * T - t_b;
        t.bedload_only_percentage = (t_b - t_s) * 400.0 / T;
    }
}

// Waves and a current, the threshold of suspension. Returns false when the
// stress stays above it all the time, and the bedload-only time is then 0.
bool time_suspension_with_current(double crest, double tau_c, double tau_w, double tau_cs,
                                  double u_cs, double phi, double T, WaveCycleTiming& t) {
    if (u_cs > crest) {
        t.suspension_percentage = 0.0;
        return true;
    }
    const Crossing c = crossing_of(tau_cs, tau_c, tau_w, phi);
    if (c.Q <= 0.0) {
        // The cross-wave part of the current stress alone exceeds the threshold.
        t.suspension_percentage = 100.0;
        t.bedload_only_percentage = 0.0;
        t.suspension_stop_time = 0.5 * T;
        return false;
    }
    const double x1 = std::sqrt(c.Q) - c.m;
    if (x1 >= 1.0) {
        t.suspension_percentage = 0.0;  // never above the threshold
    } else if (x1 <= -1.0) {
        t.suspension_percentage = 100.0;  // always above
        t.suspension_stop_time = 0.5 * T;
        t.bedload_only_percentage = 0.0;
        return false;
    } else {
        const double t1 = time_of(vm_acos(x1), T);
        t.suspension_stop_time = t1;
        const double x2 = -c.m - std::sqrt(c.Q);
        if (x2 <= -1.0) {
            // The reverse half stays below the threshold.
            t.suspension_percentage = t1 * 200.0 / T;
        } else {
            const double t2 = time_of(vm_acos(x2), T);
            t.suspension_restart_time = t2;
            t.suspension_percentage = ((t1 - t2) * 2.0 + T) / T * 100.0;
        }
    }
    return true;
}

// Waves and a current, the threshold of motion: the time above it less the
// time in suspension.
void time_bedload_with_current(double crest, double tau_c, double tau_w, double tau_cr,
                               double u_cr, double u_cs, double phi, double T,
                               WaveCycleTiming& t) {
    if (u_cr >= u_cs || u_cr > crest) return;
    const Crossing c = crossing_of(tau_cr, tau_c, tau_w, phi);
    if (c.Q <= 0.0) {
        t.bedload_stop_time = 0.5 * T;
        t.bedload_only_percentage = 100.0 - t.suspension_percentage;
        return;
    }
    const double x1 = std::sqrt(c.Q) - c.m;
    if (x1 >= 1.0) {
        t.bedload_only_percentage = 0.0;
        return;
    }
    if (x1 <= -1.0) {
        t.bedload_stop_time = 0.5 * T;
        t.bedload_only_percentage = 100.0 - t.suspension_percentage;
        return;
    }
    const double t1 = time_of(vm_acos(x1), T);
    t.bedload_stop_time = t1;
    const double x2 = -c.m - std::sqrt(c.Q);
    if (x2 <= -1.0) {
        t.bedload_only_percentage = t1 * 200.0 / T - t.suspension_percentage;
    } else {
        const double t2 = time_of(vm_acos(x2), T);
        t.bedload_restart_time = t2;
        t.bedload_only_percentage = ((t1 - t2) * 2.0 + T) / T * 100.0 - t.suspension_percentage;
    }
}

}  // namespace

WaveCycleTiming compute_wave_cycle_timing(const FlowRecords& in) {
    const BoundaryLayerState& b = in.boundary_layer.layer;
    WaveCycleTiming t{};
    t.crest_shear_velocity = b.crest_shear_velocity;

    const double rho = in.water.water_density;
    const double T = in.forcing.wave_period;
    const double u_cr = in.grain.critical_shear_velocity;
    const double u_cs = in.grain.suspension_shear_velocity;
    const double f_r = b.crest_amplification;

    if (!waves_act(in.waves.orbital_velocity)) {
        time_current_alone(b, u_cr, u_cs, t);
        return t;
    }

    const double crest = f_r * in.shear.skin_shear_velocity;
    t.crest_shear_velocity = crest;

    const double amplified_current = f_r * b.skin_current_shear_velocity;
    const double amplified_wave = f_r * b.skin_wave_shear_velocity;
    const double tau_c = rho * (amplified_current * amplified_current);
    const double tau_w = rho * (amplified_wave * amplified_wave);
    const double tau_cr = rho * (u_cr * u_cr);
    const double tau_cs = rho * (u_cs * u_cs);

    if (in.boundary_layer.current_at_boundary_layer_top == 0.0) {
        time_waves_alone(amplified_wave, tau_w, tau_cr, tau_cs, u_cr, u_cs, T, t);
        return t;
    }
    const double phi = b.effective_wave_current_angle;
    if (time_suspension_with_current(crest, tau_c, tau_w, tau_cs, u_cs, phi, T, t))
        time_bedload_with_current(crest, tau_c, tau_w, tau_cr, u_cr, u_cs, phi, T, t);
    return t;
}

}  // namespace velmoran
