#include "cohesive/bed_erosion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Erosion rate E0*exp(RKERO*(tau - tc)^0.5), RKERO in Pa^-0.5 (-).
constexpr double EROSION_EXCESS_EXPONENT = 0.5;
// Floc disruption: a class settling at or above CDISRUPT*tc/tau^0.5 is
// broken up by the flow (-).
constexpr double DISRUPTION_STRESS_EXPONENT = 0.5;

// The erosion front: where erosion stops, and the dry density there.
struct ErosionFront {
    double depth = 0.0;    // D (m)
    double density = 0.0;  // dry density at the front (kg/m^3)
    int layer = 0;         // the layer in which it stops
    bool stopped = false;
};

// What the layers above have left: the time and the running eroded mass.
struct ErosionBudget {
    double time_left;    // s
    double eroded_mass;  // kg/m^2, sets the capacity left
};

// Erodes layer i (of K) under the bed stress tau. The front stops in the
// layer when its critical stress reaches tau there, or when the time or the
// capacity runs out inside it; otherwise the whole layer goes and the budget
// is charged with it.
void erode_layer(const CohesiveParameters& p, const BedLayerTable& bed, int i, int K,
                 const ErosionForcing& forcing, bool degenerate_forcing, ErosionBudget& budget,
                 ErosionResult& result, ErosionFront& front) {
    const double tau = forcing.bed_shear_stress;
    const double capacity = forcing.suspension_capacity;
    const bool lowest = (i == K);
    const double z_i = bed.layer_top_depth(i);
    const double tc_i = bed.critical_erosion_stress(i);
    const double rho_i = bed.dry_density(i);
    // Properties at the base of the layer; the lowest layer is uniform.
    const double tc_base = lowest ? tc_i : bed.critical_erosion_stress(i + 1);
    const double rho_base = lowest ? rho_i : bed.dry_density(i + 1);
    const double dz = lowest ? bottom_layer_thickness : bed.layer_top_depth(i + 1) - z_i;
    // Density gradient and layer mass. A layer of zero thickness holds
    // no mass (its gradient would be 0/0).
    double g = 0.0;
    double M = 0.0;
    if (lowest) {
        M = (rho_i + 0.5 * g * dz) * dz;
    } else if (dz != 0.0) {
        g = (rho_base - rho_i) / dz;
        M = (rho_i + 0.5 * g * dz) * dz;
    }
    const double E_i = budget.eroded_mass;
    const double C = capacity - E_i;  // capacity left
    const double T = budget.time_left;
    double tc = tc_i;
    // Thickness holding mass A under the linear density profile.
    auto thickness_of = [&](double A) {
        return (g == 0.0) ? A / rho_i : (std::sqrt(rho_i * rho_i + 2.0 * g * A) - rho_i) / g;
    };

    // Pass 1 finds the eroded thickness under the surface critical stress;
    // pass 2 repeats it under the mean critical stress over that thickness.
    for (int pass = 1; pass <= 2; ++pass) {
        const double Er = vm_exp(p.RKERO * vm_pow(tau - tc, EROSION_EXCESS_EXPONENT)) * p.E0;
        double A = (C >= T * Er) ? T * Er : C;
        // Erosion never puts mass back: a negative capacity or time step
        // (or a NaN) erodes nothing.
        if (std::isnan(A) || (degenerate_forcing && A < 0.0)) A = 0.0;
        // Under a valid forcing a negative amount is the few-ulp remainder
        // left when rounding has carried the running total just past the
        // capacity. It is kept as it is, the front lying a rounding error
        // above the layer top, wherever that thickness is defined: not in
        // a layer of no thickness, nor above the bed surface.
        if (A < 0.0 && !(dz > 0.0 && z_i + thickness_of(A) >= 0.0)) A = 0.0;
        double x, tf;
        if (A >= M) {
            x = dz;
            tf = tc_base;
        } else {
            x = thickness_of(A);
            tf = lowest ? tc_i : tc_i + (x / dz) * (tc_base - tc_i);
        }
        if (!lowest && tf > tau) {
            // The critical stress reaches the bed stress inside the layer.
            const double f = (tau - tc_i) / (tc_base - tc_i);
            front.depth = z_i + f * dz;
            result.front_critical_stress = tau;
            front.density =
                (dz != 0.0) ? rho_i + ((front.depth - z_i) / dz) * (rho_base - rho_i) : rho_i;
            front.layer = i;
            front.stopped = true;
            return;
        }
        result.front_critical_stress = tf;
        if (pass == 1) {
            tc = (tc + tf) * 0.5;
            continue;
        }
        if (M >= A) {
            front.depth = z_i + x;
            front.density = rho_i + g * x;
            front.layer = i;
            front.stopped = true;
        } else {
            budget.time_left = T - M / Er;
            budget.eroded_mass = E_i + A;
        }
    }
}

// Dry mass between the surface and the front under the piecewise-linear
// density of the table (kg/m^2).
double dry_mass_above(const BedLayerTable& bed, int K, const ErosionFront& front) {
    const int j = front.layer;
    const double D = front.depth;
    double mass = 0.0;
    for (int k = 1; k < j; ++k)
        mass += 0.5 * (bed.dry_density(k) + bed.dry_density(k + 1)) *
                (bed.layer_top_depth(k + 1) - bed.layer_top_depth(k));
    if (j < K)
        mass += 0.5 * (bed.dry_density(j) + front.density) * (D - bed.layer_top_depth(j));
    else
        mass += (D - bed.layer_top_depth(K)) * bed.dry_density(K);
    return mass;
}

}  // namespace

void erode_bed(const CohesiveParameters& p, int layer_count, const BedLayerTable& bed,
               const ErosionForcing& forcing, ErosionResult& result) {
    const int K = std::clamp(layer_count, 1, bed.rows);
    // A negative (or NaN) time step or capacity is no forcing at all.
    const bool degenerate_forcing =
        !(forcing.time_step >= 0.0) || !(forcing.suspension_capacity >= 0.0);
    ErosionBudget budget{forcing.time_step, result.eroded_mass};
    ErosionFront front{};
    front.layer = K;
    for (int i = 1; i <= K && !front.stopped; ++i)
        erode_layer(p, bed, i, K, forcing, degenerate_forcing, budget, result, front);
    if (!front.stopped) {
        // Demand beyond the nominal bottom layer: erosion ends at its base.
        front.layer = K;
        front.depth = bed.layer_top_depth(K) + bottom_layer_thickness;
    }
    result.eroded_mass = dry_mass_above(bed, K, front);
    result.net_bed_lowering = front.depth;
}

void remove_eroded_layers(int& layer_count, const BedLayerTable& bed, double net_bed_lowering) {
    const int K = std::clamp(layer_count, 1, bed.rows);
    const double D = net_bed_lowering;
    if (K <= 1) return;
    if (std::isnan(D)) return;  // no defined depth: nothing to cut

    int r;  // rows removed
    if (D >= bed.layer_top_depth(K)) {
        bed.critical_erosion_stress(1) = bed.critical_erosion_stress(K);
        bed.dry_density(1) = bed.dry_density(K);
        r = K - 1;
    } else {
        int m = 2;
        while (m <= K && !(bed.layer_top_depth(m) > D)) ++m;
        if (m > K) return;
        const double z0 = bed.layer_top_depth(m - 1);
        const double f = (D - z0) / (bed.layer_top_depth(m) - z0);
        const double tc0 = bed.critical_erosion_stress(m - 1);
        const double rho0 = bed.dry_density(m - 1);
        bed.critical_erosion_stress(1) = tc0 + f * (bed.critical_erosion_stress(m) - tc0);
        bed.dry_density(1) = rho0 + f * (bed.dry_density(m) - rho0);
        r = m - 2;
    }
    for (int row = 2; row <= K - r; ++row) {
        bed.layer_top_depth(row) = bed.layer_top_depth(row + r) - D;
        bed.critical_erosion_stress(row) = bed.critical_erosion_stress(row + r);
        bed.dry_density(row) = bed.dry_density(row + r);
    }
    for (int row = K - r + 1; row <= K; ++row) {
        bed.layer_top_depth(row) = 0.0;
        bed.critical_erosion_stress(row) = 0.0;
        bed.dry_density(row) = 0.0;
    }
    layer_count = K - r;
}

void resuspend_eroded_mass(const CohesiveParameters& p, const ResuspensionInputs& in,
                           double CONC[CLASS_COUNT], double& final_total_concentration) {
    const double* W = p.class_settling_velocity;
    const double tau = in.bed_shear_stress;
    const std::int64_t count =
        std::clamp<std::int64_t>(p.resuspension_weight_count, 0, RESUSPENSION_WEIGHT_MAX);
    const std::int64_t centre = p.resuspension_weight_centre;
    // A WSCLAY below 0 would start the search outside the class table.
    const std::int64_t first = static_cast<std::int64_t>(std::max<std::int32_t>(p.WSCLAY, 0)) + 1;

    // Centre class: the last class that neither settles against the flow
    // (0.8 W of the class three above against the shear velocity) nor is
    // broken up by floc disruption.
    std::int64_t J = CLASS_COUNT + 1;
    for (std::int64_t c = first; c <= CLASS_COUNT; ++c) {
        const std::int64_t above = std::clamp<std::int64_t>(c + count - centre, 1, CLASS_COUNT);
        const double w_above = W[above - 1];
        if (SUSPENDING_SHEAR_RATIO_SQUARED * in.water_density * (w_above * w_above) > tau ||
            W[c - 1] >= p.CDISRUPT * in.front_critical_stress /
                            vm_pow(tau, DISRUPTION_STRESS_EXPONENT)) {
            J = c;
            break;
        }
    }
    const std::int64_t k0 = J - 1;

    // Weights beyond class 1 or 21 pile up in the end class.
    for (std::int64_t l = 1; l <= count; ++l) {
        const std::int64_t c = std::clamp<std::int64_t>(k0 + l - centre, 1, CLASS_COUNT);
        CONC[c - 1] =
            (in.eroded_mass / in.water_depth) * p.resuspension_weights[l - 1] + CONC[c - 1];
    }
    double sum = 0.0;
    for (int i = 0; i < CLASS_COUNT; ++i) sum += CONC[i];
    final_total_concentration = sum;
}

}  // namespace velmoran
