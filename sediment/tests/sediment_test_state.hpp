// The parameter store at its defaults, for the sediment tests.
#pragma once

#include "ground/tests/test_model.hpp"
#include "hydro/boundary_layer.hpp"

using namespace velmoran;

inline TestModel sediment_test_state() { return TestModel{}; }

// The records the steps after the boundary layer read, held by one test and
// set field by field.
struct FlowRecordSet {
    CaseInputs forcing{};
    SeaWater water{};
    SedimentProperties grain{};
    WaveKinematics waves{};
    BoundaryLayerResults boundary_layer{};
    BedShearVelocities shear{};
    FlowRecords view() const { return {forcing, water, grain, waves, boundary_layer, shear}; }
};
