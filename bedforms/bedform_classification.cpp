#include "bedforms/bedform_classification.hpp"

#include <cmath>
#include <cstring>

#include "ground/coefficient_sets.hpp"
#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Single-precision limits of the bedform tables, compared in double: a
// float literal converts exactly, so 0.45f is 0.44999998807907104 and a
// current of exactly 0.45 m/s is not below it.
constexpr double GRAVEL_LIMIT = single(0.002f);  // m, Wentworth: above is gravel
// Shields-parameter window of poorly developed wave ripples.
constexpr double POORLY_DEVELOPED_CURRENT_SHIELDS = single(0.04f);
constexpr double POORLY_DEVELOPED_TOTAL_SHIELDS_MIN = single(0.04f);
constexpr double POORLY_DEVELOPED_TOTAL_SHIELDS_MAX = single(0.18f);
// Below this ratio u*w/u*c the ripples of a combined flow are current
// dominated (Qo and Orvo 1998); above WAVE_DOMINANCE_RATIO wave dominated.
constexpr double CURRENT_DOMINANCE_RATIO = 0.75;

// The bedform lines: the messages of the code table.
using B = BedformCode;

// Lines go to the text when there is one; the decision is the same without.
struct Lines {
    DescriptionText* text;
    void add(const char* message) const {
        if (text) append_message(*text, message);
    }
    BedformCode add(BedformCode code) const {
        add(bedform_message(code));
        return code;
    }
};

// Current tables by U100 (m/s), first true row wins.
BedformCode very_coarse_sand_current(double u100) {
    if (u100 < single(0.4f)) return B::no_transport;
    if (u100 <= single(0.45f)) return B::megaripples_2d_or_sand_waves;
    if (u100 <= 0.5) return B::lower_flat_bed_or_2d_megaripples_or_sand_waves;
    if (u100 <= single(0.6f)) return B::megaripples_2d_or_sand_waves;
    if (u100 <= 1.0) return B::sand_waves;
    if (u100 > single(2.95f)) return B::upper_flat_bed_suspension;
    return B::upper_flat_bed_sand_ribbons;
}

BedformCode coarse_sand_current(double u100) {
    if (u100 < 0.25) return B::no_transport;
    if (u100 < single(0.35f)) return B::current_ripples;
    if (u100 < single(0.4f)) return B::lower_flat_bed;
    if (u100 < single(0.45f)) return B::lower_flat_bed_or_2d_megaripples;
    if (u100 < 0.5) return B::megaripples_2d;
    if (u100 < single(0.6f)) return B::megaripples_2d_or_sand_waves;
    if (u100 < 1.0) return B::sand_waves_or_3d_megaripples;
    if (u100 < 1.5) return B::megaripples_3d;
    if (u100 >= single(2.4f)) return B::upper_flat_bed_suspension;
    return B::upper_flat_bed_sand_ribbons;
}

BedformCode medium_sand_current(double u100) {
    if (u100 < single(0.2f)) return B::no_transport;
    if (u100 < 0.5) return B::current_ripples;
    if (u100 < single(0.6f)) return B::megaripples_2d;
    if (u100 < 1.0) return B::sand_waves_or_3d_megaripples;
    if (u100 < 1.5) return B::megaripples_3d;
    if (u100 >= single(1.7f)) return B::upper_flat_bed_suspension;
    return B::upper_flat_bed_sand_ribbons;
}

BedformCode fine_sand_current(double u100) {
    if (u100 < single(0.13f)) return B::no_transport;
    if (u100 < single(0.6f)) return B::current_ripples;
    if (u100 >= single(0.85f)) return B::upper_flat_bed_suspension;
    return B::upper_flat_bed_sand_ribbons;
}

// Wave tables W1 to W3 by u_b (m/s): the three thresholds of each class.
BedformCode wave_table(double ub, double no_transport_below, double ripples_below,
                       double flat_bed_from) {
    if (ub < no_transport_below) return B::no_transport;
    if (ub < ripples_below) return B::wave_ripples;
    if (ub >= flat_bed_from) return B::wave_upper_flat_bed;
    return B::wave_ripples_or_upper_flat_bed;
}

BedformCode very_coarse_sand_waves(double ub) { return wave_table(ub, single(0.3f), 1.0, 2.0); }
BedformCode coarse_sand_waves(double ub) { return wave_table(ub, single(0.2f), single(0.9f), 1.25); }
BedformCode medium_sand_waves(double ub) { return wave_table(ub, single(0.13f), single(0.8f), 1.0); }

BedformCode fine_sand_waves(double ub) {
    if (ub < single(0.1f)) return B::no_transport;
    if (ub >= single(0.7f)) return B::wave_upper_flat_bed;
    return B::wave_ripples;
}

// Ripple classification under combined flow after Qo and Orvo (1998).
BedformCode describe_combined_flow_ripples(const BoundaryLayerState& b, const BedformInputs& in,
                                           double breakoff_shear_velocity, double dominance_ratio,
                                           const Lines& lines) {
    lines.add("bedform types predicted based on SIB data of Qo and Orvo (1998)");
    BedformCode code;
    if (in.records.grain.critical_shear_velocity > in.crest_shear_velocity) {
        code = lines.add(B::no_transport);
    } else if (in.records.grain.upper_plane_bed_shear_velocity <= b.transport_shear_velocity) {
        code = lines.add(B::upper_flat_bed_suspension);
    } else if (in.records.grain.critical_shear_velocity <= in.records.shear.skin_shear_velocity) {
        code = lines.add(b.transport_shear_velocity < breakoff_shear_velocity ? B::equilibrium_ripples
                                                                              : B::breakoff_ripples);
        if (dominance_ratio < CURRENT_DOMINANCE_RATIO) {
            lines.add("current-dominated ripples");
        } else if (dominance_ratio > WAVE_DOMINANCE_RATIO) {
            lines.add("wave-dominated ripples");
        } else {
            lines.add("wave-current ripples");
        }
    } else {
        // The crests move grains but the mean skin shear velocity is below
        // the threshold of motion.
        code = lines.add(B::weak_transport_ripples);
    }
    const BoundaryLayerResults& bl = in.records.boundary_layer;
    if (lines.text) append_ripple_dimensions(*lines.text, bl.ripple_height, bl.ripple_length);
    return code;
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
    append_wave_ripple_length(text, in.records.boundary_layer.ripple_length);
    append_wave_ripple_height(text, in.records.boundary_layer.ripple_height);
}

void describe_current_ripples(const BedformInputs& in, DescriptionText& text) {
    append_current_ripple_length(text, in.records.boundary_layer.ripple_length);
    append_current_ripple_height(text, in.records.boundary_layer.ripple_height);
}

// Ripple break-off criterion of Grant and Madsen (1982) in double constants
// (m/s); it replaces the boundary layer's single-precision value.
double judge_breakoff_shear_velocity(const BedformInputs& in) {
    const double d = in.records.forcing.grain_diameter;
    const double s = in.records.forcing.sediment_density / in.records.water.water_density;
    const double nu = in.records.water.dynamic_viscosity / in.records.water.water_density;
    const double fluid_sediment = d * std::sqrt((s - 1.0) * GRAVITY * d) / (4.0 * nu);
    const double u_cr = in.records.grain.critical_shear_velocity;
    const double critical_shields = u_cr * u_cr / ((s - 1.0) * GRAVITY * d);
    return breakoff_shear_velocity(BEDFORM_DESCRIPTION_BREAKOFF, critical_shields,
                                   fluid_sediment, s, GRAVITY, d);
}

// Wentworth class of a sand grain: 2 - log2(D in mm), truncated toward zero
// (1 very coarse, 2 coarse, 3 medium, 4 fine, 5 very fine sand).
std::int32_t wentworth_class(double grain_diameter) {
    return truncate_to_int32(1.0 - vm_log(500.0 * grain_diameter) / vm_log(2.0));
}

// The bed of a sand case by its Wentworth class and the flows present.
struct SandBed {
    const BoundaryLayerState& b;
    const BedformInputs& in;
    const Lines& lines;
    double breakoff;         // u*bf (m/s)
    double dominance_ratio;  // u*w'/u*c' (-), 1 without a current
    bool waves;
    bool current;

    BedformCode combined_flow_ripples() const {
        return describe_combined_flow_ripples(b, in, breakoff, dominance_ratio, lines);
    }

    // The Shields parameters only decide a text line (poorly developed wave
    // ripples).
    void wave_ripple_lines() const {
        if (!lines.text) return;
        const double rho = in.records.water.water_density;
        const double rho_s = in.records.forcing.sediment_density;
        const double d = in.records.forcing.grain_diameter;
        const double ub = in.records.waves.orbital_velocity;
        const double wave_shields =
            rho * in.records.boundary_layer.friction_factor * (ub * ub) /
            (2.0 * (rho_s - rho) * GRAVITY * d);
        const double current_shields =
            rho * (b.skin_current_shear_velocity * b.skin_current_shear_velocity) /
            ((rho_s - rho) * GRAVITY * d);
        describe_wave_ripples(wave_shields, current_shields, in, *lines.text);
    }
    void current_ripple_lines() const {
        if (lines.text) describe_current_ripples(in, *lines.text);
    }

    BedformCode medium_sand() const {
        lines.add("Medium sand (Wentworth scale)");
        BedformCode code = B::none;
        if (waves && current) {
            code = combined_flow_ripples();
        } else if (waves) {
            lines.add("Wave induced bedforms:");
            code = lines.add(medium_sand_waves(in.records.waves.orbital_velocity));
            wave_ripple_lines();
        } else if (current) {
            lines.add("Current induced bedforms:");
            code = lines.add(medium_sand_current(in.records.boundary_layer.current_at_1m));
            current_ripple_lines();
        }
        return code;
    }

    // Fine and very fine sand: without waves the current table, even for a
    // still bed.
    BedformCode fine_sand() const {
        lines.add("Fine or very fine sand (Wentworth scale)");
        BedformCode code;
        if (waves && current) {
            code = combined_flow_ripples();
        } else if (waves) {
            code = lines.add(fine_sand_waves(in.records.waves.orbital_velocity));
            wave_ripple_lines();
        } else {
            code = lines.add(fine_sand_current(in.records.boundary_layer.current_at_1m));
            current_ripple_lines();
        }
        return code;
    }

    // Very coarse (class 1, and any class number out of range) and coarse
    // sand: types only, no dimensions.
    BedformCode coarse_sand(bool coarse) const {
        const double ub = in.records.waves.orbital_velocity;
        const double u100 = in.records.boundary_layer.current_at_1m;
        lines.add(coarse ? "Coarse sand (Wentworth scale)" : "Very coarse sand (Wentworth scale)");
        lines.add("bedform dimensions not yet available");
        BedformCode (*current_table)(double) =
            coarse ? coarse_sand_current : very_coarse_sand_current;
        BedformCode code = B::none;
        if (waves && current) {
            const double angle_degrees = b.effective_wave_current_angle * 180.0 / PI;
            // The orthogonal message is cut after "conditions ": the next
            // message takes the line of its continuation.
            lines.add(angle_degrees > 45.0
                          ? "bedforms unknown for orthogonal mixed flow conditions "
                          : "Bedforms unknown for co-directional mixed flow conditions but:");
            lines.add("work by Orvo et al (1987) shows that independent");
            lines.add("wave and current bedforms may exist which would be:");
            if (dominance_ratio < 1.0) {
                lines.add("Current-dominated bedforms");
                code = lines.add(current_table(u100));
            } else {
                lines.add("Wave-dominated bedforms");
                code = lines.add(very_coarse_sand_waves(ub));
            }
        } else if (waves) {
            lines.add("Wave induced bedforms:");
            code = lines.add(coarse ? coarse_sand_waves(ub) : very_coarse_sand_waves(ub));
        } else if (current) {
            lines.add("Current induced bedforms:");
            code = lines.add(current_table(u100));
        }
        return code;
    }
};

}  // namespace

BedformDescription describe_bedforms(const BedformInputs& in, DescriptionText* text) {
    const BoundaryLayerState& b = in.records.boundary_layer.layer;
    BedformDescription result{};
    result.code = BedformCode::none;
    const Lines lines{text};
    const double d = in.records.forcing.grain_diameter;

    // Lines 1 to 6 only: the driver has blanked all seven already.
    if (text) {
        std::memset(text->lines, ' ', sizeof text->lines[0] * (TEXT_LINES - 1));
        text->line_count = 0;
    }

    result.breakoff_shear_velocity = judge_breakoff_shear_velocity(in);
    const double dominance_ratio = b.skin_current_shear_velocity == 0.0
                                       ? 1.0
                                       : b.skin_wave_shear_velocity / b.skin_current_shear_velocity;

    if (in.records.forcing.option == CaseOption::mud_with_flow) {
        result.code = lines.add(B::cohesive_no_estimate);
        return result;
    }
    if (d > GRAVEL_LIMIT) {
        result.code = lines.add(B::gravel_ripples);
        lines.add("(see Harnek and Boyd (1987) for further detail)");
        return result;
    }
    if (is_mud(d)) {  // silt or clay
        lines.add("Silt or clay (Wentworth scale)");
        result.code = lines.add(B::silt_or_clay);
        return result;
    }

    const SandBed sand{b,
                       in,
                       lines,
                       result.breakoff_shear_velocity,
                       dominance_ratio,
                       in.records.waves.orbital_velocity != 0.0,
                       in.records.boundary_layer.current_at_boundary_layer_top != 0.0};
    switch (const std::int32_t k = wentworth_class(d)) {
        case 3:
            result.code = sand.medium_sand();
            break;
        case 4:
        case 5:
            result.code = sand.fine_sand();
            break;
        default:
            result.code = sand.coarse_sand(k == 2);
            break;
    }
    return result;
}

}  // namespace velmoran
