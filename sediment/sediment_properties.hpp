// Grain settling velocity and the thresholds of motion, suspension and
// upper plane bed.
#pragma once

#include "ground/grain.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

// D* = D*((rho_s/rho - 1)*g/nu^2)^(1/3); the settling velocity of Soulsby
// (1997); the threshold of motion from a three-piece fit of the Shields
// curve in the particle parameter Xi = sqrt((rho_s - rho)*g*D^3/(rho*nu^2));
// the threshold of suspension by the van Rijn (1984) criterion
// u*cs/w_s = 4/D* (1 < D* <= 10, else 0.4), never below u*cr; the upper
// plane bed at the Shields parameter 0.413*D_mm^-0.4. No input is checked:
// a grain lighter than the water gives NaN.
SedimentProperties compute_sediment_properties(double kinematic_viscosity,  // nu (m^2/s)
                                               double grain_diameter,       // D (m)
                                               double sediment_density,     // rho_s (kg/m^3)
                                               double water_density);       // rho (kg/m^3)

}  // namespace velmoran
