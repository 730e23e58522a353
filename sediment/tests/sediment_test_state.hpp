// The parameter store at its defaults, for the sediment tests.
#pragma once

#include "ground/tests/test_model.hpp"
#include "hydro/tests/flow_records.hpp"

using namespace velmoran;

inline TestModel sediment_test_state() { return TestModel{}; }

