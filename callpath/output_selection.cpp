/*
 * Turns the set of requested output columns into the flags that let a matrix run leave out sand
 * chain steps whose results go unread.
 */
#include "callpath/output_selection.hpp"

namespace velmoran {

SandChainSteps sand_chain_steps_for(const RowOutputs& o) {
    // Returns before the flags are cleared: the default SandChainSteps has to keep all the steps
    // on.
    if (o.quality_flag) return SandChainSteps{};
    SandChainSteps s{false, false, false};
    s.transport = o.out1[out1::mass_transport_rate] || o.out1[out1::volume_transport_rate] ||
                  o.out1[out1::transport_direction];
    s.profile = o.out1[out1::depth_mean_concentration] || o.out1[out1::suspended_transport_rate] ||
                o.out1[out1::suspended_transport_direction] || o.out2[out2::reference_concentration] ||
                o.out2[out2::skin_bed_shear_stress];
    // Comes last because it reads s.transport: asking for transport_direction alone turns on both
    // transport and timing, but not profile.
    s.timing = s.transport || o.bedform_code || o.out2[out2::crest_shear_velocity] ||
               o.out2[out2::bedload_stop_time] || o.out2[out2::bedload_restart_time] ||
               o.out2[out2::suspension_stop_time] || o.out2[out2::suspension_restart_time] ||
               o.out2[out2::bedload_only_percentage] || o.out2[out2::suspension_percentage];
    return s;
}

}  // namespace velmoran
