#include "driver/case_sequence.hpp"

#include <cmath>
#include <limits>

#include "ground/quality_flags.hpp"
#include "ground/seawater.hpp"

namespace velmoran {

namespace {

// A combined shear velocity that came back exactly 0 (a current-only case
// leaves the combined skin value unset, a waves-only case the total one)
// takes the larger of its current and wave components, so that the
// sediment steps see the shear velocity that acts; a NaN comparison takes
// the wave value.
double repair_zero_shear_velocity(double combined, double current, double wave) {
    if (combined == 0.0) return (current >= wave) ? current : wave;
    return combined;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The boundary layer has no solution: NaN for everything computed from it.
// Kept: the wave kinematics, the sediment properties, the wave-current angle
// (directions only), the break-off shear velocity (thresholds only) and a
// ripple that the flow did not shape.
void withhold_boundary_layer(bool keep_ripple, CaseResults& r) {
    BoundaryLayerResults& bl = r.boundary_layer;
    bl.friction_factor = NaN;
    bl.current_at_boundary_layer_top = NaN;
    bl.current_at_1m = NaN;
    bl.skin_shear_velocity = NaN;
    bl.total_shear_velocity = NaN;
    bl.roughness_length = NaN;
    r.skin_shear_velocity = NaN;
    r.total_shear_velocity = NaN;
    BoundaryLayerState& b = bl.layer;
    b.apparent_roughness = NaN;
    b.effective_wave_current_angle = NaN;
    b.wave_boundary_layer_thickness = NaN;
    b.skin_current_shear_velocity = NaN;
    b.skin_wave_shear_velocity = NaN;
    b.crest_shear_velocity = NaN;
    b.transport_shear_velocity = NaN;
    b.total_current_shear_velocity = NaN;
    b.total_wave_shear_velocity = NaN;
    b.bed_roughness = NaN;
    if (!keep_ripple) {
        bl.ripple_height = NaN;
        bl.ripple_length = NaN;
        b.crest_amplification = NaN;
    }
}

// The mud step is not run: the bed and the water column stay as given.
CohesiveStepResults withheld_mud_step() {
    return CohesiveStepResults{
        .bed_shear_stress = NaN,
        .net_erosion_rate = NaN,
        .net_bed_lowering = NaN,
        .suspended_load_transport = NaN,
        .final_total_concentration = NaN,
        .ulva_stress_increment = NaN,
    };
}

// The sand chain would run on NaN: its results are NaN. The profile keeps
// its heights (the standard levels up to the surface).
void withhold_sand_transport(double water_depth, CaseResults& r) {
    WaveCycleTiming& t = r.timing;
    t.bedload_stop_time = t.bedload_restart_time = NaN;
    t.suspension_stop_time = t.suspension_restart_time = NaN;
    t.bedload_only_percentage = t.suspension_percentage = NaN;
    t.crest_shear_velocity = NaN;
    ConcentrationProfile& p = r.profile;
    p.reference_concentration = NaN;
    p.skin_bed_shear_stress = NaN;
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        p.profile_concentrations[k] = NaN;
        p.profile_velocities[k] = NaN;
        if (p.profile_heights[k] >= water_depth) break;  // the surface, the last level
    }
    p.suspended_transport_rate = NaN;
    p.suspended_transport_direction = NaN;
    p.depth_mean_concentration = NaN;
    r.transport.volume_transport_rate = NaN;
    r.transport.mass_transport_rate = NaN;
    r.transport.transport_direction = NaN;
}

BoundaryLayerInputs boundary_layer_inputs(const CaseInputs& in, const SeaWater& water,
                                          const SedimentProperties& grain) {
    return BoundaryLayerInputs{
        .current_speed = in.current_speed,
        .current_height = in.current_height,
        .current_direction = in.current_direction,
        .wave_period = in.wave_period,
        .wave_direction = in.wave_direction,
        .grain_diameter = in.grain_diameter,
        .kinematic_viscosity = water.kinematic_viscosity,
        .water_density = water.water_density,
        .sediment_density = in.sediment_density,
        .critical_shear_velocity = grain.critical_shear_velocity,
        .upper_plane_bed_shear_velocity = grain.upper_plane_bed_shear_velocity,
        .given_ripple_height = in.ripple_height,
        .given_ripple_length = in.ripple_length,
    };
}

CohesiveStepResults mud_step_after_flow(const CohesiveParameters& cohesive, const CaseInputs& in,
                                        const SeaWater& water, const CaseResults& r,
                                        double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE]) {
    return run_cohesive_step(cohesive, CONC, BEDCHA, BED_ROWS,
                             CohesiveStepInputs{
                                 .time_step = in.time_step,
                                 .shear_velocity = r.skin_shear_velocity,
                                 .transport_current_speed = r.boundary_layer.current_at_1m,
                                 .water_depth = in.water_depth,
                                 .water_density = water.water_density,
                                 .kinematic_viscosity = water.kinematic_viscosity,
                                 .ulva_cover = in.ulva_cover,
                             });
}

WaveCycleTiming timing_of(const CaseInputs& in,
                          const SeaWater& water, const CaseResults& r) {
    const BoundaryLayerResults& bl = r.boundary_layer;
    return compute_wave_cycle_timing(bl.layer,
        WaveCycleTimingInputs{
            .water_density = water.water_density,
            .current_at_boundary_layer_top = bl.current_at_boundary_layer_top,
            .orbital_velocity = r.waves.orbital_velocity,
            .wave_period = in.wave_period,
            .current_at_1m = bl.current_at_1m,
            .critical_shear_velocity = r.grain.critical_shear_velocity,
            .suspension_shear_velocity = r.grain.suspension_shear_velocity,
            .skin_shear_velocity = r.skin_shear_velocity,
        });
}

ConcentrationProfile profile_of(const CaseInputs& in, const SeaWater& water, const CaseResults& r) {
    const BoundaryLayerResults& bl = r.boundary_layer;
    return compute_concentration_profile(
        bl.layer,
        ConcentrationProfileInputs{
            .water_depth = in.water_depth,
            .water_density = water.water_density,
            .settling_velocity = r.grain.settling_velocity,
            .orbital_velocity = r.waves.orbital_velocity,
            .current_direction = in.current_direction,
            .skin_shear_velocity = r.skin_shear_velocity,
            .total_shear_velocity = r.total_shear_velocity,
            .critical_shear_velocity = r.grain.critical_shear_velocity,
            .suspension_shear_velocity = r.grain.suspension_shear_velocity,
            .upper_plane_bed_shear_velocity = r.grain.upper_plane_bed_shear_velocity,
            .roughness_length = bl.roughness_length,
        });
}

TransportRate transport_of(const CaseInputs& in,
                           const SeaWater& water, const CaseResults& r) {
    const BoundaryLayerResults& bl = r.boundary_layer;
    return compute_transport_rate(bl.layer, r.timing,
        TransportRateInputs{
            .water_depth = in.water_depth,
            .current_at_boundary_layer_top = bl.current_at_boundary_layer_top,
            .orbital_velocity = r.waves.orbital_velocity,
            .current_at_1m = bl.current_at_1m,
            .wave_period = in.wave_period,
            .grain_diameter = in.grain_diameter,
            .bed_slope = in.bed_slope,
            .sediment_density = in.sediment_density,
            .water_density = water.water_density,
            .critical_shear_velocity = r.grain.critical_shear_velocity,
            .friction_factor = bl.friction_factor,
            .skin_shear_velocity = r.skin_shear_velocity,
            .wave_height = in.wave_height,
            .current_direction = in.current_direction,
            .wave_direction = in.wave_direction,
            .formula = in.option,
            .dimensionless_grain_size = r.grain.dimensionless_grain_size,
            .settling_velocity = r.grain.settling_velocity,
            .upper_plane_bed_shear_velocity = r.grain.upper_plane_bed_shear_velocity,
        });
}

WaveKinematics withheld_waves() {
    WaveKinematics w{};
    w.orbital_velocity = w.orbital_excursion = w.wave_length = NaN;
    w.converged = true;
    return w;
}

SedimentProperties withheld_grain() {
    return SedimentProperties{NaN, NaN, NaN, NaN, NaN};
}

TransportRate withheld_transport() {
    TransportRate t{};
    t.volume_transport_rate = t.mass_transport_rate = t.transport_direction = NaN;
    return t;
}

// An input of the boundary layer is missing or impossible: the whole record
// is NaN, the wave-current angle and the ripple included.
void withhold_flow(CaseResults& r) {
    withhold_boundary_layer(false, r);
    r.boundary_layer.layer.wave_current_angle = NaN;
    r.boundary_layer.layer.breakoff_shear_velocity = NaN;
    r.boundary_layer.converged = true;
    r.boundary_layer.ripple_converged = true;
}

// The flag of the case from its check and its records.
void finish_flags(const CaseInputs& in, CaseResults& r) {
    const bool flow = r.check.usable(record_flow) && r.converged;
    r.quality_flag = r.check.quality_flag |
                     range_flags(in, r.check, r.transport.stream_power_efficiency) |
                     (r.check.usable(record_flow) && !r.converged ? quality_not_converged : 0);
    // The description of IOPT1 = 7 names the mud algorithm and reads no
    // result; IOPT1 = 10 has no boundary layer to converge.
    r.bed_defined = in.option == CaseOption::mud_with_flow ||
                    (r.check.usable(record_bed) &&
                     (in.option == CaseOption::mud_imposed_stress || flow));
}

}  // namespace

CaseResults run_case_sequence(const CohesiveParameters& cohesive, const CaseInputs& in,
                              double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                              const SandChainSteps& steps) {
    CaseResults r{};
    r.converged = true;
    InputCheck& check = r.check;
    check = check_case_inputs(in);
    SeaWater& water = r.water;
    compute_seawater_properties(in.water_temperature, in.salinity, water.water_density,
                                water.dynamic_viscosity);
    water.kinematic_viscosity = water.dynamic_viscosity / water.water_density;
    check_sea_water(water.water_density, water.dynamic_viscosity, check);
    if (!check.usable(record_water)) water = SeaWater{NaN, NaN, NaN};

    if (in.option == CaseOption::mud_imposed_stress) {
        // The imposed bed shear stress (IN1(3), Pa) as a shear velocity; the
        // boundary layer is not computed.
        r.skin_shear_velocity = check.usable(record_flow)
                                    ? std::pow(in.current_speed / water.water_density, 0.5)
                                    : NaN;
        r.boundary_layer.ripple_height = in.ripple_height;
        r.boundary_layer.ripple_length = in.ripple_length;
        r.mud = !check.usable(record_mud)
                    ? withheld_mud_step()
                    : run_cohesive_step(cohesive, CONC, BEDCHA, BED_ROWS,
                                        CohesiveStepInputs{
                                            .time_step = in.time_step,
                                            .shear_velocity = r.skin_shear_velocity,
                                            .transport_current_speed = 0.0,
                                            .water_depth = in.water_depth,
                                            .water_density = water.water_density,
                                            .kinematic_viscosity = water.kinematic_viscosity,
                                            .ulva_cover = in.ulva_cover,
                                        });
        finish_flags(in, r);
        return r;
    }

    r.waves = check.usable(record_waves)
                  ? compute_wave_kinematics(in.wave_height, in.wave_period, in.water_depth)
                  : withheld_waves();
    if (in.option != CaseOption::mud_with_flow)
        r.grain = check.usable(record_grain)
                      ? compute_sediment_properties(water.kinematic_viscosity,
                                                    in.grain_diameter, in.sediment_density,
                                                    water.water_density)
                      : withheld_grain();
    if (!check.usable(record_flow)) {
        withhold_flow(r);
    } else {
        r.boundary_layer = compute_boundary_layer(cohesive, r.waves,
                                                  boundary_layer_inputs(in, water, r.grain));
        r.iteration_passes = r.waves.iteration_passes + r.boundary_layer.iteration_passes;

        const BoundaryLayerState& layer = r.boundary_layer.layer;
        r.total_shear_velocity = repair_zero_shear_velocity(r.boundary_layer.total_shear_velocity,
                                                            layer.total_current_shear_velocity,
                                                            layer.total_wave_shear_velocity);
        r.skin_shear_velocity = repair_zero_shear_velocity(r.boundary_layer.skin_shear_velocity,
                                                           layer.skin_current_shear_velocity,
                                                           layer.skin_wave_shear_velocity);

        r.converged = r.waves.converged && r.boundary_layer.converged;
        if (!r.converged)
            withhold_boundary_layer(r.waves.converged && r.boundary_layer.ripple_converged, r);
    }
    const bool flow = check.usable(record_flow) && r.converged;

    if (in.option == CaseOption::mud_with_flow) {
        r.mud = flow && check.usable(record_mud)
                    ? mud_step_after_flow(cohesive, in, water, r, CONC, BEDCHA)
                    : withheld_mud_step();
        finish_flags(in, r);
        return r;
    }

    if (!flow) {
        // The profile runs only for its heights, which come from the depth.
        r.profile = profile_of(in, water, r);
        withhold_sand_transport(in.water_depth, r);
        if (!check.depth_usable)  // no levels: the whole profile is NaN
            for (int k = 0; k < PROFILE_LEVELS; ++k)
                r.profile.profile_heights[k] = r.profile.profile_concentrations[k] =
                    r.profile.profile_velocities[k] = NaN;
    } else {
        if (steps.timing || steps.transport) r.timing = timing_of(in, water, r);
        if (steps.profile) r.profile = profile_of(in, water, r);
        if (steps.transport)
            r.transport = check.usable(record_transport) ? transport_of(in, water, r)
                                                         : withheld_transport();
    }
    finish_flags(in, r);
    return r;
}

}  // namespace velmoran
