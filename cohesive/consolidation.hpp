// Self-weight consolidation of the layered mud bed over one time step.
#pragma once

#include "cohesive/bed_layers.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

// Relaxes the dry density at every layer top towards the equilibrium density
// of its overburden, raises the critical stresses with the new density, and
// thins each layer so that it keeps its dry mass; the settlement of the
// surface is added to net_bed_lowering. Counts the layers itself.
void consolidate_bed(const CohesiveParameters& p, const BedLayerTable& bed,
                     double time_step,            // s
                     double& net_bed_lowering);   // in/out: m

}  // namespace velmoran
