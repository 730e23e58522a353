#include "sediment/concentration_profile.hpp"

void compute_concentration_profile(ModelState& state, const ConcentrationProfileInputs&,
                                   double& suspended_transport_rate, double&,
                                   double& depth_mean_concentration) {
    state.concentration_profile = ConcentrationProfile{};
    suspended_transport_rate = 0.0;
    depth_mean_concentration = 0.0;
}
