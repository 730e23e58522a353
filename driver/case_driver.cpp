/*
 * Evaluates one case and lays its results out in the flat output arrays. The array form of
 * run_case decodes IN1 and hands over to the form that takes decoded inputs, which builds the
 * parameters, reduces the directions, runs the case sequence, and passes its records to
 * write_outputs. The bed is classified last, because that step compares its code with the ripple
 * already stored in OUT1 and may add a bit to the quality flag. No state is kept here between
 * calls; what carries over is in the caller's CONC and BEDCHA.
 */
#include "driver/case_driver.hpp"

#include <cstring>

#include "bedforms/bedform_classification.hpp"
#include "bedforms/bedform_consistency.hpp"
#include "ground/quality_flags.hpp"

namespace velmoran {

namespace {

// The layouts are dense and end where their sizes say.
static_assert(out1::transport_direction + 1 == OUT1_SIZE);
static_assert(out2::dynamic_viscosity + 1 == OUT2_SIZE);
static_assert(out3::final_total_concentration + 1 == OUT3_SIZE);
// OUT4 has no named indices: write_outputs fills it as three runs of PROFILE_LEVELS values, and
// this size is what keeps its last write in bounds.
static_assert(OUT4_SIZE == 3 * PROFILE_LEVELS);

// The crest shear velocity is a separate argument because its source depends on the option; the
// one held in b is not read here.
void write_boundary_layer(const BoundaryLayerState& b, double crest_shear_velocity, double* o2) {
    o2[out2::apparent_roughness] = b.apparent_roughness;
    o2[out2::effective_wave_current_angle] = b.effective_wave_current_angle;
    o2[out2::wave_current_angle] = b.wave_current_angle;
    o2[out2::wave_boundary_layer_thickness] = b.wave_boundary_layer_thickness;
    o2[out2::skin_current_shear_velocity] = b.skin_current_shear_velocity;
    o2[out2::skin_wave_shear_velocity] = b.skin_wave_shear_velocity;
    o2[out2::crest_shear_velocity] = crest_shear_velocity;
    o2[out2::transport_shear_velocity] = b.transport_shear_velocity;
    o2[out2::total_current_shear_velocity] = b.total_current_shear_velocity;
    o2[out2::total_wave_shear_velocity] = b.total_wave_shear_velocity;
    o2[out2::crest_amplification] = b.crest_amplification;
}

// The mud's suspended load goes into the same OUT1 slot that the sand options fill from the
// transport rate. A withheld mud step is NaN in every field, so all these outputs become NaN with
// it.
void write_mud_step(const CohesiveStepResults& m, double* o1, double* o3) {
    o1[out1::mass_transport_rate] = m.suspended_load_transport;
    o3[out3::bed_shear_stress] = m.bed_shear_stress;
    o3[out3::ulva_stress_increment] = m.ulva_stress_increment;
    o3[out3::net_bed_lowering] = m.net_bed_lowering;
    o3[out3::net_erosion_rate] = m.net_erosion_rate;
    o3[out3::final_total_concentration] = m.final_total_concentration;
}

// The crest shear velocity as the case ends: the wave-cycle timing amends
// the boundary layer's value under waves on sand.
double final_crest_shear_velocity(const CaseInputs& in, const CaseResults& r) {
    // The timing is never computed for the mud options, so reading it for mud_with_flow would give
    // 0. A sand case run with neither timing nor transport does return 0 here.
    return in.option == CaseOption::mud_with_flow ? r.boundary_layer.layer.crest_shear_velocity
                                                  : r.timing.crest_shear_velocity;
}

}  // namespace

void write_outputs(const CaseInputs& in, const CaseResults& r, CaseOutputs& out) {
    // Clearing the whole struct is what makes the early returns below valid: elements they do not
    // reach read 0. It also wipes anything stored in out before the call.
    std::memset(&out, 0, sizeof out);
    double* const o1 = out.OUT1;
    double* const o2 = out.OUT2;
    double* const o3 = out.OUT3;
    // Water, passes and flag exist for every option, so they are written before the first branch.
    o2[out2::water_density] = r.water.water_density;
    o2[out2::dynamic_viscosity] = r.water.dynamic_viscosity;
    out.iteration_passes = r.iteration_passes;
    out.quality_flag = r.quality_flag;

    if (in.option == CaseOption::mud_imposed_stress) {
        // This is the square root of stress over density: 0.1025 Pa at 1025 kg/m3 gives 0.01 m/s.
        o1[out1::skin_shear_velocity] = r.shear.skin_shear_velocity;
        o1[out1::ripple_height] = r.boundary_layer.ripple_height;
        o1[out1::ripple_length] = r.boundary_layer.ripple_length;
        write_mud_step(r.mud, o1, o3);
        return;
    }

    const BoundaryLayerResults& bl = r.boundary_layer;
    o1[out1::orbital_velocity] = r.waves.orbital_velocity;
    o1[out1::friction_factor] = bl.friction_factor;
    o1[out1::current_at_boundary_layer_top] = bl.current_at_boundary_layer_top;
    o1[out1::current_at_1m] = bl.current_at_1m;
    // Both shear velocities come from r.shear, not from the boundary layer, whose combined value
    // can be exactly 0. The sequence then takes the larger component: 0.012 from the current and
    // 0.02 from the waves give 0.02.
    o1[out1::skin_shear_velocity] = r.shear.skin_shear_velocity;
    o1[out1::total_shear_velocity] = r.shear.total_shear_velocity;
    o1[out1::roughness_length] = bl.roughness_length;
    o1[out1::ripple_height] = bl.ripple_height;
    o1[out1::ripple_length] = bl.ripple_length;
    o2[out2::orbital_excursion] = r.waves.orbital_excursion;
    o2[out2::wave_length] = r.waves.wave_length;
    write_boundary_layer(bl.layer, final_crest_shear_velocity(in, r), o2);

    if (in.option == CaseOption::mud_with_flow) {
        write_mud_step(r.mud, o1, o3);
        // This is the reduced direction when called from run_case, which then overwrites it with
        // the one given.
        o1[out1::transport_direction] = in.current_direction;
        return;
    }

    // Only the sand options get this far. A step the caller left out gives zeros, while a flow
    // that is unusable or did not converge gives NaN.
    o1[out1::settling_velocity] = r.grain.settling_velocity;
    o1[out1::depth_mean_concentration] = r.profile.depth_mean_concentration;
    o1[out1::suspended_transport_rate] = r.profile.suspended_transport_rate;
    o1[out1::suspended_transport_direction] = r.profile.suspended_transport_direction;
    o1[out1::mass_transport_rate] = r.transport.mass_transport_rate;
    o1[out1::volume_transport_rate] = r.transport.volume_transport_rate;
    o1[out1::transport_direction] = r.transport.transport_direction;

    o2[out2::critical_shear_velocity] = r.grain.critical_shear_velocity;
    o2[out2::suspension_shear_velocity] = r.grain.suspension_shear_velocity;
    o2[out2::upper_plane_bed_shear_velocity] = r.grain.upper_plane_bed_shear_velocity;
    // These are also filled when only the transport was asked for, since the transport reads the
    // timing.
    o2[out2::bedload_stop_time] = r.timing.bedload_stop_time;
    o2[out2::bedload_restart_time] = r.timing.bedload_restart_time;
    o2[out2::suspension_stop_time] = r.timing.suspension_stop_time;
    o2[out2::suspension_restart_time] = r.timing.suspension_restart_time;
    o2[out2::bedload_only_percentage] = r.timing.bedload_only_percentage;
    o2[out2::suspension_percentage] = r.timing.suspension_percentage;
    o2[out2::reference_concentration] = r.profile.reference_concentration;
    o2[out2::skin_bed_shear_stress] = r.profile.skin_bed_shear_stress;

    // Heights, concentrations and velocities follow one another as whole columns, so level 2 has
    // its velocity at 2 * PROFILE_LEVELS + 2.
    for (int k = 0; k < PROFILE_LEVELS; ++k) {
        out.OUT4[k] = r.profile.profile_heights[k];
        out.OUT4[PROFILE_LEVELS + k] = r.profile.profile_concentrations[k];
        out.OUT4[2 * PROFILE_LEVELS + k] = r.profile.profile_velocities[k];
    }
}

void run_case(const double IN1[IN1_SIZE], double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text,
              const CaseRunOptions& options) {
    run_case(decode_case_inputs(IN1), CONC, BEDCHA, IN2, out, text, options);
}

void run_case(const CaseInputs& given, double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text,
              const CaseRunOptions& options) {
    // The parameter store of this case alone: defaults, then the overrides.
    CohesiveParameters cohesive{};
    // The defaults must come first, or the reset would undo the overrides.
    reset_model_defaults(cohesive);
    apply_parameter_overrides(IN2, cohesive);
    // A direction and the same direction plus whole turns are one case.
    CaseInputs in = given;
    // Only the copy is reduced; given keeps the caller's value for the output below.
    in.current_direction = reduce_direction(in.current_direction);
    in.wave_direction = reduce_direction(in.wave_direction);

    // The mud options advance CONC and BEDCHA here, so a second call with the same arrays
    // continues from the changed bed.
    const CaseResults r = run_case_sequence(cohesive, in, CONC, BEDCHA, options.steps);
    // This clears out, so the direction, the bedform code and the extra flag bit have to be set
    // after it.
    write_outputs(in, r, out);
    // IOPT1 = 7 returns the current's direction as it was given.
    if (in.option == CaseOption::mud_with_flow)
        out.OUT1[out1::transport_direction] = given.current_direction;

    // A case without a boundary layer (IOPT1 = 10) is described from the
    // zero record it leaves. A bed that cannot be described has the
    // undefined code and a blank text.
    out.bedform_code = BedformCode::none;
    if (!text && !options.bedform_code) return;
    // Cleared before the test below, so that an undefined bed does not leave an earlier case's
    // text behind.
    if (text) clear_description(*text);
    if (!r.bed_defined) {
        out.bedform_code = static_cast<BedformCode>(BEDFORM_CODE_UNDEFINED);
        return;
    }
    // For IOPT1 = 10 the records of the boundary layer, the grain and the
    // timing are zero but for the given ripple and the imposed shear
    // velocity.
    const BedformInputs bed{
        .records = {in, r.water, r.grain, r.waves, r.boundary_layer, r.shear},
        .crest_shear_velocity = final_crest_shear_velocity(in, r),
    };
    // With a null text only the code is wanted, and the comparison below still needs it.
    out.bedform_code = describe_bedforms(bed, text).code;
    // The description's line against the ripple the case returns, OUT1(9:10).
    if (bedform_description_disagrees(out.bedform_code, out.OUT1[out1::ripple_height],
                                      out.OUT1[out1::ripple_length]))
        out.quality_flag |= quality_bedform_description_disagrees;
}

}  // namespace velmoran
