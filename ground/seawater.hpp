// Density and viscosity of sea water.
#pragma once

namespace velmoran {

// Density and viscosity of the sea water of a case.
struct SeaWater {
    double water_density;        // kg/m^3
    double dynamic_viscosity;    // kg/(m s)
    double kinematic_viscosity;  // m^2/s
};

// UNESCO (1981) one-atmosphere equation of state (EOS-80 at zero pressure)
// and a polynomial fit of the dynamic viscosity in temperature and salinity.
void compute_seawater_properties(double water_temperature, double salinity,
                                 double& water_density, double& dynamic_viscosity);

}  // namespace velmoran
