// Parameter store: the cohesive (mud) parameters of one case. The physical
// constants (gravity, pi) are compile-time values of ground/constants.hpp.
#pragma once

#include <cstdint>
#include <type_traits>

namespace velmoran {

constexpr int CLASS_COUNT = 21;            // settling classes of CONC
constexpr int RESUSPENSION_WEIGHT_MAX = 7;  // entries of resuspension_weights

// The 29 tunable parameters of the mud algorithm, in IN2 order (parameter k,
// 0-based, sits at IN2 element k + 2): name, type, default, unit for reading
// ("-" for a pure number; an exponent parameter appears in the unit of the
// coefficient it goes with), UDUNITS-2 unit and meaning. A unit with a
// fractional or parameter exponent (Pa^-0.5, (m/s)/(kg/m^3)^MFLOC) has no
// UDUNITS-2 form: such a coefficient is "1" there, and its meaning says the
// SI unit. The struct, the defaults, the overrides, the layout of IN2 (with
// its metadata) and the enum cohesive_parameter:: are made from this list. A
// double parameter takes its override as it is, an integer one truncated
// toward zero (truncate_to_int32). Defaults are the doubles nearest to the
// decimals.
#define VELMORAN_COHESIVE_PARAMETERS(X) \
    X(CSULVA, double, 159.4, "-", "1", \
      "ULVA stress increment per unit stress and unit cover") \
    X(TMULVA, double, 0.001054, "Pa", "Pa", \
      "lower bed shear stress bound of the ULVA increment") \
    X(TRULVA, double, 0.0013, "Pa", "Pa", \
      "upper bed shear stress bound of the ULVA increment") \
    X(RKERO, double, 5.88, "Pa^-0.5", "1", \
      "erosion rate coefficient: E0*exp(RKERO*sqrt(excess stress)) in Pa^-0.5") \
    X(E0, double, 1.95e-5, "kg/(m^2 s)", "kg m-2 s-1", \
      "erosion rate at the critical stress") \
    X(CDISRUPT, double, 0.001, "m/(s Pa^0.5)", "1", \
      "floc disruption coefficient of resuspended mud in m/(s Pa^0.5)") \
    X(CLIM1, double, 0.1, "kg/m^3", "kg m-3", \
      "concentration above which flocs settle faster") \
    X(CLIM2, double, 2.0, "kg/m^3", "kg m-3", \
      "concentration above which settling is hindered") \
    X(KFLOC, double, 0.001, "(m/s)/(kg/m^3)^MFLOC", "1", \
      "floc settling coefficient: settling velocity KFLOC*C^MFLOC in m/s") \
    X(MFLOC, double, 1.0, "-", "1", \
      "floc settling exponent") \
    X(RHOCLAY, double, 2600.0, "kg/m^3", "kg m-3", \
      "density of the clay solids") \
    X(CTAUDEP, double, 10.0, "-", "1", \
      "factor of the critical stress for deposition") \
    X(PRS, double, 0.0, "-", "1", \
      "the deposition rate is multiplied by (1 - PRS)") \
    X(RHOMUD, double, 50.0, "kg/m^3", "kg m-3", \
      "dry density of fresh deposits") \
    X(DPROFA, double, 470.0, "kg/m^3", "kg m-3", \
      "equilibrium dry density of consolidation") \
    X(DPROFB, double, 150.0, "kg/m^3", "kg m-3", \
      "consolidation profile: DPROFB*exp(-DPROFC*s) below DPROFA") \
    X(DPROFC, double, 0.015, "m^2/kg", "m2 kg-1", \
      "consolidation profile: decay per dry mass above (s in kg/m^2)") \
    X(DPROFD, double, 0.0, "kg/m^3", "kg m-3", \
      "consolidation profile: DPROFD*exp(-DPROFE*s) below DPROFA") \
    X(DPROFE, double, 0.0, "m^2/kg", "m2 kg-1", \
      "consolidation profile: second decay per dry mass above") \
    X(CONSOA, double, 1e-5, "1/s", "s-1", \
      "consolidation rate") \
    X(TEROA, double, 6e-10, "Pa/(kg/m^3)^TEROB", "1", \
      "critical erosion stress coefficient: TEROA*rho^TEROB in Pa for rho in kg/m^3") \
    X(TEROB, double, 3.0, "-", "1", \
      "critical erosion stress exponent of the dry density") \
    X(TEROC, double, 3.47, "-", "1", \
      "critical erosion stress factor of the overburden: 1 + TEROC*(1 - exp(TEROD*s))") \
    X(TEROD, double, -1.915, "m^2/kg", "m2 kg-1", \
      "critical erosion stress decay per dry mass above") \
    X(CDRAGRED, double, -0.0893, "m^3/kg", "m3 kg-1", \
      "drag reduction per concentration of suspended mud") \
    X(Z0COH, double, 0.0002, "m", "m", \
      "roughness length of a mud bed") \
    X(FCWCOH, double, 0.0022, "-", "1", \
      "friction factor of a mud bed") \
    X(WSCLAY, std::int32_t, 5, "-", "1", \
      "lowest settling class on which resuspended mud is centred") \
    X(DOCOMPACT, std::int32_t, 0, "-", "1", \
      "nonzero: the bed consolidates after each mud step")

// The parameters, followed by the derived tables rebuilt at every reset.
struct CohesiveParameters {
#define VELMORAN_PARAMETER_FIELD(name, type, default_value, unit, udunits, description) type name;
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_FIELD)
#undef VELMORAN_PARAMETER_FIELD

    double class_settling_velocity[CLASS_COUNT];
    double resuspension_weights[RESUSPENSION_WEIGHT_MAX];
    std::int32_t resuspension_weight_count;
    std::int32_t resuspension_weight_centre;
};

// Entry k (0-based) of the list above.
namespace cohesive_parameter {
#define VELMORAN_PARAMETER_ENUM_ENTRY(name, type, default_value, unit, udunits, description) name,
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
    const char* unit;     // for reading, as the help shows it
    const char* udunits;  // UDUNITS-2
    const char* description;
};
inline constexpr CohesiveParameterEntry COHESIVE_PARAMETER_LIST[] = {
#define VELMORAN_PARAMETER_ENTRY(name, type, default_value, unit, udunits, description) \
    {#name, !std::is_floating_point_v<type>, default_value, unit, udunits, description},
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
