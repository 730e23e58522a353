/*
 * Reduces the requested output columns to three step switches, testing pointers for null without
 * reading results.
 */
#include "callpath/output_selection.hpp"

namespace velmoran {

SandChainSteps sand_chain_steps_for(const ResultColumns& r) {
    double* const* o1 = r.outputs;
    // The OUT2 columns follow all OUT1_SIZE columns of OUT1 in one array.
    double* const* o2 = r.outputs + OUT1_SIZE;
    // The default value stands for the full case, hence the explicit falses below.
    if (r.quality_flag) return SandChainSteps{};
    SandChainSteps s{false, false, false};
    s.transport = o1[out1::mass_transport_rate] || o1[out1::volume_transport_rate] ||
                  o1[out1::transport_direction];
    s.profile = o1[out1::depth_mean_concentration] || o1[out1::suspended_transport_rate] ||
                o1[out1::suspended_transport_direction] || o2[out2::reference_concentration] ||
                o2[out2::skin_bed_shear_stress];
    // Needs s.transport already set: transport_direction alone gives transport and timing true,
    // profile false.
    s.timing = s.transport || r.bedform_code || o2[out2::crest_shear_velocity] ||
               o2[out2::bedload_stop_time] || o2[out2::bedload_restart_time] ||
               o2[out2::suspension_stop_time] || o2[out2::suspension_restart_time] ||
               o2[out2::bedload_only_percentage] || o2[out2::suspension_percentage];
    return s;
}

}  // namespace velmoran
