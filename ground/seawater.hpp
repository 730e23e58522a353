// Density and viscosity of sea water.
#pragma once

namespace velmoran {

// UNESCO (1981) one-atmosphere equation of state (EOS-80 at zero pressure)
// and a polynomial fit of the dynamic viscosity in temperature and salinity.
void compute_seawater_properties(double water_temperature, double salinity,
                                 double& water_density, double& dynamic_viscosity);

}  // namespace velmoran
