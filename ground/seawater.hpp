// Density and viscosity of sea water.
#pragma once

namespace velmoran {

// Density and viscosity of the sea water of a case.
struct SeaWater {
    double water_density;        // rho (kg/m^3)
    double dynamic_viscosity;    // mu (kg/(m s))
    double kinematic_viscosity;  // nu = mu/rho (m^2/s)
};

// Density by the UNESCO (1981) one-atmosphere equation of state (EOS-80 at
// zero pressure), every coefficient as published; dynamic viscosity by a
// polynomial fit in temperature and salinity. The kinematic viscosity mu/rho
// is formed by the callers.
void compute_seawater_properties(double water_temperature,   // T (degrees Celsius)
                                 double salinity,            // S (practical salinity, ppt)
                                 double& water_density,      // out: rho (kg/m^3)
                                 double& dynamic_viscosity);  // out: mu (kg/(m s))

}  // namespace velmoran
