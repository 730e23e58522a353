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

// A boundary layer that could not be computed: every quantity NaN, no
// iteration run, nothing left unconverged.
BoundaryLayerResults withheld_boundary_layer() {
    return BoundaryLayerResults{
        .roughness_length = NaN,
        .friction_factor = NaN,
        .current_at_boundary_layer_top = NaN,
        .current_at_1m = NaN,
        .skin_shear_velocity = NaN,
        .total_shear_velocity = NaN,
        .ripple_height = NaN,
        .ripple_length = NaN,
        .layer = {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN},
        .iteration_passes = 0,
        .converged = true,
        .ripple_converged = true,
    };
}

// The boundary layer has no solution: the record is NaN as a whole, the
// acting shear velocities with it, but for what the failed iteration does
// not shape: the wave-current angle (the directions alone), the break-off
// shear velocity (the grain's thresholds alone) and, when it converged, the
// ripple with its crest amplification (a given ripple of coarse sand or mud,
// or one predicted before the iteration failed). The passes and convergence
// flags stay as counted.
void withhold_unconverged_flow(bool keep_ripple, CaseResults& r) {
    const BoundaryLayerResults solved = r.boundary_layer;
    BoundaryLayerResults& bl = r.boundary_layer;
    bl = withheld_boundary_layer();
    bl.iteration_passes = solved.iteration_passes;
    bl.converged = solved.converged;
    bl.ripple_converged = solved.ripple_converged;
    bl.layer.wave_current_angle = solved.layer.wave_current_angle;
    bl.layer.breakoff_shear_velocity = solved.layer.breakoff_shear_velocity;
    if (keep_ripple) {
        bl.ripple_height = solved.ripple_height;
        bl.ripple_length = solved.ripple_length;
        bl.layer.crest_amplification = solved.layer.crest_amplification;
    }
    r.shear = BedShearVelocities{NaN, NaN};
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

WaveCycleTiming withheld_timing() {
    return WaveCycleTiming{NaN, NaN, NaN, NaN, NaN, NaN, NaN};
}

// The profile of a flow that is not usable keeps its heights (the standard
// levels up to the surface, which come from the depth alone); the rest is
// NaN.
void withhold_profile(double water_depth, ConcentrationProfile& p) {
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

// No stream-power efficiency is computed (0).
TransportRate withheld_transport() {
    TransportRate t{};
    t.volume_transport_rate = t.mass_transport_rate = t.transport_direction = NaN;
    return t;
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
        r.shear.skin_shear_velocity = check.usable(record_flow)
                                          ? std::pow(in.imposed_bed_shear_stress / water.water_density, 0.5)
                                          : NaN;
        r.boundary_layer.ripple_height = in.ripple_height;
        r.boundary_layer.ripple_length = in.ripple_length;
        r.mud = !check.usable(record_mud)
                    ? withheld_mud_step()
                    : run_cohesive_step(cohesive, CONC, BEDCHA, BED_ROWS, in, water,
                                        CohesiveStepInputs{
                                            .shear_velocity = r.shear.skin_shear_velocity,
                                            .transport_current_speed = 0.0,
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
        // An input of the boundary layer is missing or impossible: the whole
        // record is NaN, the wave-current angle and the ripple included.
        r.boundary_layer = withheld_boundary_layer();
        r.shear = BedShearVelocities{NaN, NaN};
    } else {
        r.boundary_layer = compute_boundary_layer(cohesive, in, water, r.grain, r.waves);
        r.iteration_passes = r.waves.iteration_passes + r.boundary_layer.iteration_passes;

        const BoundaryLayerState& layer = r.boundary_layer.layer;
        r.shear.total_shear_velocity =
            repair_zero_shear_velocity(r.boundary_layer.total_shear_velocity,
                                       layer.total_current_shear_velocity,
                                       layer.total_wave_shear_velocity);
        r.shear.skin_shear_velocity =
            repair_zero_shear_velocity(r.boundary_layer.skin_shear_velocity,
                                       layer.skin_current_shear_velocity,
                                       layer.skin_wave_shear_velocity);

        r.converged = r.waves.converged && r.boundary_layer.converged;
        if (!r.converged)
            withhold_unconverged_flow(r.waves.converged && r.boundary_layer.ripple_converged, r);
    }
    const bool flow = check.usable(record_flow) && r.converged;
    const FlowRecords records{in, water, r.grain, r.waves, r.boundary_layer, r.shear};

    if (in.option == CaseOption::mud_with_flow) {
        r.mud = flow && check.usable(record_mud)
                    ? run_cohesive_step(cohesive, CONC, BEDCHA, BED_ROWS, in, water,
                                        CohesiveStepInputs{
                                            .shear_velocity = r.shear.skin_shear_velocity,
                                            .transport_current_speed =
                                                r.boundary_layer.current_at_1m,
                                        })
                    : withheld_mud_step();
        finish_flags(in, r);
        return r;
    }

    if (!flow) {
        r.timing = withheld_timing();
        // The profile runs only for its heights, which come from the depth.
        r.profile = compute_concentration_profile(records);
        withhold_profile(in.water_depth, r.profile);
        if (!check.depth_usable)  // no levels: the whole profile is NaN
            for (int k = 0; k < PROFILE_LEVELS; ++k)
                r.profile.profile_heights[k] = r.profile.profile_concentrations[k] =
                    r.profile.profile_velocities[k] = NaN;
        r.transport = withheld_transport();
    } else {
        if (steps.timing || steps.transport) r.timing = compute_wave_cycle_timing(records);
        if (steps.profile) r.profile = compute_concentration_profile(records);
        if (steps.transport)
            r.transport = check.usable(record_transport)
                              ? compute_transport_rate(records, r.timing)
                              : withheld_transport();
    }
    finish_flags(in, r);
    return r;
}

}  // namespace velmoran
