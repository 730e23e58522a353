// The records a case builds once and the steps after the boundary layer
// read, held by one test and set field by field.
#pragma once

#include "hydro/boundary_layer.hpp"

namespace velmoran {

struct FlowRecordSet {
    CaseInputs forcing{};
    SeaWater water{};
    SedimentProperties grain{};
    WaveKinematics waves{};
    BoundaryLayerResults boundary_layer{};
    BedShearVelocities shear{};
    FlowRecords view() const { return {forcing, water, grain, waves, boundary_layer, shear}; }
};

}  // namespace velmoran
