// Element layouts of the module's arguments (0-based positions here; the
// user counts from 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string_view>

#include "ground/bedform_codes.hpp"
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

// Names of the five sand-transport formulas, IOPT1 = 1 to 5 in order.
inline constexpr const char* TRANSPORT_FORMULA_NAMES[] = {"engelund_hansen", "einstein_brown",
                                                         "stream_power", "yalin", "van_rijn"};
constexpr int TRANSPORT_FORMULA_COUNT = static_cast<int>(std::size(TRANSPORT_FORMULA_NAMES));
static_assert(static_cast<int>(CaseOption::van_rijn) + 1 == TRANSPORT_FORMULA_COUNT,
              "one name per formula, in the order of CaseOption");

// The predictors of the geometry of wave ripples, ripple_predictor = 0 to 6
// in order: the model's own (Boyd et al 1988 with Allen 1970 under waves
// alone, the wave-dominated fit of Qo and Orvo 1998 under combined flow),
// then the published ones (hydro/wave_ripple_predictors.hpp).
enum class RipplePredictor {
    model,
    nielsen_laboratory,
    nielsen_field,
    wiberg_harris,
    soulsby_whitehouse,
    traykovski,
    miller_komar,
};
inline constexpr const char* RIPPLE_PREDICTOR_NAMES[] = {
    "model",         "nielsen_laboratory", "nielsen_field", "wiberg_harris",
    "soulsby_whitehouse", "traykovski",    "miller_komar"};
constexpr int RIPPLE_PREDICTOR_COUNT = static_cast<int>(std::size(RIPPLE_PREDICTOR_NAMES));
static_assert(static_cast<int>(RipplePredictor::miller_komar) + 1 == RIPPLE_PREDICTOR_COUNT,
              "one name per predictor, in the order of RipplePredictor");
// The code of a name in RIPPLE_PREDICTOR_NAMES (0 to 6), or -1 for none.
int ripple_predictor_code(std::string_view name);
// A code given as a number: an integer 0 to RIPPLE_PREDICTOR_COUNT - 1.
inline bool is_ripple_predictor_code(double v) {
    return v >= 0.0 && v <= RIPPLE_PREDICTOR_COUNT - 1 && v == static_cast<double>(static_cast<int>(v));
}

// IOPT1 truncated toward zero: 1 to 5 the formulas, 7 and 10 the mud
// algorithm; any other value runs formula 1.
CaseOption decode_case_option(double IOPT1);

inline bool is_cohesive(CaseOption option) {
    return option == CaseOption::mud_with_flow || option == CaseOption::mud_imposed_stress;
}


// The numeric output records of one case.
struct CaseOutputs {
    double OUT1[OUT1_SIZE];
    double OUT2[OUT2_SIZE];
    double OUT3[OUT3_SIZE];
    double OUT4[OUT4_SIZE];  // 12 x 3, column by column
    // The bedform line of the description (computed with or without its text).
    BedformCode bedform_code;  // BEDFORM_CODE_UNDEFINED when the bed could not be described
    // Bits of ground/quality_flags.hpp: why outputs are NaN, or which stated
    // range of the model's equations the case left.
    std::int32_t quality_flag;
    // Work of the case: the passes of all its iterations. Feeds no output;
    // tests bound the work of a case with it.
    std::int64_t iteration_passes;
};

// Every element of every argument, once, with all that describes it:
//   name           as the user reads it (and the named interfaces take it);
//   unit           the unit the help shows for reading ("-" a pure number);
//   udunits        the same unit as a UDUNITS-2 string, the grammar netCDF
//                  and CF tools parse ("1" a pure number; salinity "1e-3",
//                  since UDUNITS reads "ppt" as parts per trillion);
//   standard_name  the CF standard name where one fits the quantity, else "";
//   csdms_name     the CSDMS Standard Name (object__quantity), else "";
//   description    one line, for help texts and long_name-like attributes.
// One list per argument (X-macros), from which both the position enums
// (in1::, out1::, out2::, out3::) and the layout tables below are made, so
// that a name, its enum, its position and its metadata cannot drift apart.
// IN1 element 3 is a stress in Pa for IOPT1 = 10. Directions carry no CF
// name: the model takes any compass convention the caller keeps, while the
// CF direction names fix one (clockwise from north). The wave is one
// linear wave, not the significant height or a spectral period of CF.
#define VELMORAN_IN1_OPTION(X)                                                                     \
    X(IOPT1, "-", "1", "", "model__sediment_transport_option_code",                                \
      "option: sand-transport formula 1 to 5 or the mud step 7 or 10 (truncated toward zero)")
// The forcing of a case, IN1 elements 2 to 17 in their order.
#define VELMORAN_IN1_FORCING(X)                                                                    \
    X(water_depth, "m", "m", "sea_floor_depth_below_sea_surface", "sea_water__depth",              \
      "water depth")                                                                               \
    X(current_speed, "m/s", "m s-1", "sea_water_speed", "sea_water_flowing__speed",                \
      "current speed at current_height (for IOPT1 = 10 the imposed bed shear stress in Pa)")       \
    X(current_height, "m", "m", "height_above_sea_floor", "sea_water_flowing__reference_height",   \
      "height above the bed at which current_speed is given")                                      \
    X(current_direction, "deg", "degree", "", "sea_water_flowing__azimuth_angle_of_velocity",      \
      "direction the current flows towards (the compass convention of wave_direction)")            \
    X(wave_height, "m", "m", "", "sea_surface_water_wave__height", "height of the linear wave")    \
    X(wave_period, "s", "s", "", "sea_surface_water_wave__period", "period of the linear wave")    \
    X(wave_direction, "deg", "degree", "",                                                         \
      "sea_surface_water_wave__azimuth_angle_of_phase_velocity",                                   \
      "direction the waves travel towards (the compass convention of current_direction)")          \
    X(grain_diameter, "m", "m", "sea_floor_sediment_grain_size",                                   \
      "sea_bottom_sediment_grain__mean_of_diameter",                                               \
      "grain diameter of the bed sediment (6.3e-5 m or less: a mud bed)")                          \
    X(ripple_height, "m", "m", "", "sea_bottom_surface_ripple__height",                            \
      "given ripple height (0 for none)")                                                          \
    X(ripple_length, "m", "m", "", "sea_bottom_surface_ripple__wavelength",                        \
      "given ripple length (0 for none)")                                                          \
    X(bed_slope, "deg", "degree", "", "sea_bottom_surface__slope_angle",                           \
      "bed slope along the transport (up positive)")                                               \
    X(sediment_density, "kg/m^3", "kg m-3", "",                                                    \
      "sea_bottom_sediment_particle__mass-per-volume_density", "density of the grains")            \
    X(salinity, "ppt", "1e-3", "sea_water_salinity", "sea_water__salinity",                        \
      "practical salinity of the water (35 in the open sea)")                                      \
    X(water_temperature, "deg C", "degree_C", "sea_water_temperature", "sea_water__temperature",   \
      "temperature of the water")                                                                  \
    X(time_step, "s", "s", "", "model__time_step", "length of the mud step (IOPT1 = 7 and 10)")    \
    X(ulva_cover, "-", "1", "", "sea_bottom_surface_ulva__area_fraction",                          \
      "ULVA cover factor of the mud step (0 or less: none)")
#define VELMORAN_IN1_ELEMENTS(X) VELMORAN_IN1_OPTION(X) VELMORAN_IN1_FORCING(X)

// Inputs of a case that the module's IN1 does not hold apart: the mud step
// under an imposed stress reads IN1 element 3 as this stress, where the
// other options read the current speed; a sea state as wave models give it
// is the significant height H_s, which the model takes as one linear wave
// (wave_significant_to_linear). The typed call path takes each by its own
// name.
#define VELMORAN_CASE_ONLY_INPUTS(X)                                                               \
    X(imposed_bed_shear_stress, "Pa", "Pa", "",                                                    \
      "sea_bottom_water__magnitude_of_imposed_shear_stress",                                       \
      "bed shear stress imposed on the mud step (IOPT1 = 10), before drag reduction and ULVA")     \
    X(significant_wave_height, "m", "m", "sea_surface_wave_significant_height",                    \
      "sea_surface_water_wave__significant_height",                                                \
      "significant height of a random sea, taken as the linear wave of height H_s / sqrt(2)")   \
    X(ripple_predictor, "-", "1", "", "model__wave_ripple_predictor_code",                         \
      "predictor of wave ripples: 0 model, 1 nielsen_laboratory, 2 nielsen_field, "                \
      "3 wiberg_harris, 4 soulsby_whitehouse, 5 traykovski, 6 miller_komar")
// Every input of a case by name: the option, the forcing of IN1, the rest.
#define VELMORAN_CASE_INPUT_ELEMENTS(X) VELMORAN_IN1_ELEMENTS(X) VELMORAN_CASE_ONLY_INPUTS(X)

#define VELMORAN_OUT1_ELEMENTS(X)                                                                  \
    X(orbital_velocity, "m/s", "m s-1", "", "sea_bottom_water_wave__max_of_orbital_speed",         \
      "amplitude of the near-bed wave orbital velocity (linear waves)")                            \
    X(friction_factor, "-", "1", "", "sea_bottom_water_flowing__wave-current_friction_factor",     \
      "friction factor of the wave-current bottom boundary layer")                                 \
    X(current_at_boundary_layer_top, "m/s", "m s-1", "sea_water_speed",                            \
      "sea_bottom_water_wave-boundary-layer_top_water_flowing__speed",                             \
      "current speed at the top of the wave boundary layer")                                       \
    X(current_at_1m, "m/s", "m s-1", "sea_water_speed",                                            \
      "sea_bottom_surface~1m-above_water_flowing__speed", "current speed 1 m above the bed")       \
    X(skin_shear_velocity, "m/s", "m s-1", "",                                                     \
      "sea_bottom_water_flowing__skin-friction_shear_speed",                                       \
      "shear velocity with the grain roughness (IOPT1 = 10: sqrt of stress over density)")         \
    X(total_shear_velocity, "m/s", "m s-1", "", "sea_bottom_water_flowing__total_shear_speed",     \
      "shear velocity with the total roughness")                                                   \
    X(roughness_length, "m", "m", "", "sea_bottom_water_flowing__log-law_roughness_length",        \
      "roughness length z0 of the bed")                                                            \
    X(settling_velocity, "m/s", "m s-1", "", "sea_water_sediment_grain_settling__terminal_speed",  \
      "settling velocity of the grains")                                                           \
    X(ripple_height, "m", "m", "", "sea_bottom_surface_ripple__height",                            \
      "ripple height the case ends with (given or predicted)")                                     \
    X(ripple_length, "m", "m", "", "sea_bottom_surface_ripple__wavelength",                        \
      "ripple length the case ends with (given or predicted)")                                     \
    X(depth_mean_concentration, "kg/m^3", "kg m-3",                                                \
      "mass_concentration_of_suspended_matter_in_sea_water",                                       \
      "sea_water_sediment~suspended__z_mean_of_mass_concentration",                                \
      "depth-mean concentration of suspended sand")                                                \
    X(suspended_transport_rate, "kg/(m s)", "kg m-1 s-1", "",                                      \
      "sea_water_sediment~suspended_flowing__mass-per-width_rate", "suspended-load transport rate") \
    X(suspended_transport_direction, "deg", "degree", "",                                          \
      "sea_water_sediment~suspended_flowing__azimuth_angle_of_mass-per-width_rate",                \
      "direction of the suspended load (that of the current)")                                     \
    X(mass_transport_rate, "kg/(m s)", "kg m-1 s-1", "",                                           \
      "sea_water_sediment~total_flowing__mass-per-width_rate",                                     \
      "transport rate of the chosen formula (IOPT1 = 7 and 10: the suspended mud load)")           \
    X(volume_transport_rate, "m^2/s", "m2 s-1", "",                                                \
      "sea_water_sediment~total_flowing__volume-per-width_rate",                                   \
      "transport rate as a volume of grains")                                                      \
    X(transport_direction, "deg", "degree", "",                                                    \
      "sea_water_sediment~total_flowing__azimuth_angle_of_mass-per-width_rate",                    \
      "direction the sediment moves towards")

#define VELMORAN_OUT2_ELEMENTS(X)                                                                  \
    X(orbital_excursion, "m", "m", "", "sea_bottom_water_wave__max_of_orbital_displacement",       \
      "amplitude of the near-bed wave orbital excursion")                                          \
    X(wave_length, "m", "m", "", "sea_surface_water_wave__wavelength",                             \
      "wave length at the water depth (linear dispersion relation)")                               \
    X(critical_shear_velocity, "m/s", "m s-1", "",                                                 \
      "sea_bottom_water_sediment_grain_flowing__critical_shear_speed",                             \
      "threshold shear velocity of grain motion")                                                  \
    X(suspension_shear_velocity, "m/s", "m s-1", "",                                               \
      "sea_bottom_water_sediment_grain_flowing__suspension-threshold_shear_speed",                 \
      "threshold shear velocity of suspension")                                                    \
    X(upper_plane_bed_shear_velocity, "m/s", "m s-1", "",                                          \
      "sea_bottom_water_sediment_grain_flowing__upper-plane-bed-threshold_shear_speed",            \
      "threshold shear velocity of the upper plane bed")                                           \
    X(apparent_roughness, "m", "m", "",                                                            \
      "sea_bottom_water_flowing__apparent_log-law_roughness_length",                               \
      "roughness length felt by the current above the wave boundary layer")                        \
    X(effective_wave_current_angle, "rad", "rad", "",                                              \
      "sea_water_wave-vs-current__effective_difference_of_azimuth_angle",                          \
      "wave-current angle of the last wave-current interaction")                                   \
    X(wave_current_angle, "rad", "rad", "",                                                        \
      "sea_water_wave-vs-current__difference_of_azimuth_angle",                                    \
      "acute angle between the current and the line of wave travel (0 to pi/2)")                   \
    X(wave_boundary_layer_thickness, "m", "m", "",                                                 \
      "sea_bottom_water_wave-boundary-layer__thickness",                                           \
      "thickness of the wave boundary layer")                                                      \
    X(skin_current_shear_velocity, "m/s", "m s-1", "",                                             \
      "sea_bottom_water_flowing__current_skin-friction_shear_speed",                               \
      "current shear velocity with the grain roughness")                                           \
    X(skin_wave_shear_velocity, "m/s", "m s-1", "",                                                \
      "sea_bottom_water_flowing__wave_skin-friction_shear_speed",                                  \
      "wave shear velocity with the grain roughness")                                              \
    X(crest_shear_velocity, "m/s", "m s-1", "",                                                    \
      "sea_bottom_water_flowing__wave-crest_shear_speed",                                          \
      "skin shear velocity at the ripple crests")                                                  \
    X(transport_shear_velocity, "m/s", "m s-1", "",                                                \
      "sea_bottom_water_flowing__sediment-transport_shear_speed",                                  \
      "shear velocity with the grain and bedload roughness")                                       \
    X(total_current_shear_velocity, "m/s", "m s-1", "",                                            \
      "sea_bottom_water_flowing__current_total_shear_speed",                                       \
      "current shear velocity with the total roughness")                                           \
    X(total_wave_shear_velocity, "m/s", "m s-1", "",                                               \
      "sea_bottom_water_flowing__wave_total_shear_speed",                                          \
      "wave shear velocity with the total roughness")                                              \
    X(crest_amplification, "-", "1", "",                                                           \
      "sea_bottom_water_flowing__wave-crest_amplification_factor",                                 \
      "ripple-crest amplification of the skin shear velocity (1 on a flat bed)")                   \
    X(bedload_stop_time, "s", "s", "",                                                             \
      "sea_water_sediment~bedload_flowing__wave-cycle_stop_time",                                  \
      "instant after the peak wave stress when the stress falls below the threshold of motion")    \
    X(bedload_restart_time, "s", "s", "",                                                          \
      "sea_water_sediment~bedload_flowing__wave-cycle_restart_time",                               \
      "instant after the peak wave stress when the stress rises above the threshold of motion")    \
    X(suspension_stop_time, "s", "s", "",                                                          \
      "sea_water_sediment~suspended_flowing__wave-cycle_stop_time",                                \
      "instant after the peak wave stress when the stress falls below the suspension threshold")   \
    X(suspension_restart_time, "s", "s", "",                                                       \
      "sea_water_sediment~suspended_flowing__wave-cycle_restart_time",                             \
      "instant after the peak wave stress when the stress rises above the suspension threshold")   \
    X(bedload_only_percentage, "%", "percent", "",                                                 \
      "sea_water_sediment~bedload_flowing__wave-cycle_time_percentage",                            \
      "share of the wave period with bedload only")                                                \
    X(suspension_percentage, "%", "percent", "",                                                   \
      "sea_water_sediment~suspended_flowing__wave-cycle_time_percentage",                          \
      "share of the wave period with sand in suspension")                                          \
    X(reference_concentration, "kg/m^3", "kg m-3",                                                 \
      "mass_concentration_of_suspended_matter_in_sea_water",                                       \
      "sea_bottom_water_sediment~suspended__reference_mass_concentration",                         \
      "reference concentration of suspended sand near the bed")                                    \
    X(skin_bed_shear_stress, "Pa", "Pa", "",                                                       \
      "sea_bottom_water__magnitude_of_skin-friction_shear_stress",                                 \
      "bed shear stress with the grain roughness")                                                 \
    X(water_density, "kg/m^3", "kg m-3", "sea_water_density",                                      \
      "sea_water__mass-per-volume_density",                                                        \
      "density of the sea water at the surface (UNESCO 1981)")                                     \
    X(dynamic_viscosity, "kg/(m s)", "Pa s", "", "sea_water__shear_dynamic_viscosity",             \
      "dynamic viscosity of the sea water")

#define VELMORAN_OUT3_ELEMENTS(X)                                                                  \
    X(bed_shear_stress, "Pa", "Pa", "", "sea_bottom_water__magnitude_of_shear_stress",             \
      "bed shear stress of the mud step after drag reduction and ULVA")                            \
    X(ulva_stress_increment, "Pa", "Pa", "", "sea_bottom_surface_ulva__shear_stress_increment",    \
      "ULVA term added to the bed shear stress")                                                   \
    X(net_bed_lowering, "m", "m", "", "sea_bottom_surface__net_elevation_lowering",                \
      "erosion minus deposit plus settlement of the bed (negative: the bed rises)")                \
    X(net_erosion_rate, "kg/(m^2 s)", "kg m-2 s-1", "",                                            \
      "sea_bottom_sediment__net_erosion_mass_flux",                                                \
      "eroded minus deposited mass over the time step")                                            \
    X(final_total_concentration, "kg/m^3", "kg m-3",                                               \
      "mass_concentration_of_suspended_matter_in_sea_water",                                       \
      "sea_water_sediment~suspended_mud~total__mass_concentration",                                \
      "total suspended mud after the step")

#define VELMORAN_ENUM_ENTRY(name, ...) name,

// 0-based positions, in the order of the lists above.
namespace in1 {
enum : int { VELMORAN_IN1_ELEMENTS(VELMORAN_ENUM_ENTRY) };
}
namespace out1 {
enum : int { VELMORAN_OUT1_ELEMENTS(VELMORAN_ENUM_ENTRY) };
}
namespace out2 {
enum : int { VELMORAN_OUT2_ELEMENTS(VELMORAN_ENUM_ENTRY) };
}
namespace out3 {
enum : int { VELMORAN_OUT3_ELEMENTS(VELMORAN_ENUM_ENTRY) };
}
// Columns of a matrix IN1 that are read (and the inputs of a sand case): every element before the mud
// step's time step (1 to 15); the time step and the ULVA cover are 0 in
// every row, since a matrix holds no mud case.
constexpr int MATRIX_IN1_COLUMNS = in1::time_step;

// The inputs of a case by name (the typed call path's columns): IN1's
// elements in their order, then the inputs of VELMORAN_CASE_ONLY_INPUTS.
namespace case_input {
enum : int { VELMORAN_CASE_INPUT_ELEMENTS(VELMORAN_ENUM_ENTRY) count };
}
constexpr int CASE_INPUT_COUNT = case_input::count;
static_assert(static_cast<int>(case_input::ulva_cover) == static_cast<int>(in1::ulva_cover),
              "a case's inputs begin with IN1's");
// The numeric results of a case by name: OUT1's elements, then OUT2's
// (their names are distinct).
namespace case_output {
enum : int { VELMORAN_OUT1_ELEMENTS(VELMORAN_ENUM_ENTRY) VELMORAN_OUT2_ELEMENTS(VELMORAN_ENUM_ENTRY) count };
}
constexpr int CASE_OUTPUT_COUNT = case_output::count;

// A case's inputs decoded: the option, and every other input by its name in
// the unit of the layout table (m, m/s, deg, s, kg/m^3, ppt, deg C, Pa).
// The imposed stress is read by IOPT1 = 10 alone, the current speed by
// every other option: the one an option does not read is 0.
struct CaseInputs {
    CaseOption option;
#define VELMORAN_CASE_FIELD(name, ...) double name;
    VELMORAN_IN1_FORCING(VELMORAN_CASE_FIELD)
    VELMORAN_CASE_ONLY_INPUTS(VELMORAN_CASE_FIELD)
#undef VELMORAN_CASE_FIELD
};

// From the module's IN1 (17 values): IN1 element 3 is the imposed stress
// under IOPT1 = 10 and the current speed otherwise.
CaseInputs decode_case_inputs(const double IN1[IN1_SIZE]);

// From one value per input (IOPT1 first), indexed by case_input::.
inline CaseInputs case_inputs_from(const double (&v)[CASE_INPUT_COUNT]) {
    CaseInputs c;
    c.option = decode_case_option(v[case_input::IOPT1]);
#define VELMORAN_CASE_FIELD(name, ...) c.name = v[case_input::name];
    VELMORAN_IN1_FORCING(VELMORAN_CASE_FIELD)
    VELMORAN_CASE_ONLY_INPUTS(VELMORAN_CASE_FIELD)
#undef VELMORAN_CASE_FIELD
    // Each option reads one of the two quantities of IN1 element 3.
    if (c.option == CaseOption::mud_imposed_stress)
        c.current_speed = 0.0;
    else
        c.imposed_bed_shear_stress = 0.0;
    if (is_cohesive(c.option)) c.ripple_predictor = 0.0;
    return c;
}

// Every input of a case and how the model reads it, in case_input:: order:
//   default_value  the value of an input a named call does not give (NaN:
//                  it must be given); a mud step must also give IOPT1;
//   rule           when a value that is a number is impossible;
//   feeds          the records (CaseRecord) that a missing or impossible
//                  value leaves unusable, for a sand option, IOPT1 = 7 and
//                  IOPT1 = 10; 0: the option does not read the input.
// The driver's input check, the named calls' defaults and the inputs that a
// component of an option lists are all read from this table.
enum class InputRule {
    number,                  // any number
    positive,                // > 0
    not_negative,            // >= 0
    positive_under_current,  // > 0 where current_speed is not 0
    positive_under_waves,    // > 0 where wave_height is above 0
    positive_under_ripple,   // >= 0, and > 0 where ripple_height is above 0
    predictor_code,          // an integer 0 to RIPPLE_PREDICTOR_COUNT - 1
};
enum CaseRecord : unsigned {
    record_water = 1u << 0,
    record_waves = 1u << 1,
    record_grain = 1u << 2,
    record_flow = 1u << 3,
    record_transport = 1u << 4,
    record_mud = 1u << 5,
    record_bed = 1u << 6,
};
// Records that the check reads but the option leaves out (IOPT1 is never
// checked: any value that is not an option runs formula 1).
constexpr unsigned NOT_CHECKED = 1u << 31;
struct CaseInputUse {
    const char* name;
    double default_value;
    InputRule rule;
    unsigned feeds_sand;
    unsigned feeds_mud_with_flow;
    unsigned feeds_mud_imposed_stress;
};
inline constexpr double REQUIRED = __builtin_nan("");
inline constexpr CaseInputUse CASE_INPUT_USE[] = {
    // IOPT1 1 (Engelund-Hansen); no current (speed 0, at 1 m, direction 0);
    // no waves; no given ripple; no slope; quartz grains, 2650 kg/m^3; sea
    // water of salinity 35 at 10 deg C; no ULVA. Depth, grain diameter, the
    // time step and the imposed stress must be given.
    {"IOPT1", 1.0, InputRule::number, NOT_CHECKED, NOT_CHECKED, NOT_CHECKED},
    {"water_depth", REQUIRED, InputRule::positive, record_waves, record_waves, record_mud},
    {"current_speed", 0.0, InputRule::number, record_flow, record_flow, 0},
    {"current_height", 1.0, InputRule::positive_under_current, record_flow, record_flow, 0},
    {"current_direction", 0.0, InputRule::number, record_flow, record_flow, 0},
    {"wave_height", 0.0, InputRule::not_negative, record_waves, record_waves, 0},
    {"wave_period", 0.0, InputRule::positive_under_waves, record_waves, record_waves, 0},
    {"wave_direction", 0.0, InputRule::number, record_flow, record_flow, 0},
    {"grain_diameter", REQUIRED, InputRule::positive, record_grain | record_flow, record_flow,
     record_bed},
    {"ripple_height", 0.0, InputRule::not_negative, record_flow, record_flow, record_bed},
    {"ripple_length", 0.0, InputRule::positive_under_ripple, record_flow, record_flow, record_bed},
    {"bed_slope", 0.0, InputRule::number, record_transport, 0, 0},
    {"sediment_density", 2650.0, InputRule::number, record_grain | record_flow, record_flow,
     record_bed},
    {"salinity", 35.0, InputRule::number, record_water, record_water, record_water},
    {"water_temperature", 10.0, InputRule::number, record_water, record_water, record_water},
    {"time_step", REQUIRED, InputRule::number, 0, record_mud, record_mud},
    {"ulva_cover", 0.0, InputRule::number, 0, record_mud, record_mud},
    {"imposed_bed_shear_stress", REQUIRED, InputRule::number, 0, 0, record_flow},
    // Read as wave_height (which it replaces, and whose rule it has); 0 when
    // not given, where wave_height holds the wave.
    {"significant_wave_height", 0.0, InputRule::not_negative, record_waves, record_waves, 0},
    // The model's own predictor unless another is asked for; read by the
    // sand options (the mud options keep the model's own).
    {"ripple_predictor", 0.0, InputRule::predictor_code, record_flow, 0, 0},
};

// The height of the one linear wave that stands for a random sea of
// significant height H_s (m): the rms height of a Rayleigh distribution of
// heights, H_rms = H_s / sqrt(2) (Longuet-Higgins 1952; Soulsby 1997,
// Dynamics of marine sands, 5.1), to be taken with the peak period. One
// division by the double nearest sqrt(2), exact as IEEE division is.
inline double wave_significant_to_linear(double significant_height) {
    return significant_height / std::numbers::sqrt2;
}

// The values an input can plausibly have in the sea, with the source of
// the bounds (inclusive). A value outside is not impossible to compute,
// but it is more likely a number in another unit than the documented one
// (a grain of 0.25 "m" that was mm, a depth in cm): the named front ends
// that take values without a unit check them against these and set
// quality_input_implausible (ground/quality_flags.hpp).
struct PlausibleRange {
    const char* name;  // a CASE_INPUT_ELEMENTS name
    double low, high;  // in the element's unit
    const char* source;
};
inline constexpr PlausibleRange PLAUSIBLE_RANGES[] = {
    {"water_depth", 0.0, 11000.0, "the deepest ocean (Challenger Deep, about 10,935 m)"},
    {"current_speed", -10.0, 10.0, "the fastest tidal races (about 10 m/s, Saltstraumen)"},
    {"current_height", 0.0, 11000.0, "the deepest ocean"},
    {"current_direction", -360.0, 360.0, "a compass angle in degrees"},
    {"wave_height", 0.0, 30.0, "the highest waves measured at sea (about 29 m, Rockall Trough 2000)"},
    {"wave_period", 0.0, 30.0, "wind sea and swell (periods below 30 s)"},
    {"wave_direction", -360.0, 360.0, "a compass angle in degrees"},
    {"grain_diameter", 1e-6, 0.1, "clay to cobbles (Wentworth 1922)"},
    {"ripple_height", 0.0, 1.0, "ripples and megaripples (heights below 1 m)"},
    {"ripple_length", 0.0, 10.0, "ripples and megaripples (lengths below 10 m)"},
    {"bed_slope", -90.0, 90.0, "an angle of the bed in degrees"},
    {"sediment_density", 1000.0, 5300.0, "organic and carbonate grains to magnetite (5200 kg/m^3)"},
    {"salinity", 0.0, 45.0, "fresh water to the saltiest open seas (Red Sea, about 41)"},
    {"water_temperature", -2.5, 40.0, "the freezing point of sea water to the warmest lagoons (deg C)"},
    {"significant_wave_height", 0.0, 20.0,
     "the highest significant wave height measured (19 m, North Atlantic 2013, WMO)"},
};

// The records an input feeds under `option` (0: not read; NOT_CHECKED for
// IOPT1).
constexpr unsigned input_feeds(const CaseInputUse& u, CaseOption option) {
    return option == CaseOption::mud_imposed_stress ? u.feeds_mud_imposed_stress
           : option == CaseOption::mud_with_flow    ? u.feeds_mud_with_flow
                                                    : u.feeds_sand;
}
// Whether `option` reads input k (IOPT1 is read by every option).
constexpr bool option_reads(CaseOption option, int k) {
    return input_feeds(CASE_INPUT_USE[k], option) != 0;
}

// One named element of an argument. For the tables BEDCHA, OUT4 and OUT7
// an element is a column; CONC, OUT5 and OUT6 hold one quantity over
// `span` elements (the settling classes, the text lines).
struct LayoutElement {
    const char* name;
    const char* unit;  // for reading: "m/s", "deg", "-", "ppt", "deg C", ...
    int position;      // 0-based element, or column of a table
    int span;          // elements named by it: 1, or the whole argument
    const char* description;    // one line
    const char* udunits;        // UDUNITS-2 string; "" for the text of OUT5 only
    const char* standard_name;  // CF standard name, "" where none fits
    const char* csdms_name;     // CSDMS Standard Name, "" where none
};

#define VELMORAN_IN1_ENTRY(name, unit, udunits, standard, csdms, description)                      \
    LayoutElement{#name, unit, in1::name, 1, description, udunits, standard, csdms},
#define VELMORAN_OUT1_ENTRY(name, unit, udunits, standard, csdms, description)                     \
    LayoutElement{#name, unit, out1::name, 1, description, udunits, standard, csdms},
#define VELMORAN_OUT2_ENTRY(name, unit, udunits, standard, csdms, description)                     \
    LayoutElement{#name, unit, out2::name, 1, description, udunits, standard, csdms},
#define VELMORAN_OUT3_ENTRY(name, unit, udunits, standard, csdms, description)                     \
    LayoutElement{#name, unit, out3::name, 1, description, udunits, standard, csdms},

inline constexpr LayoutElement IN1_ELEMENTS[] = {VELMORAN_IN1_ELEMENTS(VELMORAN_IN1_ENTRY)};
inline constexpr LayoutElement OUT1_ELEMENTS[] = {VELMORAN_OUT1_ELEMENTS(VELMORAN_OUT1_ENTRY)};
inline constexpr LayoutElement OUT2_ELEMENTS[] = {VELMORAN_OUT2_ELEMENTS(VELMORAN_OUT2_ENTRY)};
inline constexpr LayoutElement OUT3_ELEMENTS[] = {VELMORAN_OUT3_ELEMENTS(VELMORAN_OUT3_ENTRY)};
#define VELMORAN_CASE_INPUT_ENTRY(name, unit, udunits, standard, csdms, description)              \
    LayoutElement{#name, unit, case_input::name, 1, description, udunits, standard, csdms},
#define VELMORAN_CASE_OUTPUT_ENTRY(name, unit, udunits, standard, csdms, description)             \
    LayoutElement{#name, unit, case_output::name, 1, description, udunits, standard, csdms},
// The typed call path's inputs and numeric results, by name.
inline constexpr LayoutElement CASE_INPUT_ELEMENTS[] = {
    VELMORAN_CASE_INPUT_ELEMENTS(VELMORAN_CASE_INPUT_ENTRY)};
inline constexpr LayoutElement CASE_OUTPUT_ELEMENTS[] = {
    VELMORAN_OUT1_ELEMENTS(VELMORAN_CASE_OUTPUT_ENTRY)
        VELMORAN_OUT2_ELEMENTS(VELMORAN_CASE_OUTPUT_ENTRY)};
#undef VELMORAN_CASE_INPUT_ENTRY
#undef VELMORAN_CASE_OUTPUT_ENTRY
inline constexpr LayoutElement OUT4_COLUMNS[] = {
    {"profile_heights", "m", 0, 1, "height above the bed of the profile level", "m",
     "height_above_sea_floor", "sea_water_above-sea_bottom__height"},
    {"profile_concentrations", "kg/m^3", 1, 1, "concentration of suspended sand at the level",
     "kg m-3", "mass_concentration_of_suspended_matter_in_sea_water",
     "sea_water_sediment~suspended__mass_concentration"},
    {"profile_velocities", "m/s", 2, 1, "current speed at the level", "m s-1", "sea_water_speed",
     "sea_bottom_boundary-layer_water_flowing__speed"},
};
// CONC and OUT6: one quantity for each settling class (all suspended matter
// of the class, hence the CF name with a class coordinate beside it).
inline constexpr LayoutElement CONC_ELEMENTS[] = {
    {"suspended_mud_concentration", "kg/m^3", 0, CLASS_COUNT,
     "concentration of suspended mud of each settling class", "kg m-3",
     "mass_concentration_of_suspended_matter_in_sea_water",
     "sea_water_sediment~suspended_mud__mass_concentration"}};
// BEDCHA and OUT7: the three columns of a layer top.
inline constexpr LayoutElement BEDCHA_COLUMNS[] = {
    {"layer_top_depth", "m", 0, 1, "depth of the layer top below the bed surface", "m",
     "depth_below_sea_floor", "sea_bottom_sediment_layer_top__depth"},
    {"critical_erosion_stress", "Pa", 1, 1, "bed shear stress that erodes the bed at the layer top",
     "Pa", "", "sea_bottom_sediment_layer__erosion_critical_shear_stress"},
    {"dry_density", "kg/m^3", 2, 1, "dry density of the bed at the layer top", "kg m-3", "",
     "sea_bottom_sediment_layer_bulk~dry__mass-per-volume_density"},
};
// OUT5: the lines of the bedform description, text without a unit.
inline constexpr LayoutElement TEXT_ELEMENTS[] = {
    {"bedform_description", "-", 0, TEXT_LINES, "lines of the description of the expected bedforms",
     "", "", ""}};

// IN2: the override switch, then the cohesive parameters (ground/parameters.hpp).
inline constexpr LayoutElement IN2_ELEMENTS[] = {
    {"override_switch", "-", 0, 1, "0: no overrides; any other value: the overrides apply", "1", "",
     ""},
// The parameters are settings of the mud algorithm, not exchanged
// quantities: no CF or CSDMS name.
#define VELMORAN_IN2_ENTRY(name, type, default_value, unit, udunits, description) \
    LayoutElement{#name, unit, 1 + cohesive_parameter::name, 1, description, udunits, "", ""},
    VELMORAN_COHESIVE_PARAMETERS(VELMORAN_IN2_ENTRY)
#undef VELMORAN_IN2_ENTRY
};

// One argument of the module and its elements, in position order.
struct ArgumentLayout {
    const char* argument;  // "IN1", "CONC", ..., "OUT7"
    const LayoutElement* elements;
    int count;             // entries of `elements`
    int size;              // elements of the argument (a table: its columns)
    bool columns;          // the elements are the columns of a table
};

template <std::size_t N>
constexpr ArgumentLayout argument_layout(const char* argument, const LayoutElement (&e)[N], int size,
                                         bool columns = false) {
    return {argument, e, static_cast<int>(N), size, columns};
}

// The arguments in the order of the module's call: the inputs, then the
// outputs. This is what `velmoran07 --layout` prints and what the named
// interface reads.
inline constexpr ArgumentLayout ARGUMENT_LAYOUTS[] = {
    argument_layout("IN1", IN1_ELEMENTS, IN1_SIZE),
    argument_layout("CONC", CONC_ELEMENTS, CLASS_COUNT),
    argument_layout("BEDCHA", BEDCHA_COLUMNS, 3, true),
    argument_layout("IN2", IN2_ELEMENTS, IN2_SIZE),
    argument_layout("OUT1", OUT1_ELEMENTS, OUT1_SIZE),
    argument_layout("OUT2", OUT2_ELEMENTS, OUT2_SIZE),
    argument_layout("OUT3", OUT3_ELEMENTS, OUT3_SIZE),
    argument_layout("OUT4", OUT4_COLUMNS, 3, true),
    argument_layout("OUT5", TEXT_ELEMENTS, TEXT_LINES),
    argument_layout("OUT6", CONC_ELEMENTS, CLASS_COUNT),
    argument_layout("OUT7", BEDCHA_COLUMNS, 3, true),
};

namespace layout_checks {
constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
// Text that prints as one field of a line: no line break, no double quote.
constexpr bool one_line(const char* s) {
    for (; *s != '\0'; ++s)
        if (*s == '\n' || *s == '\r' || *s == '"') return false;
    return true;
}
// The entries cover the argument in order, without gap or overlap, and no
// name is used twice within it.
constexpr bool consistent(const ArgumentLayout& a) {
    int next = 0;
    for (int i = 0; i < a.count; ++i) {
        if (a.elements[i].position != next || a.elements[i].span < 1) return false;
        next += a.columns ? 1 : a.elements[i].span;
        for (int j = 0; j < i; ++j)
            if (same_text(a.elements[i].name, a.elements[j].name)) return false;
        if (!one_line(a.elements[i].description) || a.elements[i].description[0] == '\0')
            return false;
    }
    return next == a.size;
}
constexpr bool all_consistent() {
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS)
        if (!consistent(a)) return false;
    return true;
}
}  // namespace layout_checks
static_assert(layout_checks::all_consistent(), "a layout table does not match its argument");
static_assert(std::size(IN1_ELEMENTS) == IN1_SIZE && std::size(OUT1_ELEMENTS) == OUT1_SIZE &&
              std::size(OUT2_ELEMENTS) == OUT2_SIZE && std::size(OUT3_ELEMENTS) == OUT3_SIZE &&
              std::size(IN2_ELEMENTS) == IN2_SIZE && std::size(OUT4_COLUMNS) * PROFILE_LEVELS == OUT4_SIZE,
              "a layout table does not have one entry per element");

namespace layout_checks {
constexpr bool use_matches_inputs() {
    if (std::size(CASE_INPUT_USE) != std::size(CASE_INPUT_ELEMENTS)) return false;
    for (std::size_t k = 0; k < std::size(CASE_INPUT_USE); ++k)
        if (!same_text(CASE_INPUT_USE[k].name, CASE_INPUT_ELEMENTS[k].name)) return false;
    return true;
}
constexpr bool distinct_outputs() {
    for (std::size_t i = 0; i < std::size(CASE_OUTPUT_ELEMENTS); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (same_text(CASE_OUTPUT_ELEMENTS[i].name, CASE_OUTPUT_ELEMENTS[j].name)) return false;
    return true;
}
}  // namespace layout_checks
namespace layout_checks {
constexpr bool ranges_name_inputs() {
    for (const PlausibleRange& r : PLAUSIBLE_RANGES) {
        bool found = false;
        for (const LayoutElement& e : CASE_INPUT_ELEMENTS) found = found || same_text(r.name, e.name);
        if (!found || !(r.low < r.high) || !one_line(r.source)) return false;
    }
    return true;
}
}  // namespace layout_checks
static_assert(layout_checks::use_matches_inputs(), "one use entry per case input, in its order");
static_assert(layout_checks::ranges_name_inputs(), "a plausible range names no case input");
static_assert(layout_checks::distinct_outputs() && CASE_OUTPUT_COUNT == OUT1_SIZE + OUT2_SIZE,
              "the results of a case are OUT1 then OUT2, by distinct names");

// The formula of a name in TRANSPORT_FORMULA_NAMES, as IOPT1 (1 to
// TRANSPORT_FORMULA_COUNT), or 0 for no formula of that name.
int transport_formula_option(std::string_view name);

// The layout of an argument by its name ("IN1", ..., "OUT7"), or null.
const ArgumentLayout* find_argument_layout(const char* argument);
// Position (0-based) of the element called `name` in `layout`, or -1.
int find_element(const ArgumentLayout& layout, const char* name);

// The layout of IN1, whose element names the named interfaces read.
inline constexpr const ArgumentLayout& IN1_LAYOUT = ARGUMENT_LAYOUTS[0];
static_assert(layout_checks::same_text(IN1_LAYOUT.argument, "IN1"));

// The name among the first `count` elements of `layout` nearest to `name`,
// for a "did you mean": the one within a small edit distance, blind to case
// (a slip or two of the keyboard), or else the one name that contains it or
// that it contains ("depth"); null when there is none or no single one.
const char* nearest_element_name(const LayoutElement* elements, int count, std::string_view name);
inline const char* nearest_element_name(const ArgumentLayout& layout, int count,
                                        std::string_view name) {
    return nearest_element_name(layout.elements, count, name);
}

}  // namespace velmoran
