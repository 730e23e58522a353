#include <gtest/gtest.h>

#include "sediment/sediment_properties.hpp"

TEST(SedimentProperties, Placeholder) { SUCCEED(); }
