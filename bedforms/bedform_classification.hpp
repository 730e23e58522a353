// Classification of the bed by grain-size class and flow, written as text.
#pragma once

#include <cstdint>

#include "bedforms/description_text.hpp"
#include "ground/bedform_codes.hpp"
#include "ground/case_layout.hpp"
#include "hydro/boundary_layer.hpp"

namespace velmoran {

// What the classification reads: the case's records (the option, grain
// diameter and density, the water's density and viscosity, the grain's
// thresholds, the orbital velocity, the boundary layer with its ripple, the
// acting skin shear velocity) and the crest shear velocity as the wave-cycle
// timing left it, which amends the boundary layer's under waves on sand.
struct BedformInputs {
    FlowRecords records;
    double crest_shear_velocity;  // m/s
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
BedformDescription describe_bedforms(const BedformInputs& in, DescriptionText* text);

inline BedformDescription describe_bedforms(const BedformInputs& in, DescriptionText& text) {
    return describe_bedforms(in, &text);
}

}  // namespace velmoran
