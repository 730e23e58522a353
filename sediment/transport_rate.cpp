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

void compute_transport_rate(const ModelState& state, const TransportRateInputs& in,
                            double& volume_transport_rate, double& mass_transport_rate,
                            double& transport_direction) {
    const PhysicalConstants& constants = state.constants;
    const BoundaryLayerState& b = state.boundary_layer;
    const WaveCycleTiming& timing = state.wave_cycle_timing;
    const double g = constants.gravity;
    const double rho = in.water_density;
    const double T = in.wave_period;

    const double density_excess = in.sediment_density - rho;
    const double submerged_specific_weight = g * density_excess;
    double radian_frequency = 0.0;
    if (T != 0.0) radian_frequency = 2.0 * constants.pi / T;
    volume_transport_rate = 0.0;
    mass_transport_rate = 0.0;
    transport_direction = 0.0;
    double current_skin_stress = 0.0;
    const double u_cr = in.critical_shear_velocity;
    const double critical_stress = rho * (u_cr * u_cr);
    // Speed at which the drag law with the friction factor reaches tau_cr.
    const double threshold_current_speed =
        std::sqrt(2.0 * critical_stress / (rho * in.friction_factor));

    // Strict here: an orbital velocity of exactly 0.01 m/s counts as a current
    // alone, although the timing and the profile count it as waves.
    const bool waves = transport_waves_present(in.orbital_velocity);
    WaveCycleWindow window{};
    if (!waves) {
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0) return;
        current_skin_stress =
            rho * (b.skin_current_shear_velocity * b.skin_current_shear_velocity);
    } else {
        if (timing.bedload_stop_time == 0.0 && timing.suspension_stop_time == 0.0) return;
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0) return;
        window = build_wave_cycle_window(timing, T);
    }

    const WaveCycleShear shear{rho,
                               b.skin_current_shear_velocity,
                               b.skin_wave_shear_velocity,
                               in.skin_shear_velocity,
                               b.transport_shear_velocity,
                               b.effective_wave_current_angle,
                               u_cr,
                               b.breakoff_shear_velocity,
                               in.upper_plane_bed_shear_velocity,
                               b.crest_amplification,
                               radian_frequency};
    const WaveCycleGeometry geometry{T, b.wave_current_angle, in.current_direction,
                                     in.wave_direction};

    switch (in.IOPT1) {
        case 2:
            einstein_brown_transport(
                constants,
                EinsteinBrownInputs{submerged_specific_weight, in.grain_diameter,
                                    in.settling_velocity, in.orbital_velocity,
                                    current_skin_stress, in.IOPT1},
                shear, window, geometry, volume_transport_rate, transport_direction);
            break;
        case 3:
            stream_power_transport(
                StreamPowerInputs{rho, submerged_specific_weight, in.current_at_1m,
                                  in.current_direction, in.skin_shear_velocity,
                                  b.transport_shear_velocity, u_cr, b.breakoff_shear_velocity,
                                  in.upper_plane_bed_shear_velocity, b.crest_amplification,
                                  in.orbital_velocity, in.grain_diameter, in.sediment_density,
                                  threshold_current_speed},
                volume_transport_rate, transport_direction);
            break;
        case 4:
            yalin_transport(constants,
                            YalinInputs{in.sediment_density, in.grain_diameter,
                                        in.orbital_velocity, in.friction_factor,
                                        in.current_at_boundary_layer_top,
                                        threshold_current_speed, critical_stress, g,
                                        density_excess, in.IOPT1},
                            shear, window, geometry, volume_transport_rate, transport_direction);
            break;
        case 5:
            van_rijn_transport(constants,
                               VanRijnInputs{in.sediment_density, in.wave_height, in.water_depth,
                                             in.dimensionless_grain_size, in.grain_diameter,
                                             critical_stress, in.orbital_velocity,
                                             current_skin_stress, in.IOPT1},
                               shear, window, geometry, volume_transport_rate,
                               transport_direction);
            break;
        default:  // 1 and every unlisted option
            engelund_hansen_transport(
                constants,
                EngelundHansenInputs{submerged_specific_weight, in.grain_diameter,
                                     in.current_at_1m, in.orbital_velocity, current_skin_stress,
                                     in.IOPT1},
                shear, window, geometry, volume_transport_rate, transport_direction);
            break;
    }

    // Bed slope: a rising bed slows the transport, which stops at the angle of
    // repose and reverses beyond it.
    const double k = 1.0 - std::tan(in.bed_slope / DEGREES_PER_RADIAN) /
                               std::tan(LIMITING_SLOPE / DEGREES_PER_RADIAN);
    volume_transport_rate = k * volume_transport_rate;
    mass_transport_rate = volume_transport_rate * in.sediment_density;
}

}  // namespace velmoran
