// Grain settling velocity and the thresholds of motion, suspension and
// upper plane bed.
#pragma once

#include "ground/parameters.hpp"

namespace velmoran {

struct SedimentProperties {
    double settling_velocity;
    double critical_shear_velocity;
    double suspension_shear_velocity;
    double upper_plane_bed_shear_velocity;
    double dimensionless_grain_size;
};

SedimentProperties compute_sediment_properties(double kinematic_viscosity, double grain_diameter,
                                               double sediment_density, double water_density);

}  // namespace velmoran
