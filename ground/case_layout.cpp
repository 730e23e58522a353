#include "ground/case_layout.hpp"

namespace velmoran {

const char* const IN1_NAMES[IN1_SIZE] = {
    "IOPT1",          "water_depth",      "current_speed",   "current_height", "current_direction",
    "wave_height",    "wave_period",      "wave_direction",  "grain_diameter", "ripple_height",
    "ripple_length",  "bed_slope",        "sediment_density", "salinity",      "water_temperature",
    "time_step",      "ulva_cover"};

const char* const IN1_UNITS[IN1_SIZE] = {
    "-", "m", "m/s", "m", "deg", "m", "s", "deg", "m", "m", "m", "deg", "kg/m^3", "ppt", "deg C", "s", "-"};

const char* const OUT1_NAMES[OUT1_SIZE] = {
    "orbital_velocity",      "friction_factor",          "current_at_boundary_layer_top",
    "current_at_1m",         "skin_shear_velocity",      "total_shear_velocity",
    "roughness_length",      "settling_velocity",        "ripple_height",
    "ripple_length",         "depth_mean_concentration", "suspended_transport_rate",
    "suspended_transport_direction", "mass_transport_rate", "volume_transport_rate",
    "transport_direction"};

const char* const OUT1_UNITS[OUT1_SIZE] = {
    "m/s", "-", "m/s", "m/s", "m/s", "m/s", "m", "m/s", "m", "m", "kg/m^3", "kg/(m s)", "deg", "kg/(m s)",
    "m^2/s", "deg"};

const char* const OUT2_NAMES[OUT2_SIZE] = {
    "orbital_excursion",          "wave_length",
    "critical_shear_velocity",    "suspension_shear_velocity",
    "upper_plane_bed_shear_velocity", "apparent_roughness",
    "effective_wave_current_angle", "wave_current_angle",
    "wave_boundary_layer_thickness", "skin_current_shear_velocity",
    "skin_wave_shear_velocity",   "crest_shear_velocity",
    "transport_shear_velocity",   "total_current_shear_velocity",
    "total_wave_shear_velocity",  "crest_amplification",
    "bedload_stop_time",          "bedload_restart_time",
    "suspension_stop_time",       "suspension_restart_time",
    "bedload_only_percentage",    "suspension_percentage",
    "reference_concentration",    "skin_bed_shear_stress",
    "water_density",              "dynamic_viscosity"};

const char* const OUT2_UNITS[OUT2_SIZE] = {
    "m",   "m",   "m/s", "m/s", "m/s", "m", "rad", "rad", "m",      "m/s", "m/s",    "m/s",      "m/s",
    "m/s", "m/s", "-",   "s",   "s",   "s", "s",   "%",   "%",      "kg/m^3", "Pa", "kg/m^3", "kg/(m s)"};

const char* const OUT3_NAMES[OUT3_SIZE] = {"bed_shear_stress", "ulva_stress_increment",
                                           "net_bed_lowering", "net_erosion_rate",
                                           "final_total_concentration"};

const char* const OUT3_UNITS[OUT3_SIZE] = {"Pa", "Pa", "m", "kg/(m^2 s)", "kg/m^3"};

const char* const OUT4_COLUMN_NAMES[3] = {"profile_heights", "profile_concentrations",
                                          "profile_velocities"};
const char* const OUT4_COLUMN_UNITS[3] = {"m", "kg/m^3", "m/s"};

const char* const CONC_NAME = "suspended_mud_concentration";
const char* const CONC_UNIT = "kg/m^3";
const char* const BEDCHA_COLUMN_NAMES[3] = {"layer_top_depth", "critical_erosion_stress", "dry_density"};
const char* const BEDCHA_COLUMN_UNITS[3] = {"m", "Pa", "kg/m^3"};
const char* const IN2_SWITCH_NAME = "override_switch";
const char* const TEXT_NAME = "bedform_description";

CaseOption decode_case_option(double IOPT1) {
    switch (truncate_to_int32(IOPT1)) {
        case 2: return CaseOption::einstein_brown;
        case 3: return CaseOption::stream_power;
        case 4: return CaseOption::yalin;
        case 5: return CaseOption::van_rijn;
        case 7: return CaseOption::mud_with_flow;
        case 10: return CaseOption::mud_imposed_stress;
        default: return CaseOption::engelund_hansen;  // 1 and every unlisted value
    }
}

CaseInputs decode_case_inputs(const double IN1[IN1_SIZE]) {
    CaseInputs c;
    c.option = decode_case_option(IN1[0]);
    c.water_depth = IN1[1];
    c.current_speed = IN1[2];
    c.current_height = IN1[3];
    c.current_direction = IN1[4];
    c.wave_height = IN1[5];
    c.wave_period = IN1[6];
    c.wave_direction = IN1[7];
    c.grain_diameter = IN1[8];
    c.ripple_height = IN1[9];
    c.ripple_length = IN1[10];
    c.bed_slope = IN1[11];
    c.sediment_density = IN1[12];
    c.salinity = IN1[13];
    c.water_temperature = IN1[14];
    c.time_step = IN1[15];
    c.ulva_cover = IN1[16];
    return c;
}

}  // namespace velmoran
