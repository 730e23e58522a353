// Grain settling velocity and the thresholds of motion, suspension and
// upper plane bed.
#pragma once

#include "ground/grain.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

SedimentProperties compute_sediment_properties(double kinematic_viscosity, double grain_diameter,
                                               double sediment_density, double water_density);

}  // namespace velmoran
