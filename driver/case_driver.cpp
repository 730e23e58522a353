#include "driver/case_driver.hpp"

#include <cmath>
#include <cstring>

#include "bedforms/bedform_classification.hpp"
#include "cohesive/cohesive_step.hpp"
#include "driver/case_sequence.hpp"
#include "ground/seawater.hpp"

namespace velmoran {

void run_case(const double IN1[IN1_SIZE], double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              const double IN2[IN2_SIZE], CaseOutputs& out, DescriptionText* text) {
    // A fresh state for every case: no record of an earlier case (or of an
    // earlier row on the same worker) can reach this one.
    ModelState state{};
    reset_model_defaults(state.constants, state.cohesive);
    const CaseInputs in = decode_case_inputs(IN1);
    apply_parameter_overrides(IN2, state.cohesive);

    double water_density = 0.0, dynamic_viscosity = 0.0;
    compute_seawater_properties(in.water_temperature, in.salinity, water_density,
                                dynamic_viscosity);

    std::memset(&out, 0, sizeof out);
    double* const o1 = out.OUT1;
    double* const o2 = out.OUT2;
    double* const o3 = out.OUT3;
    o2[out2::water_density] = water_density;
    o2[out2::dynamic_viscosity] = dynamic_viscosity;

    BedformInputs bed{};
    bed.grain_diameter = in.grain_diameter;
    bed.water_density = water_density;
    bed.sediment_density = in.sediment_density;
    bed.dynamic_viscosity = dynamic_viscosity;
    bed.IOPT1 = in.IOPT1;

    if (in.IOPT1 == 10) {
        const double u = std::pow(in.current_speed / water_density, 0.5);
        const double kinematic_viscosity = dynamic_viscosity / water_density;
        const CohesiveStepInputs step_in{in.time_step,   u,
                                         0.0,            in.water_depth,
                                         water_density,  kinematic_viscosity,
                                         in.ulva_cover};
        CohesiveStepResults step{};
        run_cohesive_step(state, CONC, BEDCHA, BED_ROWS, step_in, step);

        o1[out1::skin_shear_velocity] = u;
        o1[out1::current_at_1m] = 0.0;
        o1[out1::ripple_height] = in.ripple_height;
        o1[out1::ripple_length] = in.ripple_length;
        o1[out1::mass_transport_rate] = step.suspended_load_transport;
        o3[out3::bed_shear_stress] = state.bed_shear_stress;
        o3[out3::ulva_stress_increment] = step.ulva_stress_increment;
        o3[out3::net_bed_lowering] = step.net_bed_lowering;
        o3[out3::net_erosion_rate] = step.net_erosion_rate;
        o3[out3::final_total_concentration] = step.final_total_concentration;

        bed.ripple_height = in.ripple_height;
        bed.ripple_length = in.ripple_length;
        bed.skin_shear_velocity = u;
    } else {
        CaseSequenceResults r{};
        r.ripple_height = in.ripple_height;
        r.ripple_length = in.ripple_length;
        run_case_sequence(state, in, water_density, dynamic_viscosity, CONC, BEDCHA, BED_ROWS,
                          r);
        const bool cohesive = (in.IOPT1 == 7);
        const BoundaryLayerState& b = state.boundary_layer;

        o1[out1::orbital_velocity] = r.orbital_velocity;
        o1[out1::friction_factor] = r.friction_factor;
        o1[out1::current_at_boundary_layer_top] = r.current_at_boundary_layer_top;
        o1[out1::current_at_1m] = r.current_at_1m;
        o1[out1::skin_shear_velocity] = r.skin_shear_velocity;
        o1[out1::total_shear_velocity] = r.total_shear_velocity;
        o1[out1::roughness_length] = r.roughness_length;
        o1[out1::ripple_height] = r.ripple_height;
        o1[out1::ripple_length] = r.ripple_length;
        o1[out1::mass_transport_rate] = r.mass_transport_rate;
        o1[out1::transport_direction] = r.transport_direction;

        o2[out2::orbital_excursion] = state.wave_kinematics.orbital_excursion;
        o2[out2::wave_length] = state.wave_kinematics.wave_length;
        const double layer[11] = {b.apparent_roughness,
                                  b.effective_wave_current_angle,
                                  b.wave_current_angle,
                                  b.wave_boundary_layer_thickness,
                                  b.skin_current_shear_velocity,
                                  b.skin_wave_shear_velocity,
                                  b.crest_shear_velocity,
                                  b.transport_shear_velocity,
                                  b.total_current_shear_velocity,
                                  b.total_wave_shear_velocity,
                                  b.crest_amplification};
        std::memcpy(o2 + out2::apparent_roughness, layer, sizeof layer);

        if (cohesive) {
            o3[out3::bed_shear_stress] = state.bed_shear_stress;
            o3[out3::ulva_stress_increment] = r.ulva_stress_increment;
            o3[out3::net_bed_lowering] = r.net_bed_lowering;
            o3[out3::net_erosion_rate] = r.net_erosion_rate;
            o3[out3::final_total_concentration] = r.final_total_concentration;
        } else {
            o1[out1::settling_velocity] = r.settling_velocity;
            o1[out1::depth_mean_concentration] = r.depth_mean_concentration;
            o1[out1::suspended_transport_rate] = r.suspended_transport_rate;
            o1[out1::suspended_transport_direction] = r.suspended_transport_direction;
            o1[out1::volume_transport_rate] = r.volume_transport_rate;

            o2[out2::critical_shear_velocity] = r.critical_shear_velocity;
            o2[out2::suspension_shear_velocity] = r.suspension_shear_velocity;
            o2[out2::upper_plane_bed_shear_velocity] = r.upper_plane_bed_shear_velocity;
            const WaveCycleTiming& t = state.wave_cycle_timing;
            const double timing[6] = {t.bedload_stop_time,       t.bedload_restart_time,
                                      t.suspension_stop_time,    t.suspension_restart_time,
                                      t.bedload_only_percentage, t.suspension_percentage};
            std::memcpy(o2 + out2::bedload_stop_time, timing, sizeof timing);
            const ConcentrationProfile& p = state.concentration_profile;
            o2[out2::reference_concentration] = p.reference_concentration;
            o2[out2::skin_bed_shear_stress] = p.skin_bed_shear_stress;
            std::memcpy(out.OUT4, p.profile_heights, sizeof p.profile_heights);
            std::memcpy(out.OUT4 + PROFILE_LEVELS, p.profile_concentrations,
                        sizeof p.profile_concentrations);
            std::memcpy(out.OUT4 + 2 * PROFILE_LEVELS, p.profile_velocities,
                        sizeof p.profile_velocities);
        }

        bed.current_at_1m = r.current_at_1m;
        bed.current_at_boundary_layer_top = r.current_at_boundary_layer_top;
        bed.orbital_velocity = r.orbital_velocity;
        bed.friction_factor = r.friction_factor;
        bed.ripple_height = r.ripple_height;
        bed.ripple_length = r.ripple_length;
        bed.skin_shear_velocity = r.skin_shear_velocity;
        bed.critical_shear_velocity = r.critical_shear_velocity;
        bed.suspension_shear_velocity = r.suspension_shear_velocity;
        bed.upper_plane_bed_shear_velocity = r.upper_plane_bed_shear_velocity;
    }

    if (text) {
        clear_description(*text);
        describe_bedforms(state, bed, *text);
    }
    out.iteration_passes = state.iteration_passes;
}

}  // namespace velmoran
