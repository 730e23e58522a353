// The order in which one case is computed for every option but the
// imposed-stress cohesive case.
#pragma once

#include "ground/case_layout.hpp"
#include "ground/model_state.hpp"

namespace velmoran {

// The results of the sequence, in the order of its argument list.
struct CaseSequenceResults {
    double critical_shear_velocity;
    double suspension_shear_velocity;
    double upper_plane_bed_shear_velocity;
    double orbital_velocity;
    double friction_factor;
    double current_at_boundary_layer_top;
    double current_at_1m;
    double skin_shear_velocity;
    double total_shear_velocity;
    double roughness_length;
    double ripple_height;  // in: the given ripple
    double ripple_length;
    double suspended_transport_rate;
    double suspended_transport_direction;
    double mass_transport_rate;  // suspended_load_transport for IOPT1 = 7
    double volume_transport_rate;
    double transport_direction;
    double settling_velocity;
    double depth_mean_concentration;
    double net_erosion_rate;
    double net_bed_lowering;
    double ulva_stress_increment;
    double final_total_concentration;
};

void run_case_sequence(ModelState& state, const CaseInputs& in, double water_density,
                       double dynamic_viscosity, double CONC[CLASS_COUNT],
                       double BEDCHA[BED_SIZE], int rows, CaseSequenceResults& r);

}  // namespace velmoran
