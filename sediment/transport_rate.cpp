#include "sediment/transport_rate.hpp"

void compute_transport_rate(const ModelState&, const TransportRateInputs&,
                            double& volume_transport_rate, double& mass_transport_rate,
                            double& transport_direction) {
    volume_transport_rate = 0.0;
    mass_transport_rate = 0.0;
    transport_direction = 0.0;
}
