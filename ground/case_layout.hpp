// Element layouts of the module's arguments (0-based positions here; the
// user counts from 1).
#pragma once

#include <cstdint>

#include "ground/constants.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

constexpr int IN1_SIZE = 17;
constexpr int OUT1_SIZE = 16;
constexpr int OUT2_SIZE = 26;
constexpr int OUT3_SIZE = 5;
constexpr int OUT4_SIZE = PROFILE_LEVELS * 3;
constexpr int TEXT_LINES = 7;
constexpr int TEXT_WIDTH = 80;

// What IOPT1 selects: one of the five sand-transport formulas, or the mud
// algorithm after the boundary layer (7) or under an imposed bed shear
// stress (10).
enum class CaseOption {
    engelund_hansen,
    einstein_brown,
    stream_power,
    yalin,
    van_rijn,
    mud_with_flow,
    mud_imposed_stress,
};

// IOPT1 truncated toward zero: 1 to 5 the formulas, 7 and 10 the mud
// algorithm; any other value runs formula 1.
CaseOption decode_case_option(double IOPT1);

inline bool is_cohesive(CaseOption option) {
    return option == CaseOption::mud_with_flow || option == CaseOption::mud_imposed_stress;
}

// Decoded IN1.
struct CaseInputs {
    CaseOption option;
    double water_depth;
    double current_speed;  // imposed_bed_shear_stress (Pa) for IOPT1 = 10
    double current_height;
    double current_direction;
    double wave_height;
    double wave_period;
    double wave_direction;
    double grain_diameter;
    double ripple_height;
    double ripple_length;
    double bed_slope;
    double sediment_density;
    double salinity;
    double water_temperature;
    double time_step;
    double ulva_cover;
};

CaseInputs decode_case_inputs(const double IN1[IN1_SIZE]);

// The numeric output records of one case.
struct CaseOutputs {
    double OUT1[OUT1_SIZE];
    double OUT2[OUT2_SIZE];
    double OUT3[OUT3_SIZE];
    double OUT4[OUT4_SIZE];  // 12 x 3, column by column
    // Work of the case: the passes of all its iterations. Feeds no output;
    // tests bound the work of a case with it.
    std::int64_t iteration_passes;
};

namespace out1 {
enum : int {
    orbital_velocity,
    friction_factor,
    current_at_boundary_layer_top,
    current_at_1m,
    skin_shear_velocity,
    total_shear_velocity,
    roughness_length,
    settling_velocity,
    ripple_height,
    ripple_length,
    depth_mean_concentration,
    suspended_transport_rate,
    suspended_transport_direction,
    mass_transport_rate,
    volume_transport_rate,
    transport_direction,
};
}

namespace out2 {
enum : int {
    orbital_excursion,
    wave_length,
    critical_shear_velocity,
    suspension_shear_velocity,
    upper_plane_bed_shear_velocity,
    apparent_roughness,
    effective_wave_current_angle,
    wave_current_angle,
    wave_boundary_layer_thickness,
    skin_current_shear_velocity,
    skin_wave_shear_velocity,
    crest_shear_velocity,
    transport_shear_velocity,
    total_current_shear_velocity,
    total_wave_shear_velocity,
    crest_amplification,
    bedload_stop_time,
    bedload_restart_time,
    suspension_stop_time,
    suspension_restart_time,
    bedload_only_percentage,
    suspension_percentage,
    reference_concentration,
    skin_bed_shear_stress,
    water_density,
    dynamic_viscosity,
};
}

namespace out3 {
enum : int {
    bed_shear_stress,
    ulva_stress_increment,
    net_bed_lowering,
    net_erosion_rate,
    final_total_concentration,
};
}

// Names of the elements, in order, as the user reads them, and their units
// ("-" for a pure number; IN1 element 3 is a stress in Pa for IOPT1 = 10).
extern const char* const IN1_NAMES[IN1_SIZE];
extern const char* const IN1_UNITS[IN1_SIZE];
extern const char* const OUT1_NAMES[OUT1_SIZE];
extern const char* const OUT1_UNITS[OUT1_SIZE];
extern const char* const OUT2_NAMES[OUT2_SIZE];
extern const char* const OUT2_UNITS[OUT2_SIZE];
extern const char* const OUT3_NAMES[OUT3_SIZE];
extern const char* const OUT3_UNITS[OUT3_SIZE];
extern const char* const OUT4_COLUMN_NAMES[3];
extern const char* const OUT4_COLUMN_UNITS[3];
// CONC (and OUT6): one quantity for each settling class.
extern const char* const CONC_NAME;
extern const char* const CONC_UNIT;
// BEDCHA (and OUT7): the three columns of a layer top.
extern const char* const BEDCHA_COLUMN_NAMES[3];
extern const char* const BEDCHA_COLUMN_UNITS[3];
// IN2 element 1, which switches the overrides of the cohesive parameters on.
extern const char* const IN2_SWITCH_NAME;
// OUT5: the lines of the bedform description.
extern const char* const TEXT_NAME;

}  // namespace velmoran
