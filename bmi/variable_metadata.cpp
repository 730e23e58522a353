/*
 * Reads the interface name and unit off a layout element, throwing std::logic_error for one that
 * lacks either.
 */
#include "bmi/variable_metadata.hpp"

#include <stdexcept>

namespace velmoran {

VariableMetadata variable_metadata(const LayoutElement& e) {
    if (e.csdms_name[0] == '\0' || e.udunits[0] == '\0')
        throw std::logic_error(std::string("the layout element ") + e.name +
                               " has no CSDMS name or UDUNITS unit");
    return {e.csdms_name, e.udunits};
}

}  // namespace velmoran
