// Transport summed over the wave cycle: at each step the vector bed stress of
// the waves plus the current gives an effective shear velocity by bed regime
// (ripples, ripple break-off, upper plane bed), a transport formula turns it
// into a step transport, and the transport vector is averaged over the period.
#pragma once

#include <cstdint>

#include "ground/parameters.hpp"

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

// Boundary-layer quantities and thresholds that set the stress of each step.
struct WaveCycleShear {
    double water_density;
    double skin_current_shear_velocity;   // u*c'
    double skin_wave_shear_velocity;      // u*w'
    double skin_shear_velocity;           // u*cw'
    double transport_shear_velocity;      // u*cwb
    double effective_wave_current_angle;  // phi (rad)
    double critical_shear_velocity;       // u*cr
    double breakoff_shear_velocity;       // u*bf
    double upper_plane_bed_shear_velocity;  // u*up
    double crest_amplification;           // f_r
    double radian_frequency;              // omega (rad/s)
};

// The period and the angles that place the net transport.
struct WaveCycleGeometry {
    double wave_period;         // T (s)
    double wave_current_angle;  // phi_d (rad)
    double current_direction;   // degrees
    double wave_direction;      // degrees
};

// Each step carries F*(K*dt)*u_e^p; F is 1 except for the Yalin formula
// (IOPT1 = 4: F = |S - ln(a*S + 1)/a| with a = exponent, u_e to the power 1)
// and van Rijn's (IOPT1 = 5: F = S^1.5). Writes the volume rate before the
// slope correction and its direction in degrees.
void integrate_over_wave_cycle(const PhysicalConstants& constants, std::int32_t IOPT1,
                               double coefficient, double exponent,
                               const WaveCycleShear& shear, const WaveCycleWindow& window,
                               const WaveCycleGeometry& geometry,
                               double& volume_transport_rate, double& transport_direction);

}  // namespace velmoran
