// Parameter store: the cohesive (mud) parameters of one case. The physical
// constants (gravity, pi) are compile-time values of ground/constants.hpp.
#pragma once

#include <cstdint>

namespace velmoran {

constexpr int CLASS_COUNT = 21;            // settling classes of CONC
constexpr int RESUSPENSION_WEIGHT_MAX = 7;  // entries of resuspension_weights

// The 29 tunable parameters of the mud algorithm, in the order of their
// positions in IN2 (parameter p sits at IN2 element p + 1), followed by the
// derived tables rebuilt at every reset.
struct CohesiveParameters {
    double CSULVA;
    double TMULVA;
    double TRULVA;
    double RKERO;
    double E0;
    double CDISRUPT;
    double CLIM1;
    double CLIM2;
    double KFLOC;
    double MFLOC;
    double RHOCLAY;
    double CTAUDEP;
    double PRS;
    double RHOMUD;
    double DPROFA;
    double DPROFB;
    double DPROFC;
    double DPROFD;
    double DPROFE;
    double CONSOA;
    double TEROA;
    double TEROB;
    double TEROC;
    double TEROD;
    double CDRAGRED;
    double Z0COH;
    double FCWCOH;
    std::int32_t WSCLAY;
    std::int32_t DOCOMPACT;

    double class_settling_velocity[CLASS_COUNT];
    double resuspension_weights[RESUSPENSION_WEIGHT_MAX];
    std::int32_t resuspension_weight_count;
    std::int32_t resuspension_weight_centre;
};

constexpr int COHESIVE_PARAMETER_COUNT = 29;
constexpr int IN2_SIZE = 30;

// The 29 parameters in IN2 order (IN2 element k + 2 holds entry k) with
// their units ("-" for a pure number; an exponent parameter appears in the
// unit of the coefficient it goes with). The layout of IN2 and the enum
// cohesive_parameter:: are made from this one list.
#define VELMORAN_COHESIVE_PARAMETERS(X)                                                          \
    X(CSULVA, "-")                    /* stress increment per unit stress and unit cover */       \
    X(TMULVA, "Pa")                                                                              \
    X(TRULVA, "Pa")                                                                              \
    X(RKERO, "Pa^-0.5")               /* Er = E0*exp(RKERO*sqrt(tau - tc)) */                    \
    X(E0, "kg/(m^2 s)")                                                                          \
    X(CDISRUPT, "m/(s Pa^0.5)")       /* w >= CDISRUPT*tc/sqrt(tau) */                           \
    X(CLIM1, "kg/m^3")                                                                           \
    X(CLIM2, "kg/m^3")                                                                           \
    X(KFLOC, "(m/s)/(kg/m^3)^MFLOC")  /* w = KFLOC*C^MFLOC */                                    \
    X(MFLOC, "-")                                                                                \
    X(RHOCLAY, "kg/m^3")                                                                         \
    X(CTAUDEP, "-")                                                                              \
    X(PRS, "-")                                                                                  \
    X(RHOMUD, "kg/m^3")                                                                          \
    X(DPROFA, "kg/m^3")               /* DPROFA to DPROFE: s in kg/m^2 */                        \
    X(DPROFB, "kg/m^3")                                                                          \
    X(DPROFC, "m^2/kg")                                                                          \
    X(DPROFD, "kg/m^3")                                                                          \
    X(DPROFE, "m^2/kg")                                                                          \
    X(CONSOA, "1/s")                                                                             \
    X(TEROA, "Pa/(kg/m^3)^TEROB")     /* tc = TEROA*rho^TEROB*(1 + TEROC*(1 - exp(TEROD*s))) */  \
    X(TEROB, "-")                                                                                \
    X(TEROC, "-")                                                                                \
    X(TEROD, "m^2/kg")                                                                           \
    X(CDRAGRED, "m^3/kg")                                                                        \
    X(Z0COH, "m")                                                                                \
    X(FCWCOH, "-")                                                                               \
    X(WSCLAY, "-")                    /* a class number */                                       \
    X(DOCOMPACT, "-")                 /* a switch */

// Entry k (0-based) of the list above.
namespace cohesive_parameter {
#define VELMORAN_PARAMETER_ENUM_ENTRY(name, unit) name,
enum : int { VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_ENUM_ENTRY) count };
#undef VELMORAN_PARAMETER_ENUM_ENTRY
}  // namespace cohesive_parameter
static_assert(cohesive_parameter::count == COHESIVE_PARAMETER_COUNT &&
                  COHESIVE_PARAMETER_COUNT + 1 == IN2_SIZE,
              "IN2 holds the switch and one element per parameter");

// The one conversion of a double to a 32-bit integer used everywhere
// (IOPT1, WSCLAY, DOCOMPACT): truncation toward zero; NaN gives 0 and values
// beyond the 32-bit range saturate at its ends.
std::int32_t truncate_to_int32(double x);

void reset_model_defaults(CohesiveParameters& cohesive);
void apply_parameter_overrides(const double IN2[IN2_SIZE], CohesiveParameters& cohesive);

}  // namespace velmoran
