#include "driver/case_sequence.hpp"

#include "cohesive/cohesive_step.hpp"
#include "hydro/boundary_layer.hpp"
#include "hydro/wave_kinematics.hpp"
#include "sediment/concentration_profile.hpp"
#include "sediment/sediment_properties.hpp"
#include "sediment/transport_rate.hpp"
#include "sediment/wave_cycle_timing.hpp"

namespace velmoran {

namespace {

// A combined shear velocity that came back exactly 0 takes the larger of its
// current and wave components; a NaN comparison takes the wave value.
void repair_zero_shear_velocity(double& combined, double current, double wave) {
    if (combined == 0.0) combined = (current >= wave) ? current : wave;
}

}  // namespace

void run_case_sequence(ModelState& state, const CaseInputs& in, double water_density,
                       double dynamic_viscosity, double CONC[CLASS_COUNT],
                       double BEDCHA[BED_SIZE], int rows, CaseSequenceResults& r) {
    r.suspended_transport_rate = 0.0;
    r.suspended_transport_direction = 0.0;
    r.depth_mean_concentration = 0.0;
    r.volume_transport_rate = 0.0;
    r.mass_transport_rate = 0.0;
    r.critical_shear_velocity = 0.0;
    r.suspension_shear_velocity = 0.0;
    r.upper_plane_bed_shear_velocity = 0.0;
    r.settling_velocity = 0.0;
    state.concentration_profile.reference_concentration = 0.0;
    state.concentration_profile.skin_bed_shear_stress = 0.0;
    state.wave_cycle_timing = WaveCycleTiming{};

    const double kinematic_viscosity = dynamic_viscosity / water_density;
    const bool cohesive = (in.IOPT1 == 7);

    compute_wave_kinematics(state, in.wave_height, in.wave_period, in.water_depth,
                            r.orbital_velocity);

    double dimensionless_grain_size = 0.0;
    if (!cohesive) {
        SedimentProperties grain;
        compute_sediment_properties(state.constants, kinematic_viscosity, in.grain_diameter,
                                    in.sediment_density, water_density, grain);
        r.settling_velocity = grain.settling_velocity;
        r.critical_shear_velocity = grain.critical_shear_velocity;
        r.suspension_shear_velocity = grain.suspension_shear_velocity;
        r.upper_plane_bed_shear_velocity = grain.upper_plane_bed_shear_velocity;
        dimensionless_grain_size = grain.dimensionless_grain_size;
    }

    const BoundaryLayerInputs bl_in{in.current_speed,       in.current_height,
                                    in.current_direction,   r.orbital_velocity,
                                    in.wave_period,         in.wave_direction,
                                    in.grain_diameter,      kinematic_viscosity,
                                    water_density,          in.sediment_density,
                                    r.critical_shear_velocity,
                                    r.upper_plane_bed_shear_velocity};
    BoundaryLayerResults bl{};
    bl.ripple_height = r.ripple_height;
    bl.ripple_length = r.ripple_length;
    compute_boundary_layer(state, bl_in, bl);
    r.roughness_length = bl.roughness_length;
    r.friction_factor = bl.friction_factor;
    r.current_at_boundary_layer_top = bl.current_at_boundary_layer_top;
    r.current_at_1m = bl.current_at_1m;
    r.skin_shear_velocity = bl.skin_shear_velocity;
    r.total_shear_velocity = bl.total_shear_velocity;
    r.ripple_height = bl.ripple_height;
    r.ripple_length = bl.ripple_length;

    const BoundaryLayerState& b = state.boundary_layer;
    repair_zero_shear_velocity(r.total_shear_velocity, b.total_current_shear_velocity,
                               b.total_wave_shear_velocity);
    repair_zero_shear_velocity(r.skin_shear_velocity, b.skin_current_shear_velocity,
                               b.skin_wave_shear_velocity);

    if (cohesive) {
        const CohesiveStepInputs step_in{in.time_step,    r.skin_shear_velocity,
                                         r.current_at_1m, in.water_depth,
                                         water_density,   kinematic_viscosity,
                                         in.ulva_cover};
        CohesiveStepResults step{};
        run_cohesive_step(state, CONC, BEDCHA, rows, step_in, step);
        r.net_erosion_rate = step.net_erosion_rate;
        r.net_bed_lowering = step.net_bed_lowering;
        r.mass_transport_rate = step.suspended_load_transport;
        r.final_total_concentration = step.final_total_concentration;
        r.ulva_stress_increment = step.ulva_stress_increment;
        r.transport_direction = in.current_direction;
        return;
    }

    compute_wave_cycle_timing(
        state, WaveCycleTimingInputs{water_density, r.current_at_boundary_layer_top,
                                     r.orbital_velocity, in.wave_period, r.current_at_1m,
                                     r.critical_shear_velocity, r.suspension_shear_velocity,
                                     r.skin_shear_velocity});

    compute_concentration_profile(
        state,
        ConcentrationProfileInputs{in.water_depth, water_density, r.settling_velocity,
                                   r.orbital_velocity, in.current_direction,
                                   r.skin_shear_velocity, r.total_shear_velocity,
                                   r.critical_shear_velocity, r.suspension_shear_velocity,
                                   r.upper_plane_bed_shear_velocity, r.roughness_length},
        r.suspended_transport_rate, r.suspended_transport_direction, r.depth_mean_concentration);

    const TransportRateInputs tr_in{in.water_depth,
                                    r.current_at_boundary_layer_top,
                                    r.orbital_velocity,
                                    r.current_at_1m,
                                    in.wave_period,
                                    in.grain_diameter,
                                    in.bed_slope,
                                    in.sediment_density,
                                    water_density,
                                    r.critical_shear_velocity,
                                    kinematic_viscosity,
                                    r.friction_factor,
                                    r.skin_shear_velocity,
                                    in.wave_height,
                                    in.current_direction,
                                    in.wave_direction,
                                    in.IOPT1,
                                    dimensionless_grain_size,
                                    r.settling_velocity,
                                    r.upper_plane_bed_shear_velocity};
    compute_transport_rate(state, tr_in, r.volume_transport_rate, r.mass_transport_rate,
                           r.transport_direction);
}

}  // namespace velmoran
