#include "cohesive/consolidation.hpp"

#include <cmath>
#include "mathlib/math.hpp"

namespace velmoran {

void consolidate_bed(const CohesiveParameters& p, const BedLayerTable& bed, double time_step,
                     double& net_bed_lowering) {
    const int K = count_bed_layers(bed);
    double dz[BED_ROWS] = {};
    double overburden_mass[BED_ROWS] = {};  // dry mass above each layer top (kg/m^2)
    double rho0[BED_ROWS] = {};

    // Thicknesses, overburden and densities as they are at entry.
    for (int i = 1; i <= K; ++i) rho0[i - 1] = bed.dry_density(i);
    for (int i = 1; i <= K - 1; ++i) {
        dz[i - 1] = bed.layer_top_depth(i + 1) - bed.layer_top_depth(i);
        overburden_mass[i] = overburden_mass[i - 1] + 0.5 * dz[i - 1] * (rho0[i - 1] + rho0[i]);
    }

    const double relaxation = vm_exp(-p.CONSOA * time_step);
    for (int i = 1; i <= K; ++i) {
        const double s = overburden_mass[i - 1];
        const double equilibrium_density =
            p.DPROFA - p.DPROFB * vm_exp(-p.DPROFC * s) - p.DPROFD * vm_exp(-p.DPROFE * s);
        double& rho = bed.dry_density(i);
        if (equilibrium_density > rho)
            rho = equilibrium_density + (rho - equilibrium_density) * relaxation;
        // Critical stress of the consolidated mud from its density and
        // overburden; it never decreases.
        const double tn =
            p.TEROA * vm_pow(rho, p.TEROB) * (1.0 + p.TEROC * (1.0 - vm_exp(p.TEROD * s)));
        if (tn > bed.critical_erosion_stress(i)) bed.critical_erosion_stress(i) = tn;
    }

    // Each finite layer keeps its dry mass; the lowest layer is not resized
    // and its top moves with the layers above it.
    for (int k = 1; k <= K - 1; ++k) {
        const double dz_new =
            dz[k - 1] * (rho0[k - 1] + rho0[k]) / (bed.dry_density(k) + bed.dry_density(k + 1));
        bed.layer_top_depth(k + 1) = bed.layer_top_depth(k) + dz_new;
        net_bed_lowering = net_bed_lowering + (dz[k - 1] - dz_new);
    }
}

}  // namespace velmoran
