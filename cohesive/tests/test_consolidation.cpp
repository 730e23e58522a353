/*
 * Checks consolidation against beds worked out by hand. Densities relax towards a profile value
 * with time, critical stresses rise to a density-based value where that is higher, and layers thin
 * so that the mass between tops is kept. The routine changes the table in place, so anything
 * needed from the old bed is taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cohesive/consolidation.hpp"
#include "cohesive/tests/cohesive_fixtures.hpp"

using namespace velmoran;

using namespace cohesive_test;

TEST(ConsolidateBed, DensitiesApproachTheirProfileAndLayersThinKeepingTheirMass) {
    const CohesiveParameters p = default_parameters();
    {
        // 320 + (50 - 320) exp(-0.864) = 206; TEROA 206^3 = 0.00526 < 0.01.
        GuardedBed g{{0, 0.01, 50}};
        double lowering = 0.0;
        consolidate_bed(p, g.table(), 86400, lowering);
        EXPECT_NEAR(g.table().dry_density(1), 206.2, 0.05);
        EXPECT_EQ(g.table().critical_erosion_stress(1), 0.01);
        EXPECT_EQ(lowering, 0.0);
        EXPECT_EQ(g.table().layer_top_depth(2), 0.0);
    }
    {
        // s(2) = 0.75 kg/m^2; densities 206 and 228; z(2) 0.01 -> 0.00345 m.
        GuardedBed g{{0, 0.01, 50}, {0.01, 0.05, 100}};
        const double mass = finite_layer_mass(g.table());
        // A non-zero start shows that the routine adds to the lowering: it ends near 0.00755 m.
        double lowering = 0.001;
        consolidate_bed(p, g.table(), 86400, lowering);
        const BedLayerTable t = g.table();
        EXPECT_NEAR(t.dry_density(1), 206.2, 0.05);
        EXPECT_NEAR(t.dry_density(2), 228.25, 0.05);
        EXPECT_EQ(t.critical_erosion_stress(1), 0.01);
        EXPECT_EQ(t.critical_erosion_stress(2), 0.05);
        // 0.75 kg/m^2 over the mean density (206.2 + 228.25) / 2 = 217.2 gives 0.00345 m.
        EXPECT_NEAR(t.layer_top_depth(2), 0.00345, 5e-6);
        EXPECT_NEAR(lowering - 0.001, 0.00655, 5e-6);
        EXPECT_NEAR(lowering - 0.001, 0.01 - t.layer_top_depth(2), 1e-15);
        EXPECT_NEAR(finite_layer_mass(t), mass, 1e-14);
    }
}

TEST(ConsolidateBed, DenseLayerKeepsItsDensityButGainsStrength) {
    const CohesiveParameters p = default_parameters();
    // The strength depends on density and not on time, so a zero step gives the same result as a
    // day.
    for (double dt : {86400.0, 0.0}) {
        // 400 > 320 at the surface: the density stays, tn = 6e-10 400^3 = 0.0384 Pa.
        GuardedBed g{{0, 0.01, 400}};
        double lowering = 0.0;
        consolidate_bed(p, g.table(), dt, lowering);
        EXPECT_EQ(g.table().dry_density(1), 400.0);
        EXPECT_NEAR(g.table().critical_erosion_stress(1), 0.0384, 1e-12);
    }
    // With no time the densities do not move, but the critical stresses still
    // rise to the density-based value.
    GuardedBed g{{0, 0.01, 50}, {0.01, 0.001, 300}, {0.02, 0.5, 320}};
    double lowering = 0.0;
    consolidate_bed(p, g.table(), 0.0, lowering);
    const BedLayerTable t = g.table();
    EXPECT_EQ(t.dry_density(1), 50.0);
    EXPECT_EQ(t.dry_density(2), 300.0);
    EXPECT_EQ(t.dry_density(3), 320.0);
    // 6e-10 x 50^3 is 7.5e-5 Pa, below the 0.01 Pa already held, so the higher value stays.
    EXPECT_EQ(t.critical_erosion_stress(1), 0.01);
    // 6e-10 300^3 (1 + 3.47 (1 - exp(-1.915 x 1.75))) under 1.75 kg/m^2
    EXPECT_NEAR(t.critical_erosion_stress(2), 0.07044, 1e-5);
    // 6e-10 x 320^3 = 0.0197 Pa, and the load factor cannot exceed 4.47, so the result stays under
    // 0.09 Pa and 0.5 is kept.
    EXPECT_EQ(t.critical_erosion_stress(3), 0.5);
    EXPECT_NEAR(lowering, 0.0, 1e-18);
    EXPECT_NEAR(t.layer_top_depth(2), 0.01, 1e-18);
}
