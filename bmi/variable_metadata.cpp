#include "bmi/variable_metadata.hpp"

#include <cstring>
#include <stdexcept>

namespace velmoran {

namespace {

// Until the layout table carries its udunits and csdms_name fields: the
// same names and units, by element name. To be replaced by
// {e.csdms_name, e.udunits} when the table has them.
struct Entry {
    const char* element;
    const char* csdms;
    const char* udunits;
};
constexpr Entry PENDING[] = {
    {"water_depth", "sea_water__depth", "m"},
    {"current_speed", "sea_water_flowing__speed", "m s-1"},
    {"current_height", "sea_water_flowing__reference_height", "m"},
    {"current_direction", "sea_water_flowing__azimuth_angle_of_velocity", "degree"},
    {"wave_height", "sea_surface_water_wave__height", "m"},
    {"wave_period", "sea_surface_water_wave__period", "s"},
    {"wave_direction", "sea_surface_water_wave__azimuth_angle_of_phase_velocity", "degree"},
    {"grain_diameter", "sea_bottom_sediment_grain__mean_of_diameter", "m"},
    {"ripple_height", "sea_bottom_surface_ripple__height", "m"},
    {"ripple_length", "sea_bottom_surface_ripple__wavelength", "m"},
    {"bed_slope", "sea_bottom_surface__slope_angle", "degree"},
    {"sediment_density", "sea_bottom_sediment_particle__mass-per-volume_density", "kg m-3"},
    {"salinity", "sea_water__salinity", "1e-3"},
    {"water_temperature", "sea_water__temperature", "degree_C"},
    {"time_step", "model__time_step", "s"},
    {"ulva_cover", "sea_bottom_surface_ulva__area_fraction", "1"},
    {"orbital_velocity", "sea_bottom_water_wave__max_of_orbital_speed", "m s-1"},
    {"friction_factor", "sea_bottom_water_flowing__wave-current_friction_factor", "1"},
    {"current_at_boundary_layer_top", "sea_bottom_water_wave-boundary-layer_top_water_flowing__speed", "m s-1"},
    {"current_at_1m", "sea_bottom_surface~1m-above_water_flowing__speed", "m s-1"},
    {"skin_shear_velocity", "sea_bottom_water_flowing__skin-friction_shear_speed", "m s-1"},
    {"total_shear_velocity", "sea_bottom_water_flowing__total_shear_speed", "m s-1"},
    {"roughness_length", "sea_bottom_water_flowing__log-law_roughness_length", "m"},
    {"settling_velocity", "sea_water_sediment_grain_settling__terminal_speed", "m s-1"},
    {"depth_mean_concentration", "sea_water_sediment~suspended__z_mean_of_mass_concentration", "kg m-3"},
    {"suspended_transport_rate", "sea_water_sediment~suspended_flowing__mass-per-width_rate", "kg m-1 s-1"},
    {"suspended_transport_direction", "sea_water_sediment~suspended_flowing__azimuth_angle_of_mass-per-width_rate", "degree"},
    {"mass_transport_rate", "sea_water_sediment~total_flowing__mass-per-width_rate", "kg m-1 s-1"},
    {"volume_transport_rate", "sea_water_sediment~total_flowing__volume-per-width_rate", "m2 s-1"},
    {"transport_direction", "sea_water_sediment~total_flowing__azimuth_angle_of_mass-per-width_rate", "degree"},
    {"orbital_excursion", "sea_bottom_water_wave__max_of_orbital_displacement", "m"},
    {"wave_length", "sea_surface_water_wave__wavelength", "m"},
    {"critical_shear_velocity", "sea_bottom_water_sediment_grain_flowing__critical_shear_speed", "m s-1"},
    {"suspension_shear_velocity", "sea_bottom_water_sediment_grain_flowing__suspension-threshold_shear_speed", "m s-1"},
    {"upper_plane_bed_shear_velocity", "sea_bottom_water_sediment_grain_flowing__upper-plane-bed-threshold_shear_speed", "m s-1"},
    {"apparent_roughness", "sea_bottom_water_flowing__apparent_log-law_roughness_length", "m"},
    {"effective_wave_current_angle", "sea_water_wave-vs-current__effective_difference_of_azimuth_angle", "rad"},
    {"wave_current_angle", "sea_water_wave-vs-current__difference_of_azimuth_angle", "rad"},
    {"wave_boundary_layer_thickness", "sea_bottom_water_wave-boundary-layer__thickness", "m"},
    {"skin_current_shear_velocity", "sea_bottom_water_flowing__current_skin-friction_shear_speed", "m s-1"},
    {"skin_wave_shear_velocity", "sea_bottom_water_flowing__wave_skin-friction_shear_speed", "m s-1"},
    {"crest_shear_velocity", "sea_bottom_water_flowing__wave-crest_shear_speed", "m s-1"},
    {"transport_shear_velocity", "sea_bottom_water_flowing__sediment-transport_shear_speed", "m s-1"},
    {"total_current_shear_velocity", "sea_bottom_water_flowing__current_total_shear_speed", "m s-1"},
    {"total_wave_shear_velocity", "sea_bottom_water_flowing__wave_total_shear_speed", "m s-1"},
    {"crest_amplification", "sea_bottom_water_flowing__wave-crest_amplification_factor", "1"},
    {"bedload_stop_time", "sea_water_sediment~bedload_flowing__wave-cycle_stop_time", "s"},
    {"bedload_restart_time", "sea_water_sediment~bedload_flowing__wave-cycle_restart_time", "s"},
    {"suspension_stop_time", "sea_water_sediment~suspended_flowing__wave-cycle_stop_time", "s"},
    {"suspension_restart_time", "sea_water_sediment~suspended_flowing__wave-cycle_restart_time", "s"},
    {"bedload_only_percentage", "sea_water_sediment~bedload_flowing__wave-cycle_time_percentage", "percent"},
    {"suspension_percentage", "sea_water_sediment~suspended_flowing__wave-cycle_time_percentage", "percent"},
    {"reference_concentration", "sea_bottom_water_sediment~suspended__reference_mass_concentration", "kg m-3"},
    {"skin_bed_shear_stress", "sea_bottom_water__magnitude_of_skin-friction_shear_stress", "Pa"},
    {"water_density", "sea_water__mass-per-volume_density", "kg m-3"},
    {"dynamic_viscosity", "sea_water__shear_dynamic_viscosity", "Pa s"},
    {"bed_shear_stress", "sea_bottom_water__magnitude_of_shear_stress", "Pa"},
    {"ulva_stress_increment", "sea_bottom_surface_ulva__shear_stress_increment", "Pa"},
    {"net_bed_lowering", "sea_bottom_surface__net_elevation_lowering", "m"},
    {"net_erosion_rate", "sea_bottom_sediment__net_erosion_mass_flux", "kg m-2 s-1"},
    {"final_total_concentration", "sea_water_sediment~suspended_mud~total__mass_concentration", "kg m-3"},
    {"layer_top_depth", "sea_bottom_sediment_layer_top__depth", "m"},
    {"critical_erosion_stress", "sea_bottom_sediment_layer__erosion_critical_shear_stress", "Pa"},
    {"dry_density", "sea_bottom_sediment_layer_bulk~dry__mass-per-volume_density", "kg m-3"},
};

}  // namespace

VariableMetadata variable_metadata(const LayoutElement& e) {
    for (const Entry& p : PENDING)
        if (std::strcmp(p.element, e.name) == 0) return {p.csdms, p.udunits};
    throw std::logic_error(std::string("no CSDMS name for the layout element ") + e.name);
}

}  // namespace velmoran
