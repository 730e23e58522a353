// The parameter store at its defaults, for the unit tests of the subsystems.
#pragma once

#include <cstdint>

#include "ground/constants.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

struct TestModel {
    CohesiveParameters cohesive{};
    std::int64_t iteration_passes = 0;  // what the last call under test reported
    TestModel() { reset_model_defaults(cohesive); }
};

}  // namespace velmoran
