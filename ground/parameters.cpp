#include "ground/parameters.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include "mathlib/math.hpp"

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

// An override replaces a double parameter as it is and an integer one
// truncated toward zero.
void store_override(double& parameter, double value) { parameter = value; }
void store_override(std::int32_t& parameter, double value) {
    parameter = truncate_to_int32(value);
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
        t.class_settling_velocity[i - 1] = vm_pow(10.0, 0.2 * (i - 1)) * 1e-5;

    // Normal density of standard deviation 0.3 decades sampled at the class
    // spacing of 0.2 decades from -0.6 to 0.6, normalised to sum 1.
    const double a = 1.0 / (std::sqrt(4.0 * vm_acos(0.0)) * 0.3);
    double raw[RESUSPENSION_WEIGHT_MAX];
    double s = 0.0;
    for (int j = 1; j <= RESUSPENSION_WEIGHT_MAX; ++j) {
        const double x = (0.2 * j - 0.8) / 0.3;
        raw[j - 1] = vm_exp(-(x * x * 0.5)) * a * 0.2;
        s += raw[j - 1];
    }
    for (int j = 1; j <= RESUSPENSION_WEIGHT_MAX; ++j) t.resuspension_weights[j - 1] = raw[j - 1] / s;
    return t;
}

}  // namespace

void reset_model_defaults(CohesiveParameters& p) {
#define VELMORAN_PARAMETER_DEFAULT(name, type, default_value, unit, udunits, description) \
    p.name = default_value;
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_DEFAULT)
#undef VELMORAN_PARAMETER_DEFAULT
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
    // Element k + 2 (1-based) of IN2 is parameter k; -999 keeps the default.
#define VELMORAN_PARAMETER_OVERRIDE(name, type, default_value, unit, udunits, description) \
    if (const double v = IN2[1 + cohesive_parameter::name]; v != -999.0) store_override(p.name, v);
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_PARAMETER_OVERRIDE)
#undef VELMORAN_PARAMETER_OVERRIDE
}

}  // namespace velmoran
