// The state of one case: the parameter store and the records that the
// computations of a case write and read later in the same case. The driver
// owns one instance per case (per worker thread for a matrix IN1) and passes
// it by reference; nothing in it is read across cases.
#pragma once

#include <cstdint>

#include "ground/parameters.hpp"

namespace velmoran {

constexpr int PROFILE_LEVELS = 12;

// Pass limit of every iteration that the model runs "until converged": far
// above what any physical case needs (a few to a few tens of passes), so that
// a NaN or a non-converging input ends with the values it has instead of
// hanging the caller's session.
constexpr int MAX_ITERATION_PASSES = 1000;
constexpr int BED_ROWS = 20;          // row capacity of the bed-layer table
constexpr int BED_SIZE = BED_ROWS * 3;

// Near-bed wave motion (linear wave theory).
struct WaveKinematics {
    double orbital_excursion;  // A_b (m)
    double wave_length;        // L (m)
};

// Bottom boundary layer; fields 1 to 11 are OUT2 elements 6 to 16.
struct BoundaryLayerState {
    double apparent_roughness;             // z0c (m)
    double effective_wave_current_angle;   // rad
    double wave_current_angle;             // rad, 0 to pi/2
    double wave_boundary_layer_thickness;  // delta (m)
    double skin_current_shear_velocity;    // m/s
    double skin_wave_shear_velocity;       // m/s
    double crest_shear_velocity;           // m/s
    double transport_shear_velocity;       // m/s
    double total_current_shear_velocity;   // m/s
    double total_wave_shear_velocity;      // m/s
    double crest_amplification;            // -
    double bed_roughness;                  // kb (m)
    double breakoff_shear_velocity;        // u*bf (m/s)
};

// Instants of the wave cycle at which the thresholds are crossed; OUT2 17 to 22.
struct WaveCycleTiming {
    double bedload_stop_time;        // s
    double bedload_restart_time;     // s
    double suspension_stop_time;     // s
    double suspension_restart_time;  // s
    double bedload_only_percentage;  // percent
    double suspension_percentage;    // percent
};

// Twelve-level profile of current speed and suspended-sand concentration.
struct ConcentrationProfile {
    double profile_heights[PROFILE_LEVELS];         // m
    double profile_concentrations[PROFILE_LEVELS];  // kg/m^3
    double profile_velocities[PROFILE_LEVELS];      // m/s
    double reference_concentration;                 // C0 (kg/m^3)
    double skin_bed_shear_stress;                   // Pa
};

struct ModelState {
    PhysicalConstants constants;
    CohesiveParameters cohesive;
    WaveKinematics wave_kinematics;
    BoundaryLayerState boundary_layer;
    WaveCycleTiming wave_cycle_timing;
    ConcentrationProfile concentration_profile;
    double bed_shear_stress;  // final stress of the cohesive step (Pa), OUT3(1)
    // Work counter: every pass of every iteration of the case adds 1. It
    // feeds no result; tests use it to bound the work of a case.
    std::int64_t iteration_passes;
};

}  // namespace velmoran
