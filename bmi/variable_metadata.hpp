// The CSDMS Standard Name and the UDUNITS-2 unit of a layout element, the
// BMI names of the components' variables.
#pragma once

#include <string>

#include "ground/case_layout.hpp"

namespace velmoran {

struct VariableMetadata {
    std::string name;   // CSDMS Standard Name
    std::string units;  // UDUNITS-2
};

VariableMetadata variable_metadata(const LayoutElement& e);

}  // namespace velmoran
