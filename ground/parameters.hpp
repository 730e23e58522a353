// Parameter store: the cohesive (mud) parameters of one case. The physical
// constants (gravity, pi) are compile-time values of ground/constants.hpp.
#pragma once

#include <cstdint>
#include <type_traits>

namespace velmoran {

constexpr int CLASS_COUNT = 21;            // settling classes of CONC
constexpr int RESUSPENSION_WEIGHT_MAX = 7;  // entries of resuspension_weights

// The 29 tunable parameters of the mud algorithm, in IN2 order (parameter k,
// 0-based, sits at IN2 element k + 2): name, type, default, unit ("-" for a
// pure number; an exponent parameter appears in the unit of the coefficient
// it goes with) and meaning. The struct, the defaults, the overrides, the
// layout of IN2 and the enum cohesive_parameter:: are made from this list.
// A double parameter takes its override as it is, an integer one truncated
// toward zero (truncate_to_int32). Defaults are the doubles nearest to the
// decimals.
#define VELMORAN_COHESIVE_PARAMETERS(X)                                                          \
    X(CSULVA, double, 159.4, "-", "ULVA stress increment per unit stress and unit cover")        \
    X(TMULVA, double, 0.001054, "Pa", "ULVA increment, lower stress bound")                      \
    X(TRULVA, double, 0.0013, "Pa", "ULVA increment, upper stress bound")                        \
    X(RKERO, double, 5.88, "Pa^-0.5", "erosion rate E0*exp(RKERO*sqrt(tau - tc))")               \
    X(E0, double, 1.95e-5, "kg/(m^2 s)", "erosion rate at the critical stress")                  \
    X(CDISRUPT, double, 0.001, "m/(s Pa^0.5)",                                                   \
      "floc disruption: a class settling at or above CDISRUPT*tc/sqrt(tau) breaks up")           \
    X(CLIM1, double, 0.1, "kg/m^3", "concentration above which flocs settle faster")             \
    X(CLIM2, double, 2.0, "kg/m^3", "concentration above which settling is hindered")            \
    X(KFLOC, double, 0.001, "(m/s)/(kg/m^3)^MFLOC", "floc settling velocity KFLOC*C^MFLOC")      \
    X(MFLOC, double, 1.0, "-", "floc settling exponent")                                         \
    X(RHOCLAY, double, 2600.0, "kg/m^3", "density of the clay solids")                          \
    X(CTAUDEP, double, 10.0, "-", "factor of the critical stress for deposition")                \
    X(PRS, double, 0.0, "-", "deposition rate is multiplied by (1 - PRS)")                       \
    X(RHOMUD, double, 50.0, "kg/m^3", "dry density of fresh deposits")                          \
    X(DPROFA, double, 470.0, "kg/m^3",                                                           \
      "equilibrium density DPROFA - DPROFB*exp(-DPROFC*s) - DPROFD*exp(-DPROFE*s), s in kg/m^2") \
    X(DPROFB, double, 150.0, "kg/m^3", "equilibrium density of consolidation (see DPROFA)")      \
    X(DPROFC, double, 0.015, "m^2/kg", "equilibrium density of consolidation (see DPROFA)")      \
    X(DPROFD, double, 0.0, "kg/m^3", "equilibrium density of consolidation (see DPROFA)")        \
    X(DPROFE, double, 0.0, "m^2/kg", "equilibrium density of consolidation (see DPROFA)")        \
    X(CONSOA, double, 1e-5, "1/s", "consolidation rate")                                         \
    X(TEROA, double, 6e-10, "Pa/(kg/m^3)^TEROB",                                                 \
      "critical erosion stress TEROA*rho^TEROB*(1 + TEROC*(1 - exp(TEROD*s)))")                  \
    X(TEROB, double, 3.0, "-", "critical erosion stress (see TEROA)")                            \
    X(TEROC, double, 3.47, "-", "critical erosion stress (see TEROA)")                           \
    X(TEROD, double, -1.915, "m^2/kg", "critical erosion stress (see TEROA)")                    \
    X(CDRAGRED, double, -0.0893, "m^3/kg", "drag reduction by suspended mud")                    \
    X(Z0COH, double, 0.0002, "m", "roughness length of a mud bed")                               \
    X(FCWCOH, double, 0.0022, "-", "friction factor of a mud bed")                               \
    X(WSCLAY, std::int32_t, 5, "-", "lowest class on which resuspended mud is centred")          \
    X(DOCOMPACT, std::int32_t, 0, "-", "nonzero: the bed consolidates after each mud step")

// The parameters, followed by the derived tables rebuilt at every reset.
struct CohesiveParameters {
#define VELMORAN_PARAMETER_FIELD(name, type, default_value, unit, description) type name;
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_FIELD)
#undef VELMORAN_PARAMETER_FIELD

    double class_settling_velocity[CLASS_COUNT];
    double resuspension_weights[RESUSPENSION_WEIGHT_MAX];
    std::int32_t resuspension_weight_count;
    std::int32_t resuspension_weight_centre;
};

// Entry k (0-based) of the list above.
namespace cohesive_parameter {
#define VELMORAN_PARAMETER_ENUM_ENTRY(name, type, default_value, unit, description) name,
enum : int { VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_ENUM_ENTRY) count };
#undef VELMORAN_PARAMETER_ENUM_ENTRY
}  // namespace cohesive_parameter

constexpr int COHESIVE_PARAMETER_COUNT = cohesive_parameter::count;
constexpr int IN2_SIZE = COHESIVE_PARAMETER_COUNT + 1;  // the switch, then one per parameter
static_assert(COHESIVE_PARAMETER_COUNT == 29, "IN2 is 1 x 30");

// The list as data, for the help, the front ends and the tests.
struct CohesiveParameterEntry {
    const char* name;
    bool integer;  // an integer parameter: overrides are truncated toward zero
    double default_value;
    const char* unit;
    const char* description;
};
inline constexpr CohesiveParameterEntry COHESIVE_PARAMETER_LIST[] = {
#define VELMORAN_PARAMETER_ENTRY(name, type, default_value, unit, description) \
    {#name, !std::is_floating_point_v<type>, default_value, unit, description},
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_ENTRY)
#undef VELMORAN_PARAMETER_ENTRY
};

// The one conversion of a double to a 32-bit integer used everywhere
// (IOPT1, WSCLAY, DOCOMPACT): truncation toward zero; NaN gives 0 and values
// beyond the 32-bit range saturate at its ends.
std::int32_t truncate_to_int32(double x);

void reset_model_defaults(CohesiveParameters& cohesive);
void apply_parameter_overrides(const double IN2[IN2_SIZE], CohesiveParameters& cohesive);

}  // namespace velmoran
