/*
 * Turns a solved flow case into a sand-transport rate per unit width, by volume and by mass, with
 * its direction. The grain, wave, shear and boundary-layer records and the wave-cycle timing are
 * inputs and must already be filled. Quantities shared between formulas are derived first, then
 * the timing decides whether any transport occurs; if so, one formula chosen by the case option
 * gives the rate on a flat bed. The slope correction comes last, so it applies alike to whichever
 * formula ran.
 */
#include "sediment/transport_rate.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "sediment/transport_formulas.hpp"
#include "sediment/wave_cycle_integration.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Degrees per radian, 57.3 in single precision rather than 180/pi; both
// angles of the slope correction go through it, so a 30-degree slope gives
// exactly 0.
constexpr double DEGREES_PER_RADIAN = single(57.3f);
// The slope at which the correction reaches zero: its tangent is the divisor in bed_slope_factor.
constexpr double LIMITING_SLOPE = 30.0;  // degrees (angle of repose)

// The quantities several formulas share.
struct FormulaQuantities {
    double density_excess;             // rho_s - rho (kg/m^3)
    double submerged_specific_weight;  // g*(rho_s - rho) (N/m^3)
    double critical_stress;            // tau_cr (Pa)
    double threshold_current_speed;    // U_cr (m/s)
    double current_skin_stress;        // tau_c' (current alone; 0 under waves) (Pa)
};

// The formula IOPT1 chooses: the volume rate before the slope correction.
VolumeTransport run_transport_formula(const BoundaryLayerState& b, const FlowRecords& in,
                                      const FormulaQuantities& q, const WaveCycleShear& shear,
                                      const WaveCycleWindow& window,
                                      const WaveCycleGeometry& geometry) {
    // The default label gives every option a result, so a newly added CaseOption without its own
    // case would run as Engelund-Hansen with no error.
    switch (in.forcing.option) {
        // No critical stress is passed: with a current alone the rate is 40*w_s*D*theta^3, above
        // zero for the smallest stress, and only the early return in compute_transport_rate cuts
        // it off. Doubling the stress gives eight times the rate.
        case CaseOption::einstein_brown:
            return einstein_brown_transport(EinsteinBrownInputs{
                    .submerged_specific_weight = q.submerged_specific_weight,
                    .grain_diameter = in.forcing.grain_diameter,
                    .settling_velocity = in.grain.settling_velocity,
                    .orbital_velocity = in.waves.orbital_velocity,
                    .current_skin_stress = q.current_skin_stress,
                },
                shear, window, geometry);
        // The only formula that takes no shear, window or geometry: under waves it uses the peak
        // stress of the cycle instead of integrating. It reports the current direction in both
        // branches.
        case CaseOption::stream_power:
            return stream_power_transport(StreamPowerInputs{
                .water_density = in.water.water_density,
                .submerged_specific_weight = q.submerged_specific_weight,
                .current_at_1m = in.boundary_layer.current_at_1m,
                .current_direction = in.forcing.current_direction,
                .skin_shear_velocity = in.shear.skin_shear_velocity,
                .transport_shear_velocity = b.transport_shear_velocity,
                .critical_shear_velocity = in.grain.critical_shear_velocity,
                .breakoff_shear_velocity = b.breakoff_shear_velocity,
                .upper_plane_bed_shear_velocity = in.grain.upper_plane_bed_shear_velocity,
                .crest_amplification = b.crest_amplification,
                .orbital_velocity = in.waves.orbital_velocity,
                .grain_diameter = in.forcing.grain_diameter,
                .sediment_density = in.forcing.sediment_density,
                .threshold_current_speed = q.threshold_current_speed,
            });
        // Takes no skin stress, since with a current alone the formula works from speeds. The
        // threshold speed comes from the same friction factor, so (U_delta/U_cr)^2 equals the
        // stress ratio; 0.5 m/s against 0.25 m/s gives an excess of 3.
        case CaseOption::yalin:
            return yalin_transport(YalinInputs{
                                       .sediment_density = in.forcing.sediment_density,
                                       .grain_diameter = in.forcing.grain_diameter,
                                       .orbital_velocity = in.waves.orbital_velocity,
                                       .friction_factor = in.boundary_layer.friction_factor,
                                       .current_at_boundary_layer_top =
                                           in.boundary_layer.current_at_boundary_layer_top,
                                       .threshold_current_speed = q.threshold_current_speed,
                                       .critical_stress = q.critical_stress,
                                       .density_excess = q.density_excess,
                                   },
                                   shear, window, geometry);
        // Wave height and water depth matter only under waves, in the factor 1 - (H/h)^0.5: 1 m
        // waves in 4 m of water give 0.5. The critical and skin stresses are read only for a
        // current alone.
        case CaseOption::van_rijn:
            return van_rijn_transport(VanRijnInputs{
                                          .sediment_density = in.forcing.sediment_density,
                                          .wave_height = in.forcing.wave_height,
                                          .water_depth = in.forcing.water_depth,
                                          .dimensionless_grain_size =
                                              in.grain.dimensionless_grain_size,
                                          .grain_diameter = in.forcing.grain_diameter,
                                          .critical_stress = q.critical_stress,
                                          .orbital_velocity = in.waves.orbital_velocity,
                                          .current_skin_stress = q.current_skin_stress,
                                      },
                                      shear, window, geometry);
        default:  // Engelund-Hansen: option 1, which every unlisted IOPT1 decodes to
            return engelund_hansen_transport(EngelundHansenInputs{
                    .submerged_specific_weight = q.submerged_specific_weight,
                    .grain_diameter = in.forcing.grain_diameter,
                    .current_at_1m = in.boundary_layer.current_at_1m,
                    .orbital_velocity = in.waves.orbital_velocity,
                    .current_skin_stress = q.current_skin_stress,
                },
                shear, window, geometry);
    }
}

// Bed slope: a rising bed slows the transport, which stops at the angle of
// repose and reverses beyond it (-).
double bed_slope_factor(double bed_slope) {
    // A slope of +10 degrees gives about 0.69 and -10 degrees about 1.31, so a falling bed speeds
    // the transport up. Above 30 degrees the factor is negative.
    return 1.0 - vm_tan(bed_slope / DEGREES_PER_RADIAN) /
                     vm_tan(LIMITING_SLOPE / DEGREES_PER_RADIAN);
}

}  // namespace

// The timing must belong to the same case as the flow records, because its zeros alone decide
// whether a formula runs.
TransportRate compute_transport_rate(const FlowRecords& in, const WaveCycleTiming& timing) {
    const BoundaryLayerState& b = in.boundary_layer.layer;
    TransportRate out{};
    const double rho = in.water.water_density;
    const double T = in.forcing.wave_period;

    // Zeroed so that current_skin_stress stays 0 under waves; only the current-alone branch below
    // sets it.
    FormulaQuantities q{};
    q.density_excess = in.forcing.sediment_density - rho;
    q.submerged_specific_weight = GRAVITY * q.density_excess;
    double radian_frequency = 0.0;
    // A period of zero keeps the frequency at 0 instead of dividing by it; 8 s gives about 0.785
    // rad/s.
    if (T != 0.0) radian_frequency = 2.0 * PI / T;
    const double u_cr = in.grain.critical_shear_velocity;
    // The density cancels in the threshold speed that follows, leaving u_cr*sqrt(2/f): 0.0125 m/s
    // with f = 0.005 gives 0.25 m/s.
    q.critical_stress = rho * (u_cr * u_cr);
    // Speed at which the drag law with the friction factor reaches tau_cr.
    q.threshold_current_speed =
        std::sqrt(2.0 * q.critical_stress / (rho * in.boundary_layer.friction_factor));

    // Strict here: an orbital velocity of exactly 0.01 m/s counts as a current
    // alone, although the timing and the profile count it as waves.
    const bool waves = transport_waves_act(in.waves.orbital_velocity);
    // Stays empty for a current alone. The formulas repeat the same orbital-velocity test and do
    // not read the window in that branch, so the two tests must agree.
    WaveCycleWindow window{};
    if (!waves) {
        // Both shares must be exactly zero to stop here; the result then keeps its initial values,
        // direction included.
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0)
            return out;
        // A skin shear velocity of 0.02 m/s in water of 1025 kg/m^3 gives 0.41 Pa.
        q.current_skin_stress =
            rho * (b.skin_current_shear_velocity * b.skin_current_shear_velocity);
    } else {
        // Under waves, zero stop times for both modes also mean no transport, whatever the
        // percentages say.
        if (timing.bedload_stop_time == 0.0 && timing.suspension_stop_time == 0.0) return out;
        if (timing.bedload_only_percentage == 0.0 && timing.suspension_percentage == 0.0)
            return out;
        window = build_wave_cycle_window(timing, T);
    }

    // Several of these velocities also go into StreamPowerInputs above, so a change of source has
    // to be made in both places.
    const WaveCycleShear shear{
        .water_density = rho,
        .skin_current_shear_velocity = b.skin_current_shear_velocity,
        .skin_wave_shear_velocity = b.skin_wave_shear_velocity,
        .skin_shear_velocity = in.shear.skin_shear_velocity,
        .transport_shear_velocity = b.transport_shear_velocity,
        .effective_wave_current_angle = b.effective_wave_current_angle,
        .critical_shear_velocity = u_cr,
        .breakoff_shear_velocity = b.breakoff_shear_velocity,
        .upper_plane_bed_shear_velocity = in.grain.upper_plane_bed_shear_velocity,
        .crest_amplification = b.crest_amplification,
        .radian_frequency = radian_frequency,
    };
    const WaveCycleGeometry geometry{
        .wave_period = T,
        .wave_current_angle = b.wave_current_angle,
        .current_direction = in.forcing.current_direction,
        .wave_direction = in.forcing.wave_direction,
    };

    const VolumeTransport rate = run_transport_formula(b, in, q, shear, window, geometry);
    out.transport_direction = rate.transport_direction;
    out.stream_power_efficiency = rate.stream_power_efficiency;
    // Beyond the limiting slope the reversal shows as a negative rate; the direction is left
    // unturned.
    out.volume_transport_rate = bed_slope_factor(in.forcing.bed_slope) * rate.volume_transport_rate;
    // Taken from the corrected volume rate, so both rates share slope factor and sign.
    out.mass_transport_rate = out.volume_transport_rate * in.forcing.sediment_density;
    return out;
}

}  // namespace velmoran
