#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cohesive/floc_deposition.hpp"
#include "cohesive/tests/cohesive_fixtures.hpp"
#include "cohesive/bed_layers.hpp"

using namespace velmoran;

using namespace cohesive_test;

namespace {

struct Settling {
    const char* name;
    std::vector<std::pair<int, double>> classes;  // (class, kg/m^3) at the start
    double tau, time_step, water_depth;
    std::vector<std::pair<int, double>> after;  // expected (class, kg/m^3)
    double deposited_mass;
    double tolerance;  // absolute on the values above
};

void fill(GuardedConc& conc, const std::vector<std::pair<int, double>>& v) {
    for (const auto& [cls, c] : v) conc[cls] = c;
}

}  // namespace

TEST(DepositFlocs, ClassesSettleFastestFirstUntilOneFindsTheStressAtItsDepositionLimit) {
    const std::vector<Settling> cases = {
        // C = 1 > CLIM1: ws = 0.001 but W(21) = 0.1 is larger; taud = 65.6 Pa.
        {"fast class", {{21, 1.0}}, 0.1, 100, 10, {{21, 0.368}}, 6.32, 1e-3},
        // w = 0.001 m/s, taud = 0.00656 Pa <= tau: nothing settles.
        {"slow class", {{5, 1.0}}, 0.1, 100, 10, {{5, 1.0}}, 0.0, 0.0},
        // C <= CLIM1: the class velocity W(5) = 6.31e-5 m/s.
        {"dilute", {{5, 0.05}}, 0.0, 3600, 10, {{5, 0.0489}}, 0.0112, 1e-4},
        // Class 21 settles; class 5 meets tau >= taud and stops the loop.
        {"stops at the first class kept", {{21, 1.0}, {5, 0.5}}, 0.1, 100, 10,
         {{21, 0.368}, {5, 0.5}}, 6.32, 1e-3},
        // At or below 1e-5 kg/m^3 a class is emptied, even with no time.
        {"cut", {{3, 1e-5}, {4, 1.2e-5}}, 0.0, 0.0, 10, {{3, 0.0}, {4, 1.2e-5}}, 1e-4, 1e-15},
        {"cut after settling", {{1, 2e-5}}, 0.0, 1e6, 1, {{1, 0.0}}, 2e-5, 1e-18},
    };
    const CohesiveParameters p = default_parameters();
    for (const Settling& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedConc conc;
        fill(conc, c.classes);
        const double C = conc.sum();
        DepositionResult out{};
        deposit_flocs(p, DepositionInputs{c.water_depth, c.time_step, c.tau, 1025.0, C, 1e-6},
                      conc.CONC(), out);
        GuardedConc expected;
        fill(expected, c.after);
        for (int i = 1; i <= CLASS_COUNT; ++i) EXPECT_NEAR(conc[i], expected[i], c.tolerance) << i;
        EXPECT_NEAR(out.deposited_mass, c.deposited_mass, 10 * c.tolerance);
        EXPECT_EQ(out.final_total_concentration, conc.sum());
        EXPECT_EQ(out.deposited_mass, (C - conc.sum()) * c.water_depth);
        EXPECT_TRUE(conc.guards_intact());
    }
}

TEST(DepositFlocs, SettlingRegimesMeetAtTheirBounds) {
    const CohesiveParameters p = default_parameters();
    const double rho = 1025.0, nu = 1e-6;
    auto ws = [&](double C) { return compute_floc_settling_velocity(p, C, rho, nu); };
    EXPECT_EQ(ws(1.0), 0.001);
    EXPECT_EQ(ws(2.0), 0.002);  // CLIM2 itself still flocculates
    EXPECT_EQ(ws(60.0), std::pow(0.4, 3.54) * 0.00462);
    EXPECT_EQ(ws(82.0), std::pow(1.0 - 82.0 * 0.01, 3.54) * 0.00462);
    EXPECT_EQ(ws(82.5), 1e-5);
    // Just above CLIM2 the flocs are small: the Soulsby formula is close to
    // Stokes (KFLOC C) slowed by the hindrance (1 - phi_floc)^4.7.
    const double C = 2.5;
    const double hindrance = std::pow(1.0 - (C / 2600.0) / 0.03, 4.7);
    EXPECT_NEAR(ws(C), 0.001 * C * hindrance, 0.05 * 0.001 * C * hindrance);
    EXPECT_LT(ws(C), 0.001 * C * hindrance);
    // Hindered settling slows with concentration and stays positive to 50.
    EXPECT_GT(ws(10.0), ws(40.0));
    EXPECT_GT(ws(50.0), 0.0);
}

TEST(DepositFlocs, HinderedSettlingFollowsSoulsbyWithTheExponent4Point7) {
    // Soulsby's settling formula for flocs of 3 % solids with the hindrance
    // (1 - phi_floc)^4.7, phi_floc = C/78 kg/m^3 here (rho 1025 kg/m^3,
    // nu 1e-6 m^2/s, default floc parameters), evaluated in 40-digit
    // arithmetic. An exponent of 4.6 would give 0.3 % more at 2.5 kg/m^3 and
    // 10 % more at 50.
    const CohesiveParameters p = default_parameters();
    struct Case {
        double C, ws;
    } cases[] = {
        {2.5, 0.0020811322927905004},
        {10.0, 0.0045879406923920142},
        {30.0, 0.0026745068268120107},
        {50.0, 0.0003951253189481733},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(compute_floc_settling_velocity(p, c.C, 1025.0, 1e-6), c.ws, 1e-12 * c.ws) << c.C;
}

TEST(AddDepositToBed, NewLayerAndThickenedFreshLayer) {
    const CohesiveParameters p = default_parameters();
    {
        GuardedBed g{{0, 0.2, 300}};
        int K = 1;
        double lowering = 0.0;
        add_deposit_to_bed(p, K, g.table(), 0.05, 0.5, lowering);
        const BedLayerTable t = g.table();
        const double h_new = 2 * 0.5 / (50.0 + 300.0);
        EXPECT_NEAR(h_new, 0.00286, 5e-6);
        EXPECT_EQ(K, 2);
        EXPECT_EQ(t.layer_top_depth(1), 0.0);
        EXPECT_DOUBLE_EQ(t.critical_erosion_stress(1), 0.055);  // 1.1 tau
        EXPECT_EQ(t.dry_density(1), 50.0);
        EXPECT_DOUBLE_EQ(t.layer_top_depth(2), h_new);
        EXPECT_EQ(t.critical_erosion_stress(2), 0.2);
        EXPECT_EQ(t.dry_density(2), 300.0);
        EXPECT_EQ(t.layer_top_depth(3), 0.0);
        EXPECT_DOUBLE_EQ(lowering, -h_new);
    }
    {
        GuardedBed g{{0, 0.01, 50}, {0.005, 0.01, 51}, {0.1, 0.1, 300}};
        int K = 3;
        double lowering = 0.0;
        const double before = finite_layer_mass(g.table());
        add_deposit_to_bed(p, K, g.table(), 0.05, 0.1, lowering);
        const BedLayerTable t = g.table();
        EXPECT_EQ(K, 3);
        EXPECT_NEAR(t.layer_top_depth(2), 0.00698, 5e-6);
        EXPECT_NEAR(t.layer_top_depth(3), 0.10198, 5e-6);
        EXPECT_NEAR(-lowering, 0.00198, 5e-6);
        EXPECT_EQ(t.critical_erosion_stress(1), 0.01);
        EXPECT_EQ(t.dry_density(1), 50.0);
        EXPECT_NEAR(finite_layer_mass(t) - before, 0.1, 1e-14);
    }
    {
        // Fresh mud never gets a critical stress below TEROA RHOMUD^TEROB.
        GuardedBed g{{0, 0.2, 300}};
        int K = 1;
        double lowering = 0.0;
        add_deposit_to_bed(p, K, g.table(), 0.0, 0.5, lowering);
        EXPECT_DOUBLE_EQ(g.table().critical_erosion_stress(1), 7.5e-5);
    }
}

TEST(AddDepositToBed, ThinFreshTopLayerByDepthAndDensity) {
    // A top layer of fresh mud (RHOMUD = 50 kg/m^3) is thickened when its
    // base lies above 0.01 m (single precision) and its top and base
    // densities lie within 1 and 2 kg/m^3 of RHOMUD, all strictly; otherwise
    // the deposit becomes a new layer.
    struct Case {
        const char* name;
        double base_depth, top_density, base_density;
        bool thickens;
    } cases[] = {
        {"fresh layer", 0.005, 50.0, 51.0, true},
        {"top density 0.999 above", 0.005, 50.999, 50.0, true},
        {"top density 1 above", 0.005, 51.0, 50.0, false},
        {"top density 0.999 below", 0.005, 49.001, 50.0, true},
        {"top density 1 below", 0.005, 49.0, 50.0, false},
        {"base density 1.999 above", 0.005, 50.0, 51.999, true},
        {"base density 2 above", 0.005, 50.0, 52.0, false},
        {"base density 1.999 below", 0.005, 50.0, 48.001, true},
        {"base density 2 below", 0.005, 50.0, 48.0, false},
        {"base just above 0.01 m", 0.00999999, 50.0, 50.0, true},
        {"base at 0.01 m in single precision", 0.01f, 50.0, 50.0, false},
    };
    const CohesiveParameters p = default_parameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBed g{{0, 0.01, c.top_density}, {c.base_depth, 0.01, c.base_density}, {0.1, 0.1, 300}};
        int K = 3;
        double lowering = 0.0;
        const double before = finite_layer_mass(g.table());
        add_deposit_to_bed(p, K, g.table(), 0.05, 0.1, lowering);
        EXPECT_EQ(K, c.thickens ? 3 : 4);
        EXPECT_EQ(g.table().dry_density(1), 50.0);
        EXPECT_NEAR(finite_layer_mass(g.table()) - before, 0.1, 1e-14);
    }
}

// 20 layers 0.01 m apart, with a density peak at interface 2.
GuardedBed full_bed_with_peak_at_2() {
    GuardedBed g;
    BedLayerTable t = g.table();
    for (int r = 1; r <= BED_ROWS; ++r) {
        t.layer_top_depth(r) = 0.01 * (r - 1);
        t.critical_erosion_stress(r) = 0.05 * r;
        t.dry_density(r) = (r == 2) ? 400.0 : 100.0 + 10.0 * (r - 1);
    }
    return g;
}

TEST(AddDepositToBed, FullTableMergesAndLaysExactlyTheDeposit) {
    const CohesiveParameters p = default_parameters();
    GuardedBed g = full_bed_with_peak_at_2();
    int K = BED_ROWS;
    const double before = finite_layer_mass(g.table());
    double lowering = 0.0;
    const double m = 0.3;
    add_deposit_to_bed(p, K, g.table(), 0.05, m, lowering);
    const BedLayerTable t = g.table();
    EXPECT_EQ(K, BED_ROWS);
    EXPECT_EQ(count_bed_layers(t), BED_ROWS);
    // Interface 2 went; the merge set the old surface density to 390, and the
    // new layer's thickness is taken from that density.
    EXPECT_NEAR(t.dry_density(2), 390.0, 1e-12);
    EXPECT_NEAR(0.5 * (t.dry_density(1) + t.dry_density(2)) * t.layer_top_depth(2), m, 1e-15);
    EXPECT_NEAR(t.layer_top_depth(3) - t.layer_top_depth(2), 0.02, 1e-15);
    EXPECT_NEAR(finite_layer_mass(t) - before, m, 1e-12);
    EXPECT_TRUE(check_bed_layers(g.BEDCHA(), BED_ROWS));
    EXPECT_TRUE(g.guards_intact());
}

TEST(MergeBedLayers, ChoosesTheSharpestPeakDeepestFirst) {
    struct Case {
        const char* name;
        std::vector<Row> bed;
        std::vector<Row> after;
    };
    const std::vector<Case> cases = {
        {"equal deviations: the deepest goes",
         {{0, 1, 100}, {1, 2, 100}, {2, 3, 100}, {3, 4, 100}},
         {{0, 1, 100}, {1, 2, 100}, {3, 4, 100}}},
        {"peak at 2: the merged top layer keeps its mass",
         {{0, 1, 100}, {1, 2, 300}, {2, 3, 100}, {3, 4, 100}},
         {{0, 1, 300}, {2, 3, 100}, {3, 4, 100}}},
        {"peak deeper down",
         {{0, 1, 100}, {1, 2, 110}, {2, 3, 300}, {4, 4, 130}, {5, 5, 140}},
         {{0, 1, 100}, {1, 2, 247.5}, {4, 4, 130}, {5, 5, 140}}},
        // The deepest peak would need 4190 kg/m^3 above it; the next goes.
        {"implausible density passed over",
         {{0, 1, 3000}, {0.5, 2, 3900}, {0.6, 3, 3900}, {1.0, 4, 1000}},
         {{0, 1, 3150}, {0.6, 3, 3900}, {1.0, 4, 1000}}},
        {"two layers: nothing to merge", {{0, 1, 100}, {1, 2, 300}}, {{0, 1, 100}, {1, 2, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBed g;
        BedLayerTable t = g.table();
        for (std::size_t r = 0; r < c.bed.size(); ++r) {
            t.layer_top_depth(r + 1) = c.bed[r].depth;
            t.critical_erosion_stress(r + 1) = c.bed[r].critical_stress;
            t.dry_density(r + 1) = c.bed[r].density;
        }
        const double before = finite_layer_mass(t);
        merge_bed_layers(t);
        ASSERT_EQ(count_bed_layers(t), static_cast<int>(c.after.size()));
        for (std::size_t r = 0; r < c.after.size(); ++r) {
            EXPECT_EQ(t.layer_top_depth(r + 1), c.after[r].depth) << r + 1;
            EXPECT_EQ(t.critical_erosion_stress(r + 1), c.after[r].critical_stress) << r + 1;
            EXPECT_NEAR(t.dry_density(r + 1), c.after[r].density, 1e-9) << r + 1;
        }
        EXPECT_NEAR(finite_layer_mass(t), before, 1e-9 * before);
        EXPECT_TRUE(g.guards_intact());
    }
}

TEST(AddDepositToBed, FullTableWithoutAPlausibleMergeThickensTheTopLayer) {
    // Three-row table, full: removing its one inner interface would need a
    // density of 5998 kg/m^3, so the deposit thickens layer 1 instead.
    const CohesiveParameters p = default_parameters();
    double buffer[BED_SIZE] = {};
    BedLayerTable t = make_bed_layer_table(buffer, 3);
    const Row rows[3] = {{0, 0.3, 3999}, {0.5, 0.4, 3999}, {1.0, 0.5, 1}};
    for (int r = 1; r <= 3; ++r) {
        t.layer_top_depth(r) = rows[r - 1].depth;
        t.critical_erosion_stress(r) = rows[r - 1].critical_stress;
        t.dry_density(r) = rows[r - 1].density;
    }
    const double before = finite_layer_mass(t);
    int K = 3;
    double lowering = 0.0;
    add_deposit_to_bed(p, K, t, 0.05, 1.0, lowering);
    EXPECT_EQ(K, 3);
    EXPECT_EQ(t.dry_density(1), 50.0);
    EXPECT_EQ(t.dry_density(2), 3999.0);
    EXPECT_NEAR(finite_layer_mass(t) - before, 1.0, 1e-9);
    EXPECT_NEAR(-lowering, t.layer_top_depth(2) - 0.5, 1e-15);
    EXPECT_TRUE(check_bed_layers(buffer, 3));
    for (int i = 9; i < BED_SIZE; ++i) EXPECT_EQ(buffer[i], 0.0);
}
