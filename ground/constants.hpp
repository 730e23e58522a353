// Physical constants, thresholds and sizes shared by more than one file,
// with the predicates that apply the thresholds. One definition each.
// Coefficient sets of laws evaluated in two precisions are in
// ground/coefficient_sets.hpp.
#pragma once

#include <cstdint>
#include <numbers>

namespace velmoran {

// Precision policy. The model's constants come from tables and codes in
// single precision; the arithmetic is double throughout. A constant marked
// single precision is therefore the double value of a float literal,
// written single(0.4f): 0.4000000059604645, not 0.4; every single-precision
// value goes through single(). Constants whose laws are stated in double
// precision stay plain double literals. Results
// depend on these exact values through strict and inclusive comparisons, so
// neither kind may be rewritten as the other.
constexpr double single(float value) { return static_cast<double>(value); }

// Acceleration of gravity (m/s^2): 9.81 in single precision,
// 9.81000041961669921875, the value every law of the sand, wave and
// bedform code reads.
constexpr double GRAVITY = single(9.81f);
static_assert(GRAVITY == 9.81000041961669921875, "9.81 rounded to single precision");
// The floc settling law of the mud code is stated in double precision and
// reads gravity as the double 9.81 (m/s^2), like its coefficients
// (FLOC_SETTLING, ground/coefficient_sets.hpp).
constexpr double FLOC_SETTLING_GRAVITY = 9.81;

// pi (-), the double nearest to it: 2*asin(1) of the double library, to the
// bit (ground/tests/test_parameters.cpp checks the equality).
constexpr double PI = std::numbers::pi;

// von Karman constant (-).
constexpr double KAPPA = single(0.4f);

// Near-bed orbital velocity below which no wave acts (m/s).
constexpr double WAVE_PRESENCE_LIMIT = single(0.01f);

// Waves act on the boundary layer, the wave-cycle timing and the
// concentration profile from the limit on (inclusive); a NaN orbital
// velocity counts as waves.
inline bool waves_act(double orbital_velocity) {
    return !(orbital_velocity < WAVE_PRESENCE_LIMIT);
}

// The transport formulas count waves only strictly above the limit: an
// orbital velocity of exactly 0.01 m/s (single precision) or a NaN is a
// current alone there.
inline bool transport_waves_act(double orbital_velocity) {
    return orbital_velocity > WAVE_PRESENCE_LIMIT;
}

// Grain diameter at and below which the bed is mud (silt or clay on the
// Wentworth scale, 0.063 mm in single precision: 6.299999949987978e-05 m).
constexpr double MUD_LIMIT = single(6.3e-5f);
inline bool is_mud(double grain_diameter) { return grain_diameter <= MUD_LIMIT; }

// Grain diameter at and above which no ripple is predicted (0.5 mm, m). A
// NaN diameter is neither too coarse (the boundary layer then runs its
// ripple branches) nor fine enough (the combined-flow prediction keeps the
// given ripple): both tests are kept as comparisons in their own sense.
constexpr double RIPPLE_GRAIN_LIMIT = single(0.0005f);
inline bool too_coarse_for_ripples(double grain_diameter) {
    return grain_diameter >= RIPPLE_GRAIN_LIMIT;
}
inline bool fine_enough_for_ripples(double grain_diameter) {
    return grain_diameter < RIPPLE_GRAIN_LIMIT;
}

// Roughness of a ripple field, kb = 27.7*eta^2/lambda (Grant and Madsen
// 1982), here as a coefficient of eta*steepness or eta^2/lambda (-).
constexpr double RIPPLE_ROUGHNESS = single(27.7f);

// Thickness of the wave boundary layer, delta = 0.8*u*/omega (Grant and
// Madsen 1979) (-).
constexpr double WAVE_LAYER_FACTOR = single(0.8f);

// Nikuradse roughness per roughness length, kb = 30*z0 (-): the log law
// u = (u*/kappa)*ln(z/z0) written with the hydraulic roughness kb.
constexpr double ROUGHNESS_PER_LENGTH = 30.0;

// Ratio u*w/u*c of the wave to the current shear velocity from which waves
// dominate the ripples of a combined flow (Qo and Orvo 1998) (-). The
// ripple prediction counts 1.25 itself as wave dominated, the description
// counts it as wave-current ripples: each keeps its own comparison.
constexpr double WAVE_DOMINANCE_RATIO = 1.25;

// Square of 0.8, the ratio of the shear velocity to the settling velocity w
// at which a mud class is just held in suspension, 0.8*w: rho*(0.8*w)^2 is
// the stress that holds it (-). Written as 0.64, not 0.8*0.8
// (0.6400000000000001).
constexpr double SUSPENDING_SHEAR_RATIO_SQUARED = 0.64;

// Pass limits of the iterations that run until their tolerance is met. An
// iteration that ends at its limit, or on a measure that is not a number,
// has not converged and says so; its case then returns NaN for what it
// computed from it. The dispersion Newton, the current-ripple iteration and
// the friction-factor Newton converge quadratically or in a few passes (at
// most 10, 3 and 256 over a million random and hostile cases): 1000 bounds
// a loop that would not end, and cuts off no solvable case.
constexpr int MAX_ITERATION_PASSES = 1000;
// The Grant-Madsen C_mu iteration converges linearly, and slowly when the
// current's reference height lies just above the roughness length (about
// 96,000 passes at z/z0 = 1.02, about 150 ns a pass). 25,000 passes bound the
// three interactions of a case to about 10 ms; fewer than 3 in 100,000
// converging interactions need more and are reported as not converged.
constexpr int MAX_INTERACTION_PASSES = 25000;

constexpr int PROFILE_LEVELS = 12;    // levels of the concentration profile
constexpr int BED_ROWS = 20;          // row capacity of the bed-layer table
constexpr int BED_SIZE = BED_ROWS * 3;

}  // namespace velmoran
