#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cohesive/bed_erosion.hpp"
#include "cohesive/tests/cohesive_fixtures.hpp"
#include "cohesive/bed_layers.hpp"

using namespace velmoran;

using namespace cohesive_test;

namespace {

struct ErosionCase {
    const char* name;
    std::vector<Row> bed;
    double tau, time_step, capacity;
    double depth, mass, front;  // expected D, eroded mass, front critical stress
    double tolerance;           // relative
    std::vector<Row> after;     // rows 1..K after removal
};

void load(GuardedBed& g, const std::vector<Row>& rows) {
    int r = 1;
    for (const Row& row : rows) {
        g.table().layer_top_depth(r) = row.depth;
        g.table().critical_erosion_stress(r) = row.critical_stress;
        g.table().dry_density(r) = row.density;
        ++r;
    }
}

}  // namespace

TEST(ErodeBed, StopsAtTheFirstOfTheTimeCapacityAndCriticalStressLimits) {
    const std::vector<ErosionCase> cases = {
        // Time-limited inside a single uniform layer: Er = 1.25e-4 kg/(m^2 s).
        {"one layer", {{0, 0.1, 300}}, 0.2, 100, 1e10, 4.17e-5, 0.0125, 0.1, 3e-3, {{0, 0.1, 300}}},
        // The critical stress reaches 0.2 Pa a quarter of the way into layer 1.
        {"stress-limited", {{0, 0.1, 300}, {0.01, 0.5, 400}}, 0.2, 1e6, 1e10, 0.0025, 0.78125, 0.2,
         1e-12, {{0, 0.2, 325}, {0.0075, 0.5, 400}}},
        // Layer 1 (3.5 kg/m^2) goes whole; the time left erodes the lowest layer.
        {"through a layer", {{0, 0.1, 300}, {0.01, 0.15, 400}}, 0.2, 1e6, 1e10, 0.185, 73.5, 0.15,
         3e-3, {{0, 0.15, 400}}},
        {"no capacity", {{0, 0.1, 300}, {0.01, 0.5, 400}}, 0.2, 1e6, 0.0, 0.0, 0.0, 0.1, 0.0,
         {{0, 0.1, 300}, {0.01, 0.5, 400}}},
    };
    const CohesiveParameters p = default_parameters();
    for (const ErosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBed g;
        load(g, c.bed);
        int K = count_bed_layers(g.table());
        ErosionResult r{0.0, 0.0, 0.0};
        erode_bed(p, K, g.table(), ErosionForcing{c.tau, c.capacity, c.time_step}, r);
        EXPECT_NEAR(r.net_bed_lowering, c.depth, c.tolerance * c.depth + 1e-300);
        EXPECT_NEAR(r.eroded_mass, c.mass, c.tolerance * c.mass + 1e-300);
        EXPECT_DOUBLE_EQ(r.front_critical_stress, c.front);

        remove_eroded_layers(K, g.table(), r.net_bed_lowering);
        ASSERT_EQ(K, static_cast<int>(c.after.size()));
        for (int row = 1; row <= K; ++row) {
            EXPECT_NEAR(g.table().layer_top_depth(row), c.after[row - 1].depth, 1e-12) << row;
            EXPECT_NEAR(g.table().critical_erosion_stress(row), c.after[row - 1].critical_stress,
                        1e-12)
                << row;
            EXPECT_NEAR(g.table().dry_density(row), c.after[row - 1].density, 1e-9) << row;
        }
        for (int row = K + 1; row <= BED_ROWS && c.bed.size() > 1; ++row)
            EXPECT_EQ(g.table().layer_top_depth(row), 0.0) << row;
        EXPECT_TRUE(g.guards_intact());
    }
}

TEST(ErodeBed, ZeroThicknessLayersHoldNoMassAndArePassedThrough) {
    const CohesiveParameters p = default_parameters();
    // Uniform critical stress: erosion runs through the zero-thickness layer
    // at 0.01 m and stops, time-limited, in the lowest layer.
    GuardedBed g{{0, 0.1, 300}, {0.01, 0.1, 300}, {0.01, 0.1, 500}, {0.02, 0.1, 500}};
    int K = count_bed_layers(g.table());
    ASSERT_EQ(K, 4);
    ErosionResult r{0.0, 0.0, 0.0};
    erode_bed(p, K, g.table(), ErosionForcing{0.2, 1e10, 1e6}, r);
    ASSERT_TRUE(std::isfinite(r.eroded_mass));
    EXPECT_GT(r.net_bed_lowering, 0.02);
    // 3 kg/m^2 down to 0.01 m, none in the step, 5 kg/m^2 to 0.02 m, then 500 kg/m^3.
    EXPECT_NEAR(r.eroded_mass, 3.0 + 5.0 + 500.0 * (r.net_bed_lowering - 0.02), 1e-9);
    remove_eroded_layers(K, g.table(), r.net_bed_lowering);
    EXPECT_EQ(K, 1);
    EXPECT_EQ(g.table().dry_density(1), 500.0);

    // A front stopped by the stress exactly at a zero-thickness step.
    GuardedBed h{{0, 0.1, 300}, {0.01, 0.1, 300}, {0.01, 0.6, 300}, {0.05, 0.8, 400}};
    K = count_bed_layers(h.table());
    r = ErosionResult{0.0, 0.0, 0.0};
    erode_bed(p, K, h.table(), ErosionForcing{0.2, 1e10, 1e6}, r);
    EXPECT_EQ(r.net_bed_lowering, 0.01);
    EXPECT_NEAR(r.eroded_mass, 3.0, 1e-12);
    EXPECT_EQ(r.front_critical_stress, 0.2);
    // The new surface is the top of the stiff layer below the step.
    remove_eroded_layers(K, h.table(), r.net_bed_lowering);
    EXPECT_EQ(K, 2);
    EXPECT_EQ(h.table().critical_erosion_stress(1), 0.6);
    EXPECT_EQ(h.table().dry_density(1), 300.0);
    EXPECT_NEAR(h.table().layer_top_depth(2), 0.04, 1e-15);
}

TEST(ErodeBed, DemandBeyondTheLowestLayerEndsAtItsNominalBase) {
    // A huge time and capacity: every layer goes, the lowest one down to its
    // nominal 1000 m. (The capacity must exceed the demand of every layer:
    // the running total grows by the demand, not by the layer mass.)
    const CohesiveParameters p = default_parameters();
    GuardedBed g{{0, 0.1, 300}, {0.01, 0.12, 400}, {0.03, 0.15, 450}};
    int K = 3;
    ErosionResult r{0.0, 0.0, 0.0};
    erode_bed(p, K, g.table(), ErosionForcing{5.0, 1e300, 1e15}, r);
    EXPECT_EQ(r.net_bed_lowering, 0.03 + bottom_layer_thickness);
    EXPECT_NEAR(r.eroded_mass, 3.5 + 8.5 + 450.0 * bottom_layer_thickness, 1e-6);
    EXPECT_EQ(r.front_critical_stress, 0.15);
    remove_eroded_layers(K, g.table(), r.net_bed_lowering);
    EXPECT_EQ(K, 1);
    EXPECT_EQ(g.table().critical_erosion_stress(1), 0.15);
    EXPECT_EQ(g.table().dry_density(1), 450.0);
    EXPECT_EQ(g.table().layer_top_depth(2), 0.0);
}

TEST(ErodeBed, NegativeTimeOrCapacityErodesNothing) {
    const CohesiveParameters p = default_parameters();
    for (const ErosionForcing& f :
         {ErosionForcing{0.2, 1e10, -100.0}, ErosionForcing{0.2, -5.0, 100.0},
          ErosionForcing{0.2, NAN, 100.0}}) {
        GuardedBed g{{0, 0.1, 300}, {0.01, 0.5, 400}};
        ErosionResult r{0.0, 0.0, 0.0};
        erode_bed(p, 2, g.table(), f, r);
        EXPECT_EQ(r.net_bed_lowering, 0.0);
        EXPECT_EQ(r.eroded_mass, 0.0);
    }
}

TEST(ErodeBed, CapacityLeftBelowZeroByRoundingIsUsedAsComputed) {
    // Layers 1 and 2 go whole; in layer 2 the capacity stops the demand, and
    // the running total E_2 + (1.93 - E_2) rounds to just above 1.93. The
    // lowest layer then sees a capacity left a few ulps below 0: that small
    // negative amount places the front a rounding error above its top, so the
    // cut leaves a sliver of layer 2 above it. Holding the amount at 0 would
    // put the front on the top itself and leave one layer.
    const CohesiveParameters p = default_parameters();
    GuardedBed g{{0, 0.3, 300}, {0.0001, 0.1, 400}, {0.0002, 0.05, 500}};
    int K = 3;
    ErosionResult r{0.0, 0.0, 0.0};
    erode_bed(p, K, g.table(), ErosionForcing{0.5, 1.93, 1656.0}, r);
    EXPECT_LT(r.net_bed_lowering, 0.0002);
    EXPECT_NEAR(r.net_bed_lowering, 0.0002, 1e-18);
    EXPECT_LT(r.eroded_mass, 0.08);
    EXPECT_NEAR(r.eroded_mass, 0.08, 1e-15);
    EXPECT_EQ(r.front_critical_stress, 0.05);
    remove_eroded_layers(K, g.table(), r.net_bed_lowering);
    EXPECT_EQ(K, 2);
    EXPECT_EQ(g.table().layer_top_depth(2), 0.0002 - r.net_bed_lowering);
    EXPECT_EQ(g.table().dry_density(2), 500.0);
    EXPECT_TRUE(check_bed_layers(g.BEDCHA(), BED_ROWS));

    // The same remainder met in a layer of no thickness has no thickness to
    // give: the front stops on that layer's top with a finite front stress.
    GuardedBed h{{0, 0.3, 300}, {0.0001, 0.1, 400}, {0.0002, 0.05, 500}, {0.0002, 0.04, 600}};
    K = 4;
    r = ErosionResult{0.0, 0.0, 0.0};
    erode_bed(p, K, h.table(), ErosionForcing{0.5, 1.93, 1656.0}, r);
    EXPECT_EQ(r.net_bed_lowering, 0.0002);
    EXPECT_NEAR(r.eroded_mass, 0.08, 1e-15);
    EXPECT_EQ(r.front_critical_stress, 0.04);
    remove_eroded_layers(K, h.table(), r.net_bed_lowering);
    EXPECT_EQ(K, 1);
    EXPECT_EQ(h.table().dry_density(1), 600.0);
    EXPECT_TRUE(check_bed_layers(h.BEDCHA(), BED_ROWS));
}

TEST(RemoveErodedLayers, FrontOnALayerTopTakesThatRow) {
    GuardedBed g{{0, 0.1, 300}, {0.01, 0.2, 350}, {0.03, 0.4, 420}};
    int K = 3;
    remove_eroded_layers(K, g.table(), 0.01);
    EXPECT_EQ(K, 2);
    const BedLayerTable t = g.table();
    EXPECT_EQ(t.critical_erosion_stress(1), 0.2);
    EXPECT_EQ(t.dry_density(1), 350.0);
    EXPECT_EQ(t.layer_top_depth(2), 0.03 - 0.01);
    EXPECT_EQ(t.dry_density(2), 420.0);
    EXPECT_EQ(t.layer_top_depth(3), 0.0);
    EXPECT_EQ(t.critical_erosion_stress(3), 0.0);
    EXPECT_EQ(t.dry_density(3), 0.0);
}

namespace {

// CONC after spreading mass_per_depth over the seven classes around centre,
// the weights beyond class 1 or 21 piling up in the end class.
void expect_spread_about(GuardedConc& conc, const CohesiveParameters& p, int centre,
                         double mass_per_depth) {
    double expected[CLASS_COUNT] = {};
    for (int l = 1; l <= 7; ++l) {
        int cls = centre + l - 4;
        cls = cls < 1 ? 1 : (cls > CLASS_COUNT ? CLASS_COUNT : cls);
        expected[cls - 1] += mass_per_depth * p.resuspension_weights[l - 1];
    }
    for (int i = 1; i <= CLASS_COUNT; ++i)
        EXPECT_NEAR(conc[i], expected[i - 1], 1e-15) << i;
}

}  // namespace

TEST(ResuspendErodedMass, CentreClassAndPilingAtTheEnds) {
    // tau 0.2 Pa, rho 1025, front 0.15 Pa: class 18 is the first to settle
    // against the flow (J = 15), floc disruption stops at J = 9, so the
    // centre is 8; from WSCLAY 12 the first class tested stops the search.
    struct Case {
        int WSCLAY;
        int centre;
    } cases[] = {{5, 8}, {0, 8}, {-3, 8}, {12, 12}, {20, 20}, {21, 21}, {40, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.WSCLAY);
        CohesiveParameters p = default_parameters();
        p.WSCLAY = c.WSCLAY;
        GuardedConc conc;
        double final_total = 0.0;
        resuspend_eroded_mass(p,
                              ResuspensionInputs{.front_critical_stress = 0.15,
                                                 .water_depth = 10.0,
                                                 .water_density = 1025.0,
                                                 .bed_shear_stress = 0.2,
                                                 .eroded_mass = 2.5},
                              conc.CONC(), final_total);
        expect_spread_about(conc, p, c.centre, 0.25);
        EXPECT_NEAR(final_total, 0.25, 1e-15);
        EXPECT_EQ(final_total, conc.sum());
        EXPECT_TRUE(conc.guards_intact());
    }
}

TEST(ResuspendErodedMass, CentreIsTheLastClassWhoseNeighbourThreeAboveStaysUp) {
    // Class J settles against the flow when 0.8 W(J + 3) exceeds the shear
    // velocity, that is when 0.64 rho W(J + 3)^2 > tau, strictly. With the
    // stress at that value for J = 12 (class 15), J = 12 stays and J = 13
    // settles: the centre is 12; a hair below it J = 12 settles: centre 11.
    // The front stress of 100 Pa keeps floc disruption out of the way.
    const CohesiveParameters p = default_parameters();
    const double rho = 1025.0;
    const double w15 = p.class_settling_velocity[14];
    const double at_limit = 0.64 * rho * (w15 * w15);
    struct Case {
        const char* name;
        double tau;
        int centre;
    } cases[] = {
        {"stress at the settling limit of class 15", at_limit, 12},
        {"stress just below it", at_limit * (1.0 - 1e-9), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedConc conc;
        double final_total = 0.0;
        resuspend_eroded_mass(p,
                              ResuspensionInputs{.front_critical_stress = 100.0,
                                                 .water_depth = 10.0,
                                                 .water_density = rho,
                                                 .bed_shear_stress = c.tau,
                                                 .eroded_mass = 2.5},
                              conc.CONC(), final_total);
        expect_spread_about(conc, p, c.centre, 0.25);
    }
}
