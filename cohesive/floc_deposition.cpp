#include "cohesive/floc_deposition.hpp"

#include <algorithm>
#include <cmath>

#include "ground/coefficient_sets.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Hindered settling of flocs, CLIM2 < C <= 50 kg/m^3: the Soulsby (1997)
// law (FLOC_SETTLING) for flocs of 3 % solids by volume, whose diameter is
// the one with the Stokes velocity KFLOC*C^MFLOC, hindered by (1 - c)^4.7
// (Richardson and Zaki), c the volume fraction of flocs.
constexpr double HINDERED_SETTLING_LIMIT = 50.0;  // kg/m^3
constexpr double FLOC_SOLIDS_FRACTION = 0.03;     // solids per floc volume (-)
constexpr double FLOC_STOKES_FACTOR = 19.8;       // Stokes' 18, raised for flocs (-)
constexpr double HINDRANCE_EXPONENT = 4.7;        // Richardson and Zaki (-)

// Denser suspensions, 50 < C <= 82 kg/m^3: the fit ws = 0.00462*(1 - C/100)^3.54,
// written with the factor 0.01 = 1/(100 kg/m^3).
constexpr double DENSE_SETTLING_LIMIT = 82.0;          // kg/m^3
constexpr double DENSE_CONCENTRATION_SCALE = 0.01;     // m^3/kg
constexpr double DENSE_SETTLING_EXPONENT = 3.54;       // -
constexpr double DENSE_SETTLING_VELOCITY = 0.00462;    // m/s
// Beyond 82 kg/m^3 the suspension settles as a floor value.
constexpr double SETTLING_FLOOR = 1e-5;  // m/s

// A class left at or below this concentration is emptied (kg/m^3).
constexpr double EMPTY_CLASS_CONCENTRATION = 1e-5;

// A fresh top layer thinner than 0.01 m (single precision) whose densities
// at the surface and at its base lie within 1 and 2 kg/m^3 of RHOMUD is
// thickened instead of being covered by a new layer.
constexpr double THIN_FRESH_LAYER_DEPTH = single(0.01f);     // m
constexpr double FRESH_SURFACE_DENSITY_TOLERANCE = 1.0;      // kg/m^3
constexpr double FRESH_BASE_DENSITY_TOLERANCE = 2.0;         // kg/m^3

// The surface left by a flow of bed stress tau keeps a critical erosion
// stress of at most 1.1*tau (-), or that of fresh mud if higher.
constexpr double FRESH_SURFACE_STRESS_FACTOR = 1.1;

double sum_classes(const double CONC[CLASS_COUNT]) {
    double s = 0.0;
    for (int i = 0; i < CLASS_COUNT; ++i) s += CONC[i];
    return s;
}

}  // namespace

double compute_floc_settling_velocity(const CohesiveParameters& p, double C, double rho,
                                      double nu) {
    if (C <= p.CLIM2) return vm_pow(C, p.MFLOC) * p.KFLOC;
    if (C <= HINDERED_SETTLING_LIMIT) {
        const double rf = rho + (p.RHOCLAY - rho) * FLOC_SOLIDS_FRACTION;
        const double d = rf - rho;
        const double phi = C / p.RHOCLAY;
        // The Stokes velocity goes with Df^2, hence the powers 0.5.
        const double Df = vm_pow(phi, 0.5 * p.MFLOC) *
                          std::sqrt(((rho * FLOC_STOKES_FACTOR) * nu) *
                                    vm_pow(p.RHOCLAY, p.MFLOC) * p.KFLOC / (d * FLOC_SETTLING_GRAVITY));
        const double R = vm_pow(1.0 - phi * (p.RHOCLAY - rho) / d, HINDRANCE_EXPONENT);
        // Soulsby's law in its own shape (see ground/coefficient_sets.hpp).
        const SoulsbySettlingCoefficients& k = FLOC_SETTLING;
        return (nu / Df) * (vm_pow(k.c_squared + R * k.k * (Df * Df * Df) * FLOC_SETTLING_GRAVITY * d /
                                                       (rho * (nu * nu)),
                                     0.5) -
                            k.c);
    }
    if (C <= DENSE_SETTLING_LIMIT)
        return vm_pow(1.0 - C * DENSE_CONCENTRATION_SCALE, DENSE_SETTLING_EXPONENT) *
               DENSE_SETTLING_VELOCITY;
    return SETTLING_FLOOR;
}

void deposit_flocs(const CohesiveParameters& p, const DepositionInputs& in,
                   double CONC[CLASS_COUNT], DepositionResult& out) {
    const double* W = p.class_settling_velocity;
    const double C = in.total_concentration;
    const double rho = in.water_density;
    const double tau = in.bed_shear_stress;

    // Above CLIM1 the classes settle at the floc scale, spread about the
    // concentration-weighted geometric mean class velocity Wm.
    const bool flocculating = C > p.CLIM1;
    double ws = 0.0, Wm = 0.0;
    if (flocculating) {
        ws = compute_floc_settling_velocity(p, C, rho, in.kinematic_viscosity);
        double S = 0.0;
        for (int i = 0; i < CLASS_COUNT; ++i) S += vm_log10(W[i]) * CONC[i];
        Wm = vm_pow(10.0, S / C);
    }

    for (int i = CLASS_COUNT; i >= 1; --i) {
        double c = CONC[i - 1];
        if (!(c > 0.0)) continue;
        double w = W[i - 1];
        if (flocculating) {
            const double wf = ws * std::sqrt(W[i - 1] / Wm);
            if (wf > W[i - 1]) w = wf;
        }
        // Critical deposition stress CTAUDEP rho (0.8 w)^2: above it this
        // class and every slower one stay in suspension.
        const double taud = (p.CTAUDEP * rho * SUSPENDING_SHEAR_RATIO_SQUARED) * (w * w);
        if (tau >= taud) break;
        // Exact decay over the time step of dc/dt = -w (1 - tau/taud)(1 - PRS) c / h.
        c = c * vm_exp(-(w * (1.0 - tau / taud) * (1.0 - p.PRS) * in.time_step / in.water_depth));
        CONC[i - 1] = (c <= EMPTY_CLASS_CONCENTRATION) ? 0.0 : c;
    }

    const double Cf = sum_classes(CONC);
    out.final_total_concentration = Cf;
    out.deposited_mass = (C - Cf) * in.water_depth;
}

void add_deposit_to_bed(const CohesiveParameters& p, int& layer_count, const BedLayerTable& bed,
                        double bed_shear_stress, double deposited_mass, double& net_bed_lowering) {
    const double m = deposited_mass;
    if (!(m > 0.0)) return;
    const int N = bed.rows;
    int K = std::clamp(layer_count, 1, N);
    const double RHOMUD = p.RHOMUD;

    // Thickens layer 1, keeping its base density and its mass plus m; returns
    // the thickness added.
    auto thicken_top_layer = [&]() {
        const double z2 = bed.layer_top_depth(2);
        const double rho2 = bed.dry_density(2);
        const double dz = (2.0 * m + (bed.dry_density(1) + rho2) * z2) / (RHOMUD + rho2) - z2;
        for (int row = 2; row <= K; ++row) bed.layer_top_depth(row) += dz;
        return dz;
    };

    double X;
    const bool thin_fresh_top =
        bed.layer_top_depth(2) < THIN_FRESH_LAYER_DEPTH &&
        std::fabs(bed.dry_density(1) - RHOMUD) < FRESH_SURFACE_DENSITY_TOLERANCE &&
        std::fabs(bed.dry_density(2) - RHOMUD) < FRESH_BASE_DENSITY_TOLERANCE && K > 1;
    if (thin_fresh_top) {
        X = thicken_top_layer();
    } else {
        if (K == N) {
            merge_bed_layers(bed);
            K = count_bed_layers(bed);
        }
        if (K == N) {
            // No interface of the full table can go without an implausible
            // density: the deposit thickens the top layer instead.
            X = thicken_top_layer();
        } else {
            // Thickness from the surface density as it is now, after any
            // merge, so that the new layer holds exactly m.
            const double h_new = 2.0 * m / (RHOMUD + bed.dry_density(1));
            // A thickness that underflows to 0 (a deposit of a few 1e-324
            // kg/m^2) or a non-positive fresh density cannot make a layer.
            if (!(h_new > 0.0)) {
                layer_count = K;
                return;
            }
            for (int row = K; row >= 1; --row) {
                bed.layer_top_depth(row + 1) = bed.layer_top_depth(row) + h_new;
                bed.critical_erosion_stress(row + 1) = bed.critical_erosion_stress(row);
                bed.dry_density(row + 1) = bed.dry_density(row);
            }
            K = K + 1;
            if (K < N) bed.layer_top_depth(K + 1) = 0.0;
            X = h_new;
        }
    }

    // Fresh mud at the surface: its critical stress is that of mud of density
    // RHOMUD (TEROA RHOMUD^TEROB), or what the flow has left if higher.
    const double tc_fresh = p.TEROA * vm_pow(RHOMUD, p.TEROB);
    bed.critical_erosion_stress(1) =
        std::max(std::min(bed.critical_erosion_stress(1),
                          FRESH_SURFACE_STRESS_FACTOR * bed_shear_stress),
                 tc_fresh);
    bed.dry_density(1) = RHOMUD;
    net_bed_lowering = net_bed_lowering - X;
    layer_count = K;
}

void merge_bed_layers(const BedLayerTable& bed) {
    const int K = count_bed_layers(bed);
    if (K <= 2) return;
    auto z = [&](int r) { return bed.layer_top_depth(r); };
    auto rho = [&](int r) { return bed.dry_density(r); };

    // Signed deviation of the straight line through the neighbours from the
    // density at interface k: the most negative is the sharpest density peak.
    auto deviation = [&](int k) {
        return rho(k - 1) +
               ((z(k) - z(k - 1)) / (z(k + 1) - z(k - 1))) * (rho(k + 1) - rho(k - 1)) - rho(k);
    };
    // Density at interface k-1 that keeps the dry mass when interface k goes.
    auto merged_density = [&](int k) {
        if (k == 2) return (rho(1) - rho(3)) * z(2) / z(3) + rho(2);
        const double span = z(k + 1) - z(k - 2);
        if (span == 0.0) return rho(k - 1);  // layers of no thickness: no mass to keep
        return ((z(k) - z(k - 2)) * rho(k - 1) + (z(k + 1) - z(k - 1)) * rho(k) +
                (z(k - 1) - z(k)) * rho(k + 1)) /
               span;
    };

    // Scan from the deepest inner interface up, replacing the choice only on a
    // strictly smaller deviation, so that the deepest of equal values goes.
    // An interface whose removal would need a density outside the plausible
    // range (next to very dense layers the kept density can exceed it) is
    // passed over.
    int k = 0;
    double best = 0.0, best_density = 0.0;
    for (int c = K - 1; c >= 2; --c) {
        const double R = merged_density(c);
        if (!(R > 0.0 && R < max_dry_density)) continue;
        const double G = deviation(c);
        if (k == 0 || G < best) {
            k = c;
            best = G;
            best_density = R;
        }
    }
    if (k == 0) return;

    bed.dry_density(k - 1) = best_density;  // critical stresses are kept
    for (int row = k; row <= K - 1; ++row) {
        bed.layer_top_depth(row) = bed.layer_top_depth(row + 1);
        bed.critical_erosion_stress(row) = bed.critical_erosion_stress(row + 1);
        bed.dry_density(row) = bed.dry_density(row + 1);
    }
    bed.layer_top_depth(K) = 0.0;
}

}  // namespace velmoran
