#include "sediment/transport_rate.hpp"

#include <cmath>

#include "sediment/transport_formulas.hpp"
#include "sediment/wave_cycle_integration.hpp"

namespace velmoran {

namespace {

// Degrees per radian as the slope correction has always used it, in single
// precision; both angles go through it, so a 30-degree slope gives exactly 0.
constexpr double DEGREES_PER_RADIAN = 57.3f;
constexpr double LIMITING_SLOPE = 30.0;  // degrees (angle of repose)

}  // namespace

WaveCycleWindow build_wave_cycle_window(const WaveCycleTiming& t, double T) {
    double first = 0.0, second = 0.0, start = 0.0;
    if (t.bedload_stop_time == 0.5 * T || t.suspension_stop_time == 0.5 * T) {
        // Above a threshold all the time: two quarter periods.
        first = 0.25 * T;
        second = 0.25 * T;
        start = 0.25 * T;
    } else if (t.bedload_stop_time > 0.0 && t.bedload_restart_time > 0.0) {
        first = t.bedload_stop_time;
        second = 0.5 * T - t.bedload_restart_time;
        start = t.bedload_restart_time;
    } else {
        first = t.bedload_stop_time;
    }
    WaveCycleWindow w{};
    w.first_interval_steps = (first >= 10.0) ? 20 : 10;
    w.second_interval_steps = (second >= 10.0) ? 20 : 10;
    w.second_interval_duration = second;
    w.first_interval_step = first / w.first_interval_steps;
    w.second_interval_step = second / w.second_interval_steps;
    w.second_interval_start = start;
    return w;
}

TransportRate compute_transport_rate(const PhysicalConstants& constants,
                                     const BoundaryLayerState& b, const WaveCycleTiming& timing,
                                     const TransportRateInputs& in) {
    TransportRate out{};
    const double g = constants.gravity;
    const double rho = in.water_density;
    const double T = in.wave_period;

    const double density_excess = in.sediment_density - rho;
    const double submerged_specific_weight = g * density_excess;
    double radian_frequency = 0.0;
    if (T != 0.0) radian_frequency = 2.0 * constants.pi / T;
    double current_skin_stress = 0.0;
    const double u_cr = in.critical_shear_velocity;
    const double critical_stress = rho * (u_cr * u_cr);
    // Speed at which the drag law with the friction factor reaches tau_cr.
    const double threshold_current_speed =
        std::sqrt(2.0 * critical_stress / (rho * in.friction_factor));

    // Strict here: an orbital velocity of exactly 0.01 m/s counts as a current
    // alone, although the timing and the profile count it as waves.
    const bool waves = transport_waves_act(in.orbital_velocity);
    WaveCycleWindow window{};
    if (!waves) {
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0)
            return out;
        current_skin_stress =
            rho * (b.skin_current_shear_velocity * b.skin_current_shear_velocity);
    } else {
        if (timing.bedload_stop_time == 0.0 && timing.suspension_stop_time == 0.0) return out;
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0)
            return out;
        window = build_wave_cycle_window(timing, T);
    }

    const WaveCycleShear shear{
        .water_density = rho,
        .skin_current_shear_velocity = b.skin_current_shear_velocity,
        .skin_wave_shear_velocity = b.skin_wave_shear_velocity,
        .skin_shear_velocity = in.skin_shear_velocity,
        .transport_shear_velocity = b.transport_shear_velocity,
        .effective_wave_current_angle = b.effective_wave_current_angle,
        .critical_shear_velocity = u_cr,
        .breakoff_shear_velocity = b.breakoff_shear_velocity,
        .upper_plane_bed_shear_velocity = in.upper_plane_bed_shear_velocity,
        .crest_amplification = b.crest_amplification,
        .radian_frequency = radian_frequency,
    };
    const WaveCycleGeometry geometry{
        .wave_period = T,
        .wave_current_angle = b.wave_current_angle,
        .current_direction = in.current_direction,
        .wave_direction = in.wave_direction,
    };

    VolumeTransport rate{};
    switch (in.formula) {
        case CaseOption::einstein_brown:
            rate = einstein_brown_transport(
                constants,
                EinsteinBrownInputs{
                    .submerged_specific_weight = submerged_specific_weight,
                    .grain_diameter = in.grain_diameter,
                    .settling_velocity = in.settling_velocity,
                    .orbital_velocity = in.orbital_velocity,
                    .current_skin_stress = current_skin_stress,
                },
                shear, window, geometry);
            break;
        case CaseOption::stream_power:
            rate = stream_power_transport(StreamPowerInputs{
                .water_density = rho,
                .submerged_specific_weight = submerged_specific_weight,
                .current_at_1m = in.current_at_1m,
                .current_direction = in.current_direction,
                .skin_shear_velocity = in.skin_shear_velocity,
                .transport_shear_velocity = b.transport_shear_velocity,
                .critical_shear_velocity = u_cr,
                .breakoff_shear_velocity = b.breakoff_shear_velocity,
                .upper_plane_bed_shear_velocity = in.upper_plane_bed_shear_velocity,
                .crest_amplification = b.crest_amplification,
                .orbital_velocity = in.orbital_velocity,
                .grain_diameter = in.grain_diameter,
                .sediment_density = in.sediment_density,
                .threshold_current_speed = threshold_current_speed,
            });
            break;
        case CaseOption::yalin:
            rate = yalin_transport(constants,
                                   YalinInputs{
                                       .sediment_density = in.sediment_density,
                                       .grain_diameter = in.grain_diameter,
                                       .orbital_velocity = in.orbital_velocity,
                                       .friction_factor = in.friction_factor,
                                       .current_at_boundary_layer_top =
                                           in.current_at_boundary_layer_top,
                                       .threshold_current_speed = threshold_current_speed,
                                       .critical_stress = critical_stress,
                                       .gravity = g,
                                       .density_excess = density_excess,
                                   },
                                   shear, window, geometry);
            break;
        case CaseOption::van_rijn:
            rate = van_rijn_transport(constants,
                                      VanRijnInputs{
                                          .sediment_density = in.sediment_density,
                                          .wave_height = in.wave_height,
                                          .water_depth = in.water_depth,
                                          .dimensionless_grain_size = in.dimensionless_grain_size,
                                          .grain_diameter = in.grain_diameter,
                                          .critical_stress = critical_stress,
                                          .orbital_velocity = in.orbital_velocity,
                                          .current_skin_stress = current_skin_stress,
                                      },
                                      shear, window, geometry);
            break;
        default:  // Engelund-Hansen: option 1, which every unlisted IOPT1 decodes to
            rate = engelund_hansen_transport(
                constants,
                EngelundHansenInputs{
                    .submerged_specific_weight = submerged_specific_weight,
                    .grain_diameter = in.grain_diameter,
                    .current_at_1m = in.current_at_1m,
                    .orbital_velocity = in.orbital_velocity,
                    .current_skin_stress = current_skin_stress,
                },
                shear, window, geometry);
            break;
    }
    double volume_transport_rate = rate.volume_transport_rate;
    out.transport_direction = rate.transport_direction;
    out.stream_power_efficiency = rate.stream_power_efficiency;

    // Bed slope: a rising bed slows the transport, which stops at the angle of
    // repose and reverses beyond it.
    const double k = 1.0 - std::tan(in.bed_slope / DEGREES_PER_RADIAN) /
                               std::tan(LIMITING_SLOPE / DEGREES_PER_RADIAN);
    out.volume_transport_rate = k * volume_transport_rate;
    out.mass_transport_rate = out.volume_transport_rate * in.sediment_density;
    return out;
}

}  // namespace velmoran
