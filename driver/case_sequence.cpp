#include "driver/case_sequence.hpp"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <utility>

#include "ground/quality_flags.hpp"
#include "ground/seawater.hpp"
#include "mathlib/math.hpp"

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

// The withheld records are built so that no field can be missed silently.
// A record of doubles alone is filled by nan_record: it initialises as
// many doubles as the record has room for, each from a value that converts
// to double and to nothing else, so a field of another type (an int, a
// bool, a float) fails to compile, and a new double field is NaN with the
// others. A record that mixes types lists every field by name, and the
// count of its fields is asserted, so a new field fails to compile until
// it is given its value there.
struct NaNDouble {
    template <std::same_as<double> T>
    constexpr operator T() const { return NaN; }
};

template <class Record, std::size_t... I>
constexpr Record nan_record(std::index_sequence<I...>) {
    return Record{(static_cast<void>(I), NaNDouble{})...};
}

template <class Record>
constexpr Record nan_record() {
    constexpr std::size_t doubles = sizeof(Record) / sizeof(double);
    static_assert(sizeof(Record) == doubles * sizeof(double) &&
                      []<std::size_t... I>(std::index_sequence<I...>) {
                          return requires { Record{(static_cast<void>(I), NaNDouble{})...}; };
                      }(std::make_index_sequence<doubles>{}),
                  "nan_record fills records of doubles (and arrays of doubles) alone");
    return nan_record<Record>(std::make_index_sequence<doubles>{});
}

// The number of fields of an aggregate: the most initialisers it takes
// from a value that converts to any type (a nested record is one field).
struct AnyField {
    template <class T>
    constexpr operator T() const;
};

template <class Record, class... Fields>
constexpr std::size_t field_count() {
    if constexpr (requires { Record{Fields{}..., AnyField{}}; })
        return field_count<Record, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

// A boundary layer that could not be computed: every quantity NaN, no
// iteration run, nothing left unconverged.
BoundaryLayerResults withheld_boundary_layer() {
    static_assert(field_count<BoundaryLayerResults>() == 12,
                  "a new field of BoundaryLayerResults needs its withheld value here");
    return BoundaryLayerResults{
        .roughness_length = NaN,
        .friction_factor = NaN,
        .current_at_boundary_layer_top = NaN,
        .current_at_1m = NaN,
        .skin_shear_velocity = NaN,
        .total_shear_velocity = NaN,
        .ripple_height = NaN,
        .ripple_length = NaN,
        .layer = nan_record<BoundaryLayerState>(),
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
    r.shear = nan_record<BedShearVelocities>();
}

// The mud step is not run: the bed and the water column stay as given.
CohesiveStepResults withheld_mud_step() { return nan_record<CohesiveStepResults>(); }

WaveCycleTiming withheld_timing() { return nan_record<WaveCycleTiming>(); }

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

// No dispersion relation solved, nothing left unconverged.
WaveKinematics withheld_waves() {
    static_assert(field_count<WaveKinematics>() == 5,
                  "a new field of WaveKinematics needs its withheld value here");
    return WaveKinematics{
        .orbital_velocity = NaN,
        .orbital_excursion = NaN,
        .wave_length = NaN,
        .iteration_passes = 0,
        .converged = true,
    };
}

SedimentProperties withheld_grain() { return nan_record<SedimentProperties>(); }

// No stream-power efficiency is computed (0).
TransportRate withheld_transport() {
    static_assert(field_count<TransportRate>() == 4,
                  "a new field of TransportRate needs its withheld value here");
    return TransportRate{
        .volume_transport_rate = NaN,
        .mass_transport_rate = NaN,
        .transport_direction = NaN,
        .stream_power_efficiency = 0.0,
    };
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

// Density and viscosity of the sea water from its temperature and salinity,
// NaN as a whole when they fail their check.
void compute_sea_water(const CaseInputs& in, CaseResults& r) {
    InputCheck& check = r.check;
    SeaWater& water = r.water;
    compute_seawater_properties(in.water_temperature, in.salinity, water.water_density,
                                water.dynamic_viscosity);
    water.kinematic_viscosity = water.dynamic_viscosity / water.water_density;
    check_sea_water(water.water_density, water.dynamic_viscosity, check);
    if (!check.usable(record_water)) water = nan_record<SeaWater>();
}

// IOPT1 = 10: the mud step under an imposed bed shear stress.
void run_imposed_stress_case(const CohesiveParameters& cohesive, const CaseInputs& in,
                             double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                             CaseResults& r) {
    const InputCheck& check = r.check;
    const SeaWater& water = r.water;
    // The imposed bed shear stress (Pa) as a shear velocity; the
    // boundary layer is not computed.
    r.shear.skin_shear_velocity = check.usable(record_flow)
                                      ? vm_pow(in.imposed_bed_shear_stress / water.water_density, 0.5)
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
}

// The flow of the case: the wave kinematics, the grain (sand options), the
// boundary layer and the shear velocities that act on the bed. NaN as a
// whole when an input of the boundary layer is missing or impossible; NaN
// but for what the iteration does not shape when it did not converge.
void solve_flow(const CohesiveParameters& cohesive, const CaseInputs& in, CaseResults& r) {
    const InputCheck& check = r.check;
    const SeaWater& water = r.water;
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
        // The wave-current angle and the ripple are NaN with the rest.
        r.boundary_layer = withheld_boundary_layer();
        r.shear = nan_record<BedShearVelocities>();
        return;
    }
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

// IOPT1 = 7: the mud step under the flow's skin shear velocity, the
// suspension carried away by the current at 1 m.
CohesiveStepResults mud_step_under_flow(const CohesiveParameters& cohesive, const CaseInputs& in,
                                        double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                                        bool flow, const CaseResults& r) {
    return flow && r.check.usable(record_mud)
               ? run_cohesive_step(cohesive, CONC, BEDCHA, BED_ROWS, in, r.water,
                                   CohesiveStepInputs{
                                       .shear_velocity = r.shear.skin_shear_velocity,
                                       .transport_current_speed = r.boundary_layer.current_at_1m,
                                   })
               : withheld_mud_step();
}

// The sand chain of a flow that is not usable: the timing and the transport
// NaN, the profile with its heights alone (none without a usable depth).
void withhold_sand_chain(const CaseInputs& in, const FlowRecords& records, CaseResults& r) {
    r.timing = withheld_timing();
    // The profile runs only for its heights, which come from the depth.
    r.profile = compute_concentration_profile(records);
    withhold_profile(in.water_depth, r.profile);
    if (!r.check.depth_usable)  // no levels: the whole profile is NaN
        for (int k = 0; k < PROFILE_LEVELS; ++k)
            r.profile.profile_heights[k] = r.profile.profile_concentrations[k] =
                r.profile.profile_velocities[k] = NaN;
    r.transport = withheld_transport();
}

// The sand chain after the boundary layer: the wave-cycle timing, the
// concentration profile and the transport rate, each when asked for.
void run_sand_chain(const FlowRecords& records, const SandChainSteps& steps, CaseResults& r) {
    if (steps.timing || steps.transport) r.timing = compute_wave_cycle_timing(records);
    if (steps.profile) r.profile = compute_concentration_profile(records);
    if (steps.transport)
        r.transport = r.check.usable(record_transport)
                          ? compute_transport_rate(records, r.timing)
                          : withheld_transport();
}

}  // namespace

CaseResults run_case_sequence(const CohesiveParameters& cohesive, const CaseInputs& in,
                              double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
                              const SandChainSteps& steps) {
    CaseResults r{};
    r.converged = true;
    r.check = check_case_inputs(in);
    compute_sea_water(in, r);

    if (in.option == CaseOption::mud_imposed_stress) {
        run_imposed_stress_case(cohesive, in, CONC, BEDCHA, r);
        finish_flags(in, r);
        return r;
    }

    solve_flow(cohesive, in, r);
    const bool flow = r.check.usable(record_flow) && r.converged;
    const FlowRecords records{in, r.water, r.grain, r.waves, r.boundary_layer, r.shear};

    if (in.option == CaseOption::mud_with_flow)
        r.mud = mud_step_under_flow(cohesive, in, CONC, BEDCHA, flow, r);
    else if (!flow)
        withhold_sand_chain(in, records, r);
    else
        run_sand_chain(records, steps, r);
    finish_flags(in, r);
    return r;
}

}  // namespace velmoran
