#include "ground/parameters.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmoran {

std::int32_t truncate_to_int32(double x) {
    if (std::isnan(x)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (x <= lo) return std::numeric_limits<std::int32_t>::min();
    if (x >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(x);  // in range: C++ truncates toward zero
}

namespace {

// Pointers to the 27 double parameters in IN2 order (the two integers follow).
double* double_parameter(CohesiveParameters& p, int k) {
    double* const fields[] = {&p.CSULVA, &p.TMULVA, &p.TRULVA, &p.RKERO,   &p.E0,     &p.CDISRUPT,
                              &p.CLIM1,  &p.CLIM2,  &p.KFLOC,  &p.MFLOC,   &p.RHOCLAY, &p.CTAUDEP,
                              &p.PRS,    &p.RHOMUD, &p.DPROFA, &p.DPROFB,  &p.DPROFC, &p.DPROFD,
                              &p.DPROFE, &p.CONSOA, &p.TEROA,  &p.TEROB,   &p.TEROC,  &p.TEROD,
                              &p.CDRAGRED, &p.Z0COH, &p.FCWCOH};
    return fields[k];
}

struct DerivedTables {
    double class_settling_velocity[CLASS_COUNT];
    double resuspension_weights[RESUSPENSION_WEIGHT_MAX];
};

DerivedTables build_derived_tables() {
    DerivedTables t;
    // Settling classes five to a decade from 1e-5 m/s: the power first, then
    // the product with 1e-5.
    for (int i = 1; i <= CLASS_COUNT; ++i)
        t.class_settling_velocity[i - 1] = std::pow(10.0, 0.2 * (i - 1)) * 1e-5;

    // Normal density of standard deviation 0.3 decades sampled at the class
    // spacing of 0.2 decades from -0.6 to 0.6, normalised to sum 1.
    const double a = 1.0 / (std::sqrt(4.0 * std::acos(0.0)) * 0.3);
    double raw[RESUSPENSION_WEIGHT_MAX];
    double s = 0.0;
    for (int j = 1; j <= RESUSPENSION_WEIGHT_MAX; ++j) {
        const double x = (0.2 * j - 0.8) / 0.3;
        raw[j - 1] = std::exp(-(x * x * 0.5)) * a * 0.2;
        s += raw[j - 1];
    }
    for (int j = 1; j <= RESUSPENSION_WEIGHT_MAX; ++j) t.resuspension_weights[j - 1] = raw[j - 1] / s;
    return t;
}

}  // namespace

void reset_model_defaults(CohesiveParameters& p) {
    p.CSULVA = 159.4;
    p.TMULVA = 0.001054;
    p.TRULVA = 0.0013;
    p.RKERO = 5.88;
    p.E0 = 1.95e-5;
    p.CDISRUPT = 0.001;
    p.CLIM1 = 0.1;
    p.CLIM2 = 2.0;
    p.KFLOC = 0.001;
    p.MFLOC = 1.0;
    p.RHOCLAY = 2600.0;
    p.CTAUDEP = 10.0;
    p.PRS = 0.0;
    p.RHOMUD = 50.0;
    p.DPROFA = 470.0;
    p.DPROFB = 150.0;
    p.DPROFC = 0.015;
    p.DPROFD = 0.0;
    p.DPROFE = 0.0;
    p.CONSOA = 1e-5;
    p.TEROA = 6e-10;
    p.TEROB = 3.0;
    p.TEROC = 3.47;
    p.TEROD = -1.915;
    p.CDRAGRED = -0.0893;
    p.Z0COH = 0.0002;
    p.FCWCOH = 0.0022;
    p.WSCLAY = 5;
    p.DOCOMPACT = 0;
    p.resuspension_weight_count = 7;
    p.resuspension_weight_centre = 4;

    // The derived tables depend on no overridable parameter: they are built
    // once per process and copied at every reset.
    static const DerivedTables tables = build_derived_tables();
    std::memcpy(p.class_settling_velocity, tables.class_settling_velocity,
                sizeof p.class_settling_velocity);
    std::memcpy(p.resuspension_weights, tables.resuspension_weights,
                sizeof p.resuspension_weights);
}

void apply_parameter_overrides(const double IN2[IN2_SIZE], CohesiveParameters& p) {
    if (IN2[0] == 0.0) return;  // a NaN enables the overrides
    for (int k = 2; k <= IN2_SIZE; ++k) {
        const double v = IN2[k - 1];
        if (v == -999.0) continue;
        if (k == 29)
            p.WSCLAY = truncate_to_int32(v);
        else if (k == 30)
            p.DOCOMPACT = truncate_to_int32(v);
        else
            *double_parameter(p, k - 2) = v;
    }
}

}  // namespace velmoran
