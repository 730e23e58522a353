// A model state with the physical constants set, for the sediment tests.
#pragma once

#include "ground/model_state.hpp"
#include "ground/parameters.hpp"

using namespace velmoran;

inline ModelState sediment_test_state() {
    ModelState s{};
    reset_model_defaults(s.constants, s.cohesive);
    return s;
}
