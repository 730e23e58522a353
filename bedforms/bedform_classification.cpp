#include "bedforms/bedform_classification.hpp"

#include <cmath>
#include <cstring>

#include "ground/coefficient_sets.hpp"
#include "ground/constants.hpp"

namespace velmoran {

namespace {

// Single-precision limits of the original tables, compared in double: a
// float literal converts exactly, so 0.45f is 0.44999998807907104 and a
// current of exactly 0.45 m/s is not below it.
constexpr double GRAVEL_LIMIT = 0.002f;  // m, Wentworth: above is gravel
// Shields-parameter window of poorly developed wave ripples.
constexpr double POORLY_DEVELOPED_CURRENT_SHIELDS = 0.04f;
constexpr double POORLY_DEVELOPED_TOTAL_SHIELDS_MIN = 0.04f;
constexpr double POORLY_DEVELOPED_TOTAL_SHIELDS_MAX = 0.18f;
// Below this ratio u*w/u*c the ripples of a combined flow are current
// dominated (Qo and Orvo 1998); above WAVE_DOMINANCE_RATIO wave dominated.
constexpr double CURRENT_DOMINANCE_RATIO = 0.75;

constexpr const char* NO_TRANSPORT = "No transport";
constexpr const char* UPPER_FLAT_BED_SUSPENSION = "upper flat bed and sediment in suspension";
constexpr const char* UPPER_FLAT_BED_RIBBONS = "flat bed (upper) and sand ribbons";
constexpr const char* MEGARIPPLES_2D = "2-D megaripples";
constexpr const char* MEGARIPPLES_2D_OR_SAND_WAVES = "2-D megaripples or sand waves";
constexpr const char* SAND_WAVES_OR_3D = "sand waves or 3-d megaripples";
constexpr const char* MEGARIPPLES_3D = "3-D megaripples";
constexpr const char* CURRENT_RIPPLES = "current ripples";
constexpr const char* WAVE_RIPPLES = "wave ripples";
constexpr const char* WAVE_FLAT_BED = "wave-induced (upper) flat bed";
constexpr const char* WAVE_RIPPLES_OR_FLAT_BED = "wave ripples or wave-induced (upper) flat bed";

// Current tables by U100 (m/s), first true row wins.
const char* very_coarse_sand_current(double u100) {
    if (u100 < 0.4f) return NO_TRANSPORT;
    if (u100 <= 0.45f) return MEGARIPPLES_2D_OR_SAND_WAVES;
    if (u100 <= 0.5) return "flat bed (lower) or 2-d megaripples or sand waves";
    if (u100 <= 0.6f) return MEGARIPPLES_2D_OR_SAND_WAVES;
    if (u100 <= 1.0) return "sand waves";
    if (u100 > 2.95f) return UPPER_FLAT_BED_SUSPENSION;
    return UPPER_FLAT_BED_RIBBONS;
}

const char* coarse_sand_current(double u100) {
    if (u100 < 0.25) return NO_TRANSPORT;
    if (u100 < 0.35f) return CURRENT_RIPPLES;
    if (u100 < 0.4f) return "flat bed (lower)";
    if (u100 < 0.45f) return "flat bed (lower) or 2-d megaripples";
    if (u100 < 0.5) return MEGARIPPLES_2D;
    if (u100 < 0.6f) return MEGARIPPLES_2D_OR_SAND_WAVES;
    if (u100 < 1.0) return SAND_WAVES_OR_3D;
    if (u100 < 1.5) return MEGARIPPLES_3D;
    if (u100 >= 2.4f) return UPPER_FLAT_BED_SUSPENSION;
    return UPPER_FLAT_BED_RIBBONS;
}

const char* medium_sand_current(double u100) {
    if (u100 < 0.2f) return NO_TRANSPORT;
    if (u100 < 0.5) return CURRENT_RIPPLES;
    if (u100 < 0.6f) return MEGARIPPLES_2D;
    if (u100 < 1.0) return SAND_WAVES_OR_3D;
    if (u100 < 1.5) return MEGARIPPLES_3D;
    if (u100 >= 1.7f) return UPPER_FLAT_BED_SUSPENSION;
    return UPPER_FLAT_BED_RIBBONS;
}

const char* fine_sand_current(double u100) {
    if (u100 < 0.13f) return NO_TRANSPORT;
    if (u100 < 0.6f) return CURRENT_RIPPLES;
    if (u100 >= 0.85f) return UPPER_FLAT_BED_SUSPENSION;
    return UPPER_FLAT_BED_RIBBONS;
}

// Wave tables W1 to W3 by u_b (m/s): the three thresholds of each class.
const char* wave_table(double ub, double no_transport_below, double ripples_below,
                       double flat_bed_from) {
    if (ub < no_transport_below) return NO_TRANSPORT;
    if (ub < ripples_below) return WAVE_RIPPLES;
    if (ub >= flat_bed_from) return WAVE_FLAT_BED;
    return WAVE_RIPPLES_OR_FLAT_BED;
}

const char* very_coarse_sand_waves(double ub) { return wave_table(ub, 0.3f, 1.0, 2.0); }
const char* coarse_sand_waves(double ub) { return wave_table(ub, 0.2f, 0.9f, 1.25); }
const char* medium_sand_waves(double ub) { return wave_table(ub, 0.13f, 0.8f, 1.0); }

const char* fine_sand_waves(double ub) {
    if (ub < 0.1f) return NO_TRANSPORT;
    if (ub >= 0.7f) return WAVE_FLAT_BED;
    return WAVE_RIPPLES;
}

// Ripple classification under combined flow after Qo and Orvo (1998).
void describe_combined_flow_ripples(const BoundaryLayerState& b, const BedformInputs& in,
                                    double breakoff_shear_velocity, double dominance_ratio,
                                    DescriptionText& text) {
    append_message(text, "bedform types predicted based on SIB data of Qo and Orvo (1998)");
    if (in.critical_shear_velocity > in.crest_shear_velocity) {
        append_message(text, NO_TRANSPORT);
    } else if (in.upper_plane_bed_shear_velocity <= b.transport_shear_velocity) {
        append_message(text, UPPER_FLAT_BED_SUSPENSION);
    } else if (in.critical_shear_velocity <= in.skin_shear_velocity) {
        append_message(text, b.transport_shear_velocity < breakoff_shear_velocity
                                 ? "equilibrium ripples"
                                 : "break-off ripples");
        if (dominance_ratio < CURRENT_DOMINANCE_RATIO) {
            append_message(text, "current-dominated ripples");
        } else if (dominance_ratio > WAVE_DOMINANCE_RATIO) {
            append_message(text, "wave-dominated ripples");
        } else {
            append_message(text, "wave-current ripples");
        }
    } else {
        // The crests move grains but the mean skin shear velocity is below
        // the threshold of motion.
        append_message(text, "weak-transport ripples");
    }
    append_ripple_dimensions(text, in.ripple_height, in.ripple_length);
}

void describe_wave_ripples(double wave_shields, double current_shields, const BedformInputs& in,
                           DescriptionText& text) {
    const double total_shields = wave_shields + current_shields;
    if (current_shields < POORLY_DEVELOPED_CURRENT_SHIELDS &&
        POORLY_DEVELOPED_TOTAL_SHIELDS_MIN <= total_shields &&
        total_shields < POORLY_DEVELOPED_TOTAL_SHIELDS_MAX) {
        append_message(text, "Poorly developed ripples may exist depending on");
        append_message(text, "local bioturbation rates and broadness of wave spectrum");
    }
    append_wave_ripple_length(text, in.ripple_length);
    append_wave_ripple_height(text, in.ripple_height);
}

void describe_current_ripples(const BedformInputs& in, DescriptionText& text) {
    append_current_ripple_length(text, in.ripple_length);
    append_current_ripple_height(text, in.ripple_height);
}

}  // namespace

BedformDescription describe_bedforms(const PhysicalConstants& constants,
                                     const BoundaryLayerState& b, const BedformInputs& in,
                                     DescriptionText& text) {
    BedformDescription result{};
    const double g = constants.gravity;
    const double pi = constants.pi;
    const double d = in.grain_diameter;
    const double rho = in.water_density;
    const double rho_s = in.sediment_density;

    // Lines 1 to 6 only: the driver has blanked all seven already.
    std::memset(text.lines, ' ', sizeof text.lines[0] * (TEXT_LINES - 1));
    text.line_count = 0;

    const double s = rho_s / rho;
    const double nu = in.dynamic_viscosity / rho;
    const double fluid_sediment = d * std::sqrt((s - 1.0) * g * d) / (4.0 * nu);
    const double critical_shields =
        in.critical_shear_velocity * in.critical_shear_velocity / ((s - 1.0) * g * d);
    // Ripple break-off criterion of Grant and Madsen (1982) in double
    // constants; it replaces the boundary layer's single-precision value.
    const double breakoff = breakoff_shear_velocity(BEDFORM_DESCRIPTION_BREAKOFF,
                                                    critical_shields, fluid_sediment, s, g, d);
    result.breakoff_shear_velocity = breakoff;
    const double dominance_ratio = b.skin_current_shear_velocity == 0.0
                                       ? 1.0
                                       : b.skin_wave_shear_velocity / b.skin_current_shear_velocity;

    if (in.option == CaseOption::mud_with_flow) {
        append_message(text, "No bedform estimates for cohesive sediments ");
        return result;
    }
    if (d > GRAVEL_LIMIT) {
        append_message(text, "possible gravel ripples (e.g. .2 m high & 2 m long)");
        append_message(text, "(see Harnek and Boyd (1987) for further detail)");
        return result;
    }
    if (is_mud(d)) {  // silt or clay
        append_message(text, "Silt or clay (Wentworth scale)");
        append_message(text, "No bedform data available");
        return result;
    }

    const bool waves = in.orbital_velocity != 0.0;
    const bool current = in.current_at_boundary_layer_top != 0.0;
    const double ub = in.orbital_velocity;
    const double u100 = in.current_at_1m;
    const double wave_shields =
        rho * in.friction_factor * (ub * ub) / (2.0 * (rho_s - rho) * g * d);
    const double current_shields =
        rho * (b.skin_current_shear_velocity * b.skin_current_shear_velocity) /
        ((rho_s - rho) * g * d);
    // Wentworth class: 2 - log2(D in mm), truncated toward zero.
    const std::int32_t k = truncate_to_int32(1.0 - std::log(500.0 * d) / std::log(2.0));

    switch (k) {
        case 3:
            append_message(text, "Medium sand (Wentworth scale)");
            if (waves && current) {
                describe_combined_flow_ripples(b, in, breakoff, dominance_ratio, text);
            } else if (waves) {
                append_message(text, "Wave induced bedforms:");
                append_message(text, medium_sand_waves(ub));
                describe_wave_ripples(wave_shields, current_shields, in, text);
            } else if (current) {
                append_message(text, "Current induced bedforms:");
                append_message(text, medium_sand_current(u100));
                describe_current_ripples(in, text);
            }
            return result;
        case 4:
        case 5:
            append_message(text, "Fine or very fine sand (Wentworth scale)");
            if (waves && current) {
                describe_combined_flow_ripples(b, in, breakoff, dominance_ratio, text);
            } else if (waves) {
                append_message(text, fine_sand_waves(ub));
                describe_wave_ripples(wave_shields, current_shields, in, text);
            } else {
                append_message(text, fine_sand_current(u100));
                describe_current_ripples(in, text);
            }
            return result;
        default:
            break;
    }

    // Very coarse (class 1, and any class number out of range) and coarse
    // sand: types only, no dimensions.
    const bool coarse = (k == 2);
    append_message(text, coarse ? "Coarse sand (Wentworth scale)"
                                : "Very coarse sand (Wentworth scale)");
    append_message(text, "bedform dimensions not yet available");
    const char* (*current_table)(double) = coarse ? coarse_sand_current : very_coarse_sand_current;
    if (waves && current) {
        const double angle_degrees = b.effective_wave_current_angle * 180.0 / pi;
        // The orthogonal message continues "for other than very fine-medium
        // sand but:" in the original layout, but the next message takes that
        // line; the continuation is not shown.
        append_message(text, angle_degrees > 45.0
                                 ? "bedforms unknown for orthogonal mixed flow conditions "
                                 : "Bedforms unknown for co-directional mixed flow conditions but:");
        append_message(text, "work by Orvo et al (1987) shows that independent");
        append_message(text, "wave and current bedforms may exist which would be:");
        if (dominance_ratio < 1.0) {
            append_message(text, "Current-dominated bedforms");
            append_message(text, current_table(u100));
        } else {
            append_message(text, "Wave-dominated bedforms");
            append_message(text, very_coarse_sand_waves(ub));
        }
    } else if (waves) {
        append_message(text, "Wave induced bedforms:");
        append_message(text, coarse ? coarse_sand_waves(ub) : very_coarse_sand_waves(ub));
    } else if (current) {
        append_message(text, "Current induced bedforms:");
        append_message(text, current_table(u100));
    }
    return result;
}

}  // namespace velmoran
