// Parameter store: physical constants and the cohesive (mud) parameters.
#pragma once

#include <cstdint>

namespace velmoran {

// Physical constants read by every computation.
struct PhysicalConstants {
    double gravity;  // 9.81 rounded to single precision
    double pi;       // 2*asin(1)
};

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

// Names of the 29 parameters in IN2 order (IN2 element k+2 is entry k).
extern const char* const COHESIVE_PARAMETER_NAMES[COHESIVE_PARAMETER_COUNT];
// Their units ("-" for a pure number); an exponent parameter appears in the
// unit of the coefficient it goes with.
extern const char* const COHESIVE_PARAMETER_UNITS[COHESIVE_PARAMETER_COUNT];

// The one conversion of a double to a 32-bit integer used everywhere
// (IOPT1, WSCLAY, DOCOMPACT): truncation toward zero; NaN gives 0 and values
// beyond the 32-bit range saturate at its ends.
std::int32_t truncate_to_int32(double x);

void reset_model_defaults(PhysicalConstants& constants, CohesiveParameters& cohesive);
void apply_parameter_overrides(const double IN2[IN2_SIZE], CohesiveParameters& cohesive);

}  // namespace velmoran
