#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cohesive/bed_stress.hpp"
#include "cohesive/cohesive_step.hpp"
#include "cohesive/tests/cohesive_fixtures.hpp"

using namespace velmoran;

using namespace cohesive_test;

namespace {

struct Step {
    TestModel state = default_state();
    GuardedConc conc;
    GuardedBed bed;
    CaseInputs forcing = [] {
        CaseInputs f{};
        f.time_step = 600.0;
        f.water_depth = 10.0;
        return f;
    }();
    SeaWater water{.water_density = 1025.0, .dynamic_viscosity = 1.38375e-3, 
                   .kinematic_viscosity = 1.35e-6};
    CohesiveStepInputs in{.shear_velocity = 0.01, .transport_current_speed = 0.0};
    CohesiveStepResults out{};

    void run() {
        out = run_cohesive_step(state.cohesive, conc.CONC(), bed.BEDCHA(), BED_ROWS, forcing,
                                water, in);
    }
    // Shear velocity giving the bed stress tau before any adjustment.
    void set_stress(double tau) { in.shear_velocity = std::sqrt(tau / water.water_density); }
};

}  // namespace

TEST(CohesiveStep, CalmClearWaterChangesNothing) {
    Step s;
    s.bed = GuardedBed{{0, 0.2, 300}, {0.05, 0.4, 400}};
    s.set_stress(0.1);
    s.in.transport_current_speed = 0.5;
    double before[BED_SIZE];
    std::memcpy(before, s.bed.BEDCHA(), sizeof before);
    s.run();
    EXPECT_EQ(std::memcmp(before, s.bed.BEDCHA(), sizeof before), 0);
    for (int i = 1; i <= CLASS_COUNT; ++i) EXPECT_EQ(s.conc[i], 0.0);
    EXPECT_EQ(s.out.net_erosion_rate, 0.0);
    EXPECT_EQ(s.out.net_bed_lowering, 0.0);
    EXPECT_EQ(s.out.final_total_concentration, 0.0);
    EXPECT_EQ(s.out.suspended_load_transport, 0.0);
    EXPECT_DOUBLE_EQ(s.out.bed_shear_stress, 0.1);
}

TEST(CohesiveStep, ErosionTestAtTheSurfaceCriticalStress) {
    // u = 0.5, rho = 1.6: the stress is 0.4 Pa exactly, as is T1.
    struct Case {
        const char* name;
        double T1, T2;
        int layers;
        bool erodes;
    } cases[] = {
        {"one layer, equal", 0.4, 0.0, 1, true},
        {"two layers, T2 below", 0.4, 0.3, 2, true},
        {"two layers, T2 equal", 0.4, 0.4, 2, true},
        {"two layers, T2 above", 0.4, 0.5, 2, false},
        {"above T1", 0.39, 0.9, 2, true},
        {"below T1", 0.41, 0.41, 1, false},
        {"NaN critical stress", NAN, 0.5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step s;
        s.water.water_density = 1.6;
        s.in.shear_velocity = 0.5;
        BedLayerTable t = s.bed.table();
        t.critical_erosion_stress(1) = c.T1;
        t.dry_density(1) = 300.0;
        t.critical_erosion_stress(2) = c.T2;  // a stale value when there is one layer
        t.dry_density(2) = 400.0;
        if (c.layers == 2) t.layer_top_depth(2) = 0.05;
        s.run();
        ASSERT_EQ(s.out.bed_shear_stress, 0.4);
        EXPECT_EQ(s.out.net_bed_lowering > 0.0, c.erodes);
        EXPECT_EQ(s.out.net_erosion_rate > 0.0, c.erodes);
    }
    // A NaN stress erodes nothing either.
    Step s;
    s.bed = GuardedBed{{0, 0.1, 300}};
    s.in.shear_velocity = NAN;
    s.run();
    EXPECT_EQ(s.out.net_bed_lowering, 0.0);
}

TEST(BedStress, NegativeCDRAGREDReducesTheStressAndLimitsTheCapacity) {
    struct Case {
        double CDRAGRED, stress, capacity;
    } cases[] = {
        {-0.0893, 0.2 * std::exp(-0.0893 * 1.5), 0.6931470036506653 * 10.0 / 0.0893},
        {0.0, 0.2, 1e10},
        {0.05, 0.2, 1e10},
    };
    for (const Case& c : cases) {
        CohesiveParameters p = default_parameters();
        p.CDRAGRED = c.CDRAGRED;
        double tau = 0.2, capacity = 0.0;
        apply_drag_reduction(p, tau, 1.5, 10.0, capacity);
        EXPECT_EQ(tau, c.stress) << c.CDRAGRED;
        EXPECT_EQ(capacity, c.capacity) << c.CDRAGRED;
    }
    // The default capacity is about 7.76 kg/m^2 per metre of water.
    double tau = 0.2, capacity = 0.0;
    apply_drag_reduction(default_parameters(), tau, 0.0, 1.0, capacity);
    EXPECT_NEAR(capacity, 7.76, 0.005);
    EXPECT_EQ(tau, 0.2);
}

TEST(BedStress, UlvaIncrementRisesToEightTenthsOfTRULVAThenFallsToZero) {
    struct Case {
        double tau, cover, TMULVA, increment;
    } cases[] = {
        // (0.00104 - 0.001054) 159.4 (0.0013 - 0.0012) / 0.00026
        {0.0012, 1.0, 0.001054, -8.583e-4},
        {0.0012, 0.0, 0.001054, 0.0},
        {0.0012, -1.0, 0.001054, 0.0},
        {0.001054, 1.0, 0.001054, 0.0},
        {0.0013, 1.0, 0.001054, 0.0},
        // With TMULVA below 0.8 TRULVA the rising limb is reached.
        {0.0008, 0.5, 0.0005, 0.5 * 159.4 * 0.0003},
        // Either side of 0.8 TRULVA = 0.00104 Pa, where the other limb would
        // give 0.108 and 0.096: rising to it, falling beyond.
        {0.000975, 1.0, 0.0005, 159.4 * (0.000975 - 0.0005)},
        {0.001105, 1.0, 0.0005, (0.00104 - 0.0005) * 159.4 * (0.0013 - 0.001105) / 0.00026},
    };
    for (const Case& c : cases) {
        TestModel state = default_state();
        state.cohesive.TMULVA = c.TMULVA;
        double tau = c.tau, increment = 1.0;
        add_ulva_stress(state.cohesive, tau, c.cover, increment);
        EXPECT_NEAR(increment, c.increment, 2e-7) << c.tau << " " << c.cover;
        EXPECT_EQ(tau, c.tau + increment);
    }
    // The two limbs meet at 0.8 TRULVA.
    TestModel state = default_state();
    state.cohesive.TMULVA = 0.0005;
    double below = 0.00104, above = 0.00104 * (1.0 + 1e-12), inc_below, inc_above;
    add_ulva_stress(state.cohesive, below, 1.0, inc_below);
    add_ulva_stress(state.cohesive, above, 1.0, inc_above);
    EXPECT_NEAR(inc_below, inc_above, 1e-9);
    // 0.8 TRULVA itself is on the rising limb; the falling one differs there
    // in the last bit.
    double at = 0.8 * state.cohesive.TRULVA, inc_at;
    add_ulva_stress(state.cohesive, at, 1.0, inc_at);
    EXPECT_EQ(inc_at, 1.0 * state.cohesive.CSULVA * (0.8 * state.cohesive.TRULVA - 0.0005));
}

TEST(CohesiveStep, UlvaActsOnTheDragReducedStressWhichTheSlotReturns) {
    Step s;
    s.bed = GuardedBed{{0, 0.0001, 60}, {0.002, 0.05, 150}, {0.05, 0.5, 400}};
    s.conc[21] = 0.2;
    s.conc[8] = 0.3;
    s.set_stress(0.0012 / std::exp(-0.0893 * 0.5));
    s.forcing.ulva_cover = 1.0;
    s.in.transport_current_speed = 0.4;
    const double total = s.conc.sum();
    s.run();
    // The ULVA increment acts on the drag-reduced stress; the slot holds the
    // stress used by erosion and deposition.
    EXPECT_NEAR(s.out.ulva_stress_increment, -8.583e-4, 2e-7);
    EXPECT_NEAR(s.out.bed_shear_stress, 0.0012 - 8.583e-4, 2e-7);
    EXPECT_EQ(s.out.final_total_concentration, s.conc.sum());
    EXPECT_EQ(s.out.suspended_load_transport,
              ((s.out.final_total_concentration + total) * 0.5) * 10.0 * 0.4);
    EXPECT_LT(s.conc[21], 0.2);  // the fast class settles
}

TEST(CohesiveStep, NegativeTotalConcentrationStillDeposits) {
    Step s;
    s.bed = GuardedBed{{0, 0.5, 300}};
    s.conc[21] = 1.0;
    s.conc[1] = -2.0;
    s.set_stress(0.1);
    s.run();
    // C = -1 is not above CLIM1: class 21 settles at 0.1 m/s for 600 s in
    // 10 m of water, under a stress raised by exp(0.0893) (taud 65.6 Pa);
    // the negative class is left alone.
    EXPECT_NEAR(s.conc[21], std::exp(-6.0 * (1.0 - 0.1 * std::exp(0.0893) / 65.6)), 1e-6);
    EXPECT_EQ(s.conc[1], -2.0);
    EXPECT_NEAR(s.out.net_erosion_rate, -(1.0 - s.conc[21]) * 10.0 / 600.0, 1e-12);
    EXPECT_LT(s.out.net_bed_lowering, 0.0);
}

TEST(CohesiveStep, ZeroTimeStepKeepsTheStateFinite) {
    // The rate is 0/0, but nothing of it reaches CONC or BEDCHA.
    Step s;
    s.bed = GuardedBed{{0, 0.05, 60}, {0.01, 0.05, 60}, {0.01, 0.3, 300}};
    s.conc[10] = 0.5;
    s.state.cohesive.DOCOMPACT = 1;
    s.set_stress(0.2);
    s.forcing.time_step = 0.0;
    s.run();
    EXPECT_TRUE(std::isnan(s.out.net_erosion_rate));
    EXPECT_TRUE(no_nan(s.conc.CONC(), CLASS_COUNT));
    EXPECT_TRUE(no_nan(s.bed.BEDCHA(), BED_SIZE));
    EXPECT_EQ(s.conc[10], 0.5);
}
