// Transport summed over the wave cycle: at each step the vector bed stress of
// the waves plus the current gives an effective shear velocity by bed regime
// (ripples, ripple break-off, upper plane bed), a transport formula turns it
// into a step transport, and the transport vector is averaged over the period.
#pragma once

#include <cstdint>

#include "sediment/wave_cycle_timing.hpp"

namespace velmoran {

// The parts of the wave cycle over which the integration sums: from time 0
// (the wave-stress maximum) N1 steps of dt1, and from t2 N2 steps of dt2; the
// second interval is skipped when its duration is 0.
struct WaveCycleWindow {
    std::int32_t first_interval_steps;   // N1
    std::int32_t second_interval_steps;  // N2
    double second_interval_duration;     // D2 (s)
    double first_interval_step;          // dt1 (s)
    double second_interval_step;         // dt2 (s)
    double second_interval_start;        // t2 (s)
};

// The window of a wave case: the part of the cycle above the threshold of
// motion, from the crossing times of the wave-cycle timing; steps of at most
// 1/10 or 1/20 of each interval.
WaveCycleWindow build_wave_cycle_window(const WaveCycleTiming& timing,
                                        double wave_period);  // T (s)

// Boundary-layer quantities and thresholds that set the stress of each step.
struct WaveCycleShear {
    double water_density;                   // rho (kg/m^3)
    double skin_current_shear_velocity;     // u*c' (m/s)
    double skin_wave_shear_velocity;        // u*w' (m/s)
    double skin_shear_velocity;             // u*cw' (m/s)
    double transport_shear_velocity;        // u*cwb (m/s)
    double effective_wave_current_angle;    // phi (rad)
    double critical_shear_velocity;         // u*cr (m/s)
    double breakoff_shear_velocity;         // u*bf (m/s)
    double upper_plane_bed_shear_velocity;  // u*up (m/s)
    double crest_amplification;             // f_r (-)
    double radian_frequency;              // omega (rad/s)
};

// The period and the angles that place the net transport.
struct WaveCycleGeometry {
    double wave_period;         // T (s)
    double wave_current_angle;  // phi_d (rad)
    double current_direction;   // degrees
    double wave_direction;      // degrees
};

// The bed stress of the combined-flow bed regimes (Pa): from the skin
// stress tau, the ripple-crest stress tau_r and the critical stress tau_cr,
// under ripples (the crest stress and the threshold share the bed), ripple
// break-off (weighted between the ripple and the flat-bed stress by
// w = (u*up - u*cwb)/(u*up - u*bf)) or an upper plane bed. The regimes are
// judged on the transport shear velocity u*cwb, and a skin shear velocity
// below the threshold gives the ripple stress too. regime_applies tells
// whether any regime matched (else the stress is tau).
struct BedRegimeShear {
    double skin_shear_velocity;             // u*cw' (m/s)
    double transport_shear_velocity;        // u*cwb (m/s)
    double critical_shear_velocity;         // u*cr (m/s)
    double breakoff_shear_velocity;         // u*bf (m/s)
    double upper_plane_bed_shear_velocity;  // u*up (m/s)
};
double bed_regime_stress(const BedRegimeShear& s, double tau, double tau_r, double tau_cr,
                         double breakoff_weight,  // w (-)
                         bool& regime_applies);

// How a formula weights the step transport K*dt*u_e^p by the excess stress S.
enum class StepWeighting {
    none,      // F = 1 (Engelund-Hansen, Einstein-Brown)
    yalin,     // F = |S - ln(a*S + 1)/a| with a = exponent, u_e to the power 1
    van_rijn,  // F = S^1.5
};

struct VolumeTransport {
    double volume_transport_rate;  // m^2/s, before the slope correction
    double transport_direction;    // degrees
    // The transport efficiency e of the stream-power formula under waves
    // (work on the grains per unit stream power, -); 0 for every other path.
    double stream_power_efficiency;
};

// Each step carries F*(K*dt)*u_e^p.
VolumeTransport integrate_over_wave_cycle(StepWeighting weighting, double coefficient,
                                             double exponent, const WaveCycleShear& shear,
                                             const WaveCycleWindow& window,
                                             const WaveCycleGeometry& geometry);

}  // namespace velmoran
