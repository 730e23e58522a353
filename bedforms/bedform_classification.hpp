// Classification of the bed by grain-size class and flow, written as text.
#pragma once

#include <cstdint>

#include "bedforms/description_text.hpp"
#include "ground/bedform_codes.hpp"
#include "ground/case_layout.hpp"
#include "hydro/boundary_layer.hpp"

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
    CaseOption option;
    double ripple_height;
    double ripple_length;
    double skin_shear_velocity;
    double critical_shear_velocity;
    double suspension_shear_velocity;  // not used
    double upper_plane_bed_shear_velocity;
    // The crest shear velocity after the wave-cycle timing (m/s).
    double crest_shear_velocity;
};

struct BedformDescription {
    // The bedform line the classification chose (ground/bedform_codes.hpp).
    BedformCode code;
    // The break-off shear velocity the classification judges by, in double
    // constants; it replaces the boundary layer's single-precision value
    // (m/s).
    double breakoff_shear_velocity;
};

// Classifies the bed and, when `text` is not null, writes the seven lines
// of the description. One decision path gives both the code and the text:
// without a text only the formatting is skipped.
BedformDescription describe_bedforms(const BoundaryLayerState& layer, const BedformInputs& in,
                                     DescriptionText* text);

inline BedformDescription describe_bedforms(const BoundaryLayerState& layer,
                                            const BedformInputs& in, DescriptionText& text) {
    return describe_bedforms(layer, in, &text);
}

}  // namespace velmoran
