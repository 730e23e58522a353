// The grain of a case as the flow sees it: settling velocity, dimensionless
// size and the thresholds of motion, suspension and upper plane bed. Made by
// the sediment layer (sediment/sediment_properties.hpp) and read from the
// boundary layer up, so it lives below both.
#pragma once

namespace velmoran {

struct SedimentProperties {
    double settling_velocity;               // w_s (m/s)
    double critical_shear_velocity;         // u*cr (m/s)
    double suspension_shear_velocity;       // u*cs (m/s)
    double upper_plane_bed_shear_velocity;  // u*up (m/s)
    double dimensionless_grain_size;        // D* (-)
};

}  // namespace velmoran
