// Classification of the bed by grain-size class and flow, written as text.
#pragma once

#include <cstdint>

#include "bedforms/description_text.hpp"
#include "ground/model_state.hpp"

namespace velmoran {

struct BedformInputs {
    double current_at_1m;
    double current_at_boundary_layer_top;
    double orbital_velocity;
    double grain_diameter;
    double friction_factor;
    double water_density;
    double sediment_density;
    double dynamic_viscosity;
    std::int32_t IOPT1;
    double ripple_height;
    double ripple_length;
    double skin_shear_velocity;
    double critical_shear_velocity;
    double suspension_shear_velocity;  // not used
    double upper_plane_bed_shear_velocity;
};

// Writes the text and the boundary layer's breakoff_shear_velocity.
void describe_bedforms(ModelState& state, const BedformInputs& in, DescriptionText& text);

}  // namespace velmoran
