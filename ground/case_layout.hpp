// Element layouts of the module's arguments (0-based positions here; the
// user counts from 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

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
static_assert(static_cast<int>(CaseOption::van_rijn) + 1 == 5 &&
                  sizeof TRANSPORT_FORMULA_NAMES / sizeof TRANSPORT_FORMULA_NAMES[0] == 5,
              "one name per formula, in the order of CaseOption");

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
    // The bedform line of the description (computed with or without its text).
    BedformCode bedform_code;
    // Work of the case: the passes of all its iterations. Feeds no output;
    // tests bound the work of a case with it.
    std::int64_t iteration_passes;
};

// Every element of every argument, once: its name as the user reads it,
// its unit ("-" for a pure number) and its position. One list per argument
// (X-macros), from which both the position enums (in1::, out1::, out2::,
// out3::) and the layout tables below are made, so that a name, its enum and
// its position cannot drift apart. IN1 element 3 is a stress in Pa for
// IOPT1 = 10.
#define VELMORAN_IN1_ELEMENTS(X)            \
    X(IOPT1, "-")                           \
    X(water_depth, "m")                     \
    X(current_speed, "m/s")                 \
    X(current_height, "m")                  \
    X(current_direction, "deg")             \
    X(wave_height, "m")                     \
    X(wave_period, "s")                     \
    X(wave_direction, "deg")                \
    X(grain_diameter, "m")                  \
    X(ripple_height, "m")                   \
    X(ripple_length, "m")                   \
    X(bed_slope, "deg")                     \
    X(sediment_density, "kg/m^3")           \
    X(salinity, "ppt")                      \
    X(water_temperature, "deg C")           \
    X(time_step, "s")                       \
    X(ulva_cover, "-")

#define VELMORAN_OUT1_ELEMENTS(X)                \
    X(orbital_velocity, "m/s")                  \
    X(friction_factor, "-")                     \
    X(current_at_boundary_layer_top, "m/s")     \
    X(current_at_1m, "m/s")                     \
    X(skin_shear_velocity, "m/s")               \
    X(total_shear_velocity, "m/s")              \
    X(roughness_length, "m")                    \
    X(settling_velocity, "m/s")                 \
    X(ripple_height, "m")                       \
    X(ripple_length, "m")                       \
    X(depth_mean_concentration, "kg/m^3")       \
    X(suspended_transport_rate, "kg/(m s)")     \
    X(suspended_transport_direction, "deg")     \
    X(mass_transport_rate, "kg/(m s)")          \
    X(volume_transport_rate, "m^2/s")           \
    X(transport_direction, "deg")

#define VELMORAN_OUT2_ELEMENTS(X)                \
    X(orbital_excursion, "m")                   \
    X(wave_length, "m")                         \
    X(critical_shear_velocity, "m/s")           \
    X(suspension_shear_velocity, "m/s")         \
    X(upper_plane_bed_shear_velocity, "m/s")    \
    X(apparent_roughness, "m")                  \
    X(effective_wave_current_angle, "rad")      \
    X(wave_current_angle, "rad")                \
    X(wave_boundary_layer_thickness, "m")       \
    X(skin_current_shear_velocity, "m/s")       \
    X(skin_wave_shear_velocity, "m/s")          \
    X(crest_shear_velocity, "m/s")              \
    X(transport_shear_velocity, "m/s")          \
    X(total_current_shear_velocity, "m/s")      \
    X(total_wave_shear_velocity, "m/s")         \
    X(crest_amplification, "-")                 \
    X(bedload_stop_time, "s")                   \
    X(bedload_restart_time, "s")                \
    X(suspension_stop_time, "s")                \
    X(suspension_restart_time, "s")             \
    X(bedload_only_percentage, "%")             \
    X(suspension_percentage, "%")               \
    X(reference_concentration, "kg/m^3")        \
    X(skin_bed_shear_stress, "Pa")              \
    X(water_density, "kg/m^3")                  \
    X(dynamic_viscosity, "kg/(m s)")

#define VELMORAN_OUT3_ELEMENTS(X)           \
    X(bed_shear_stress, "Pa")               \
    X(ulva_stress_increment, "Pa")          \
    X(net_bed_lowering, "m")                \
    X(net_erosion_rate, "kg/(m^2 s)")       \
    X(final_total_concentration, "kg/m^3")

#define VELMORAN_ENUM_ENTRY(name, unit) name,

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

// One named element of an argument. For the tables BEDCHA, OUT4 and OUT7
// an element is a column; CONC, OUT5 and OUT6 hold one quantity over
// `span` elements (the settling classes, the text lines).
struct LayoutElement {
    const char* name;
    const char* unit;
    int position;  // 0-based element, or column of a table
    int span;      // elements named by it: 1, or the whole argument
};

#define VELMORAN_IN1_ENTRY(name, unit) LayoutElement{#name, unit, in1::name, 1},
#define VELMORAN_OUT1_ENTRY(name, unit) LayoutElement{#name, unit, out1::name, 1},
#define VELMORAN_OUT2_ENTRY(name, unit) LayoutElement{#name, unit, out2::name, 1},
#define VELMORAN_OUT3_ENTRY(name, unit) LayoutElement{#name, unit, out3::name, 1},

inline constexpr LayoutElement IN1_ELEMENTS[] = {VELMORAN_IN1_ELEMENTS(VELMORAN_IN1_ENTRY)};
inline constexpr LayoutElement OUT1_ELEMENTS[] = {VELMORAN_OUT1_ELEMENTS(VELMORAN_OUT1_ENTRY)};
inline constexpr LayoutElement OUT2_ELEMENTS[] = {VELMORAN_OUT2_ELEMENTS(VELMORAN_OUT2_ENTRY)};
inline constexpr LayoutElement OUT3_ELEMENTS[] = {VELMORAN_OUT3_ELEMENTS(VELMORAN_OUT3_ENTRY)};
inline constexpr LayoutElement OUT4_COLUMNS[] = {
    {"profile_heights", "m", 0, 1},
    {"profile_concentrations", "kg/m^3", 1, 1},
    {"profile_velocities", "m/s", 2, 1},
};
// CONC and OUT6: one quantity for each settling class.
inline constexpr LayoutElement CONC_ELEMENTS[] = {
    {"suspended_mud_concentration", "kg/m^3", 0, CLASS_COUNT}};
// BEDCHA and OUT7: the three columns of a layer top.
inline constexpr LayoutElement BEDCHA_COLUMNS[] = {
    {"layer_top_depth", "m", 0, 1},
    {"critical_erosion_stress", "Pa", 1, 1},
    {"dry_density", "kg/m^3", 2, 1},
};
// OUT5: the lines of the bedform description.
inline constexpr LayoutElement TEXT_ELEMENTS[] = {{"bedform_description", "-", 0, TEXT_LINES}};
// IN2: the override switch, then the cohesive parameters (ground/parameters.hpp).
inline constexpr LayoutElement IN2_ELEMENTS[] = {
    {"override_switch", "-", 0, 1},
#define VELMORAN_IN2_ENTRY(name, type, default_value, unit, description) \
    LayoutElement{#name, unit, 1 + cohesive_parameter::name, 1},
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
// The entries cover the argument in order, without gap or overlap, and no
// name is used twice within it.
constexpr bool consistent(const ArgumentLayout& a) {
    int next = 0;
    for (int i = 0; i < a.count; ++i) {
        if (a.elements[i].position != next || a.elements[i].span < 1) return false;
        next += a.columns ? 1 : a.elements[i].span;
        for (int j = 0; j < i; ++j)
            if (same_text(a.elements[i].name, a.elements[j].name)) return false;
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

// The layout of an argument by its name ("IN1", ..., "OUT7"), or null.
const ArgumentLayout* find_argument_layout(const char* argument);
// Position (0-based) of the element called `name` in `layout`, or -1.
int find_element(const ArgumentLayout& layout, const char* name);

}  // namespace velmoran
