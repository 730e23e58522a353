#include "hydro/boundary_layer.hpp"

void compute_boundary_layer(ModelState& state, const BoundaryLayerInputs&,
                            BoundaryLayerResults& out) {
    out.roughness_length = 0.0;
    out.friction_factor = 0.0;
    out.current_at_boundary_layer_top = 0.0;
    out.current_at_1m = 0.0;
    out.skin_shear_velocity = 0.0;
    out.total_shear_velocity = 0.0;
    const double kb = state.boundary_layer.bed_roughness;
    state.boundary_layer = BoundaryLayerState{};
    state.boundary_layer.crest_amplification = 1.0;
    state.boundary_layer.bed_roughness = kb;
}
