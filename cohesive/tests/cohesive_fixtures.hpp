// Shared fixtures of the cohesive tests: bed tables built from rows, the
// default parameters, bed mass sums and seeded random beds.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>

#include "cohesive/bed_layers.hpp"
#include "ground/tests/test_model.hpp"

using namespace velmoran;

namespace cohesive_test {

struct Row {
    double depth, critical_stress, density;
};

// A BEDCHA buffer between guard cells: any write outside the 60 elements
// changes a guard.
struct GuardedBed {
    static constexpr int GUARD = 64;
    static constexpr double MARK = -12345.678;
    double cells[GUARD + BED_SIZE + GUARD];

    GuardedBed() {
        for (double& c : cells) c = MARK;
        for (int i = 0; i < BED_SIZE; ++i) cells[GUARD + i] = 0.0;
    }
    explicit GuardedBed(std::initializer_list<Row> rows) : GuardedBed() {
        int r = 1;
        for (const Row& row : rows) {
            table().layer_top_depth(r) = row.depth;
            table().critical_erosion_stress(r) = row.critical_stress;
            table().dry_density(r) = row.density;
            ++r;
        }
    }
    double* BEDCHA() { return cells + GUARD; }
    BedLayerTable table() { return BedLayerTable{BEDCHA(), BED_ROWS}; }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; ++i)
            if (cells[i] != MARK || cells[GUARD + BED_SIZE + i] != MARK) return false;
        return true;
    }
};

struct GuardedConc {
    static constexpr int GUARD = 16;
    static constexpr double MARK = -777.25;
    double cells[GUARD + CLASS_COUNT + GUARD];

    GuardedConc() {
        for (double& c : cells) c = MARK;
        for (int i = 0; i < CLASS_COUNT; ++i) cells[GUARD + i] = 0.0;
    }
    double* CONC() { return cells + GUARD; }
    double& operator[](int cls) { return cells[GUARD + cls - 1]; }  // class 1..21
    double sum() {
        double s = 0.0;
        for (int i = 0; i < CLASS_COUNT; ++i) s += CONC()[i];
        return s;
    }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; ++i)
            if (cells[i] != MARK || cells[GUARD + CLASS_COUNT + i] != MARK) return false;
        return true;
    }
};

inline TestModel default_state() {
    TestModel s{};
    reset_model_defaults(s.cohesive);
    return s;
}

inline CohesiveParameters default_parameters() { return default_state().cohesive; }

// Dry mass of the layers above the top of the lowest layer (kg/m^2).
inline double finite_layer_mass(const BedLayerTable& bed) {
    const int K = count_bed_layers(bed);
    double m = 0.0;
    for (int k = 1; k < K; ++k)
        m += 0.5 * (bed.dry_density(k) + bed.dry_density(k + 1)) *
             (bed.layer_top_depth(k + 1) - bed.layer_top_depth(k));
    return m;
}

// Dry mass the bed gained between two states (kg/m^2), the surface having
// moved down by net_bed_lowering. Below the finite layers the bed is the
// uniform lowest layer, of the same density in both states: the stretch
// between the old lowest-layer top (seen from the new surface) and the new
// one is bottom material gained or lost.
inline double bed_mass_gain(const BedLayerTable& before, const BedLayerTable& after,
                            double net_bed_lowering) {
    const int Kb = count_bed_layers(before), Ka = count_bed_layers(after);
    const double bottom = before.dry_density(Kb);
    return finite_layer_mass(after) - finite_layer_mass(before) +
           bottom * ((before.layer_top_depth(Kb) - net_bed_lowering) - after.layer_top_depth(Ka));
}

// A bed the gateway would accept: 1 to 20 layers, depths non-decreasing
// (some layers of zero thickness), stale values below the last layer.
// Densities are either mud-like (30 to 600 kg/m^3) or anywhere in (0, 4000).
inline void random_bed(std::mt19937_64& rng, GuardedBed& bed) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    BedLayerTable t = bed.table();
    const int K = 1 + static_cast<int>(rng() % BED_ROWS);
    const bool mud = (rng() % 3) != 0;
    double z = 0.0;
    for (int r = 1; r <= BED_ROWS; ++r) {
        if (r <= K) {
            t.layer_top_depth(r) = z;
            const double step =
                (r >= 2 && rng() % 8 == 0) ? 0.0 : std::pow(10.0, -4.0 + 3.0 * u(rng));
            z += step;
            t.critical_erosion_stress(r) = 0.005 + 0.8 * u(rng) * r / K;
            t.dry_density(r) = mud ? 30.0 + 570.0 * u(rng) : 0.5 + 3999.0 * u(rng);
        } else {
            t.layer_top_depth(r) = 0.0;
            t.critical_erosion_stress(r) = (rng() % 2) ? 0.0 : 9.0 * u(rng);  // stale
            t.dry_density(r) = (rng() % 2) ? 0.0 : 5000.0 * u(rng);
        }
    }
}

inline void random_conc(std::mt19937_64& rng, GuardedConc& conc, double scale) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 1; i <= CLASS_COUNT; ++i)
        conc[i] = (rng() % 3 == 0) ? 0.0 : scale * u(rng) * u(rng);
}

inline bool no_nan(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (std::isnan(v[i])) return false;
    return true;
}

}  // namespace cohesive_test
