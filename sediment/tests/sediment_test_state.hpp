// The parameter store at its defaults, for the sediment tests.
#pragma once

#include "ground/tests/test_model.hpp"

using namespace velmoran;

inline TestModel sediment_test_state() { return TestModel{}; }
