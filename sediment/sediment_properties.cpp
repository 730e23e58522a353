#include "sediment/sediment_properties.hpp"

void compute_sediment_properties(const PhysicalConstants&, double, double, double, double,
                                 SedimentProperties& out) {
    out = SedimentProperties{};
}
