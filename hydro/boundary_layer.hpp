// Bottom boundary layer under a current, waves or both, over mud or sand.
#pragma once

#include <cstdint>

#include "ground/case_layout.hpp"
#include "ground/grain.hpp"
#include "ground/parameters.hpp"
#include "ground/seawater.hpp"
#include "hydro/wave_kinematics.hpp"

namespace velmoran {

// The boundary layer's quantities beyond its main results; fields 1 to 11
// are OUT2 elements 6 to 16.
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

struct BoundaryLayerResults {
    double roughness_length;               // z0 = kb/30 (m)
    double friction_factor;                // f, fw or fcw (-)
    // Combined: at the top of the wave boundary layer; current alone: at
    // 1 m; waves alone: 0 (m/s).
    double current_at_boundary_layer_top;
    double current_at_1m;                  // U100 (m/s), 0 under waves alone
    double skin_shear_velocity;            // u*cw' (m/s), 0 unless combined
    double total_shear_velocity;           // u*cw (m/s), 0 unless combined on sand
    double ripple_height;                  // eta (m), predicted, or the given one
    double ripple_length;                  // lambda (m)
    BoundaryLayerState layer;
    std::int64_t iteration_passes;
    // Every iteration met its tolerance. When false the flow results and the
    // layer are not a solution.
    bool converged;
    // The ripple was not predicted from an unconverged flow: true when
    // converged, and for the given ripple of coarse sand and mud, which the
    // flow does not reshape.
    bool ripple_converged;
    // A published wave-ripple predictor (CaseInputs::ripple_predictor) gave
    // the ripple, and outside its stated range.
    bool ripple_predictor_applied;
    bool ripple_predictor_outside_range;
};

// The combined skin and total shear velocities that act on the bed (m/s):
// the boundary layer's, where a value that came back exactly 0 takes the
// larger of its current and wave components; for IOPT1 = 10 the skin value
// is the imposed stress as a shear velocity, sqrt(tau/rho).
struct BedShearVelocities {
    double skin_shear_velocity;   // u*cw' (m/s)
    double total_shear_velocity;  // u*cw (m/s)
};

// The records of one case that the steps after the boundary layer read,
// each built once per case and read here by reference.
struct FlowRecords {
    const CaseInputs& forcing;  // depth, current, waves, directions, grain, slope
    const SeaWater& water;
    const SedimentProperties& grain;
    const WaveKinematics& waves;
    const BoundaryLayerResults& boundary_layer;
    const BedShearVelocities& shear;
};

// A current alone, waves alone or both, over mud or sand. The forcing gives
// the current (speed at its height, direction), the wave period and
// direction, the grain diameter and density and the given ripple (height 0:
// none); the water its kinematic viscosity; the grain its thresholds of
// motion and upper plane bed; the wave kinematics the orbital velocity and
// excursion.
BoundaryLayerResults compute_boundary_layer(const CohesiveParameters& cohesive,
                                            const CaseInputs& forcing, const SeaWater& water,
                                            const SedimentProperties& grain,
                                            const WaveKinematics& waves);

// Log law U(z) = (u*c/kappa)*ln(30*z/kb) through the current speed at its
// height: gives the speed at 1 m (written to both speed results) and u*c.
// A roughness of 0 is replaced by 2.5*D and written back.
void compute_current_log_profile(double current_speed,                    // U_z (m/s)
                                 double current_height,                   // z (m)
                                 double grain_diameter,                   // D (m)
                                 double& bed_roughness,                   // in/out: kb (m)
                                 double& current_at_boundary_layer_top,   // out: U100 (m/s)
                                 double& current_at_1m,                   // out: U100 (m/s)
                                 double& current_shear_velocity);         // out: u*c (m/s)

// Wave friction factor fw = exp(5.213*(kb/A_b)^0.194 - 5.977) of Swart
// (1974), capped at 0.28.
void compute_wave_friction_factor(double orbital_excursion,  // A_b (m)
                                  double bed_roughness,      // kb (m)
                                  double& friction_factor);  // out: fw (-)

// Acute angle between the wave and current directions (degrees in, radians
// out, 0 to pi/2); opposing flows count as aligned.
double acute_wave_current_angle(double current_direction,  // degrees
                                double wave_direction);    // degrees

}  // namespace velmoran
