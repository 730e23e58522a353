// Properties of the cohesive routines over many seeded random beds: nothing
// written outside the 20 x 3 and 21-element buffers, mass kept where it must
// be, and a table that the gateway accepts afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "cohesive/bed_erosion.hpp"
#include "cohesive/cohesive_step.hpp"
#include "cohesive/consolidation.hpp"
#include "cohesive/floc_deposition.hpp"
#include "cohesive/tests/cohesive_fixtures.hpp"
#include "cohesive/bed_layers.hpp"

using namespace velmoran;

using namespace cohesive_test;

namespace {

// The generators are seeded with a constant in each test, so a failing trial number from
// SCOPED_TRACE leads back to the same bed on the same standard library.
constexpr int TRIALS = 3000;

// The distribution is built afresh for each call, so the generator holds all the state between
// draws. lo must not exceed hi.
double uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// The count held by the caller is compared with one taken from the table itself, so a routine that
// changes K without bringing the rows into line fails here.
void expect_usable(GuardedBed& bed, int layer_count) {
    EXPECT_TRUE(bed.guards_intact());
    EXPECT_TRUE(check_bed_layers(bed.BEDCHA(), BED_ROWS));
    EXPECT_EQ(layer_count, count_bed_layers(bed.table()));
}

}  // namespace

// Mass balance of erosion followed by the cut: what erode_bed reports as eroded must equal the
// loss found by comparing the bed before and after, given the lowering.
TEST(BedProperties, ErosionRemovesExactlyTheErodedMass) {
    std::mt19937_64 rng(11);
    const CohesiveParameters p = default_parameters();
    const double capacities[] = {0.0, 1e10, 1e300, 25.0};
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        GuardedBed bed;
        random_bed(rng, bed);
        BedLayerTable t = bed.table();
        int K = count_bed_layers(t);
        // The stress starts at the surface critical stress, and every seventh trial sits exactly
        // on it. The capacity below cycles by four, so 28 trials in a row meet each pairing; trial
        // 21 has equality with a capacity of 1e10.
        const double tau =
            t.critical_erosion_stress(1) + ((trial % 7 == 0) ? 0.0 : uniform(rng, 0.0, 1.5));
        const double time_step = std::pow(10.0, uniform(rng, 0.0, 9.0));
        // t writes into bed, so the starting bed must be copied before the calls below.
        GuardedBed entry = bed;

        ErosionResult r{0.0, 0.0, 0.0};
        erode_bed(p, K, t, ErosionForcing{tau, capacities[trial % 4], time_step}, r);
        ASSERT_TRUE(std::isfinite(r.eroded_mass));
        EXPECT_GE(r.net_bed_lowering, 0.0);
        // Where the critical stress jumps past tau between two layers, the front reports tau and
        // not the stiffer value below, so this bound holds there too.
        EXPECT_LE(r.front_critical_stress, tau);
        remove_eroded_layers(K, t, r.net_bed_lowering);
        expect_usable(bed, K);
        // The lowest layer can be thinned but not removed, so its density must come through
        // unchanged in whatever row is now the last. K has been updated by the cut, hence the
        // recount on the entry bed.
        EXPECT_EQ(t.dry_density(K), entry.table().dry_density(count_bed_layers(entry.table())));
        // The gain is negative when the bed loses mass, hence the minus sign.
        EXPECT_NEAR(-bed_mass_gain(entry.table(), t, r.net_bed_lowering), r.eroded_mass,
                    1e-12 * (finite_layer_mass(entry.table()) + r.eroded_mass));
    }
}

TEST(BedProperties, ResuspensionAddsTheErodedMassToTheColumn) {
    std::mt19937_64 rng(12);
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        CohesiveParameters p = default_parameters();
        // The range runs past both ends of the 21 classes, so the spread also piles up in the end
        // classes.
        p.WSCLAY = static_cast<int>(rng() % 51) - 5;  // -5 .. 45
        GuardedConc conc;
        random_conc(rng, conc, 2.0);
        const double before = conc.sum();
        const double tau = uniform(rng, 1e-4, 3.0);
        // Braced initialisers are evaluated left to right, so the draws keep a fixed order. The
        // front stress is drawn no higher than tau.
        const ResuspensionInputs in{uniform(rng, 0.0, tau), uniform(rng, 0.5, 50.0), 1025.0, tau,
                                    uniform(rng, 0.0, 200.0)};
        double final_total = 0.0;
        resuspend_eroded_mass(p, in, conc.CONC(), final_total);
        EXPECT_TRUE(conc.guards_intact());
        // Equality is exact: the total has to match the classes as stored, since the old total
        // plus the added amount could differ in the last bits.
        EXPECT_EQ(final_total, conc.sum());
        // Mass per area over depth gives a concentration: 100 kg/m^2 in 10 m of water adds 10
        // kg/m^3.
        const double added = in.eroded_mass / in.water_depth;
        EXPECT_NEAR(final_total - before, added, 1e-14 * (before + added));
    }
}

TEST(BedProperties, MergeKeepsTheMassAboveTheLowestLayer) {
    std::mt19937_64 rng(13);
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        GuardedBed bed;
        // Beds are redrawn until one fills all the rows, so random_bed must be able to produce a
        // full table or this loop would not end.
        do random_bed(rng, bed);
        while (count_bed_layers(bed.table()) < BED_ROWS);
        BedLayerTable t = bed.table();
        const double before = finite_layer_mass(t);
        const double bottom_depth = t.layer_top_depth(BED_ROWS);
        merge_bed_layers(t);
        expect_usable(bed, BED_ROWS - 1);
        // The merge frees one row, so the lowest layer moves from row 20 to row 19 with its depth
        // unchanged to the last bit.
        EXPECT_EQ(t.layer_top_depth(BED_ROWS - 1), bottom_depth);
        EXPECT_NEAR(finite_layer_mass(t), before, 1e-12 * before);
    }
}

TEST(BedProperties, DepositAddsExactlyTheDepositedMass) {
    std::mt19937_64 rng(14);
    const CohesiveParameters p = default_parameters();
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        GuardedBed bed;
        random_bed(rng, bed);
        BedLayerTable t = bed.table();
        if (trial % 4 == 0) {  // a thin fresh top layer
            t.dry_density(1) = uniform(rng, 49.1, 50.9);
            if (count_bed_layers(t) > 1) {
                t.dry_density(2) = uniform(rng, 48.1, 51.9);
                // Taking the smaller depth can only raise the top of layer 2, so it cannot pass
                // the top of layer 3 and the depths stay in order.
                t.layer_top_depth(2) = std::min(t.layer_top_depth(2), uniform(rng, 1e-5, 0.0099));
            }
        }
        int K = count_bed_layers(t);
        // Copied after the top layer is altered, so that change does not count as deposited mass.
        GuardedBed entry = bed;
        // Drawing the exponent spreads the deposits evenly over the decades from 1e-6 to 100
        // kg/m^2.
        const double m = std::pow(10.0, uniform(rng, -6.0, 2.0));
        double lowering = 0.0;
        add_deposit_to_bed(p, K, t, uniform(rng, 0.0, 1.0), m, lowering);
        expect_usable(bed, K);
        EXPECT_NEAR(bed_mass_gain(entry.table(), t, lowering), m,
                    1e-12 * (finite_layer_mass(entry.table()) + m));
    }
}

// Consolidation may move layer tops and raise densities, but it neither adds nor removes rows, so
// old and new layers can be compared row by row.
TEST(BedProperties, ConsolidationKeepsEveryLayersMass) {
    std::mt19937_64 rng(15);
    const CohesiveParameters p = default_parameters();
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        GuardedBed bed;
        random_bed(rng, bed);
        GuardedBed old = bed;
        BedLayerTable t = bed.table();
        BedLayerTable o = old.table();
        const int K = count_bed_layers(t);
        double lowering = 0.0;
        const double dt = (trial % 10 == 0) ? 0.0 : std::pow(10.0, uniform(rng, 0.0, 8.0));
        consolidate_bed(p, t, dt, lowering);
        expect_usable(bed, K);
        // Densities and critical stresses never fall (densities to rounding:
        // the relaxation over a short step can land an ulp below).
        for (int k = 1; k <= K; ++k) {
            EXPECT_GE(t.dry_density(k), o.dry_density(k) - 1e-12);
            EXPECT_GE(t.critical_erosion_stress(k), o.critical_erosion_stress(k));
        }
        // Density varies linearly between two tops, so the mean of the two times the thickness is
        // the mass: 50 and 100 kg/m^3 over 0.01 m hold 0.75 kg/m^2. The lowest layer has no row
        // below it and is left out.
        for (int k = 1; k < K; ++k) {
            const double m0 = 0.5 * (o.dry_density(k) + o.dry_density(k + 1)) *
                              (o.layer_top_depth(k + 1) - o.layer_top_depth(k));
            const double m1 = 0.5 * (t.dry_density(k) + t.dry_density(k + 1)) *
                              (t.layer_top_depth(k + 1) - t.layer_top_depth(k));
            // A layer of no thickness has m0 = 0, which leaves a tolerance of 1e-300: it must stay
            // without mass.
            EXPECT_NEAR(m1, m0, 1e-12 * m0 + 1e-300) << k;
        }
        EXPECT_NEAR(lowering, o.layer_top_depth(K) - t.layer_top_depth(K), 1e-14);
    }
}

// Whole steps: the mud leaving the bed is the mud entering the column.
TEST(BedProperties, StepKeepsBedAndColumnMassAndTheBuffers) {
    std::mt19937_64 rng(16);
    const double scales[] = {0.0, 0.05, 1.0, 10.0, 60.0, 100.0};
    int eroding = 0, depositing = 0, full_and_depositing = 0, compacting = 0;
    for (int trial = 0; trial < TRIALS; ++trial) {
        SCOPED_TRACE(trial);
        TestModel state = default_state();
        // A reference into state, so the settings changed below are the ones the step receives.
        CohesiveParameters& p = state.cohesive;
        p.WSCLAY = static_cast<int>(rng() % 51) - 5;
        p.DOCOMPACT = static_cast<int>(rng() % 3) - 1;
        // Trial 5 gets 0 and trial 10 gets 0.02; neither reduces the stress. Trials not divisible
        // by five keep the default.
        if (trial % 5 == 0) p.CDRAGRED = (trial % 2) ? 0.0 : 0.02;
        GuardedBed bed;
        random_bed(rng, bed);
        BedLayerTable t = bed.table();
        // A lowest layer at or above the equilibrium density does not
        // consolidate: its density stays, and so does the budget below.
        t.dry_density(count_bed_layers(t)) = uniform(rng, p.DPROFA, 900.0);
        GuardedConc conc;
        random_conc(rng, conc, scales[trial % 6]);

        const double h = uniform(rng, 0.5, 30.0);
        const double rho = 1025.0;
        const double tau = uniform(rng, 0.0, 1.5);
        CaseInputs forcing{};
        forcing.time_step = (trial % 13 == 0) ? 0.0 : std::pow(10.0, uniform(rng, 0.0, 5.0));
        // Inverts tau = rho u^2, so the step starts from the drawn stress.
        const CohesiveStepInputs in{.shear_velocity = std::sqrt(tau / rho),
                                    .transport_current_speed = uniform(rng, 0.0, 1.0)};
        forcing.water_depth = h;
        forcing.ulva_cover = (trial % 3 == 0) ? uniform(rng, 0.0, 2.0) : 0.0;
        const SeaWater water{.water_density = rho, .dynamic_viscosity = rho * 1.35e-6, 
                             .kinematic_viscosity = 1.35e-6};
        GuardedBed entry = bed;
        // Concentration times depth gives kg/m^2, the unit of the bed mass, so the two can be
        // added in the budget.
        const double column_before = conc.sum() * h;
        const CohesiveStepResults out =
            run_cohesive_step(state.cohesive, conc.CONC(), bed.BEDCHA(), BED_ROWS, forcing,
                              water, in);

        EXPECT_TRUE(conc.guards_intact());
        // With a zero time step the erosion rate is 0/0, so the rate is not checked here; the NaN
        // must not reach either buffer.
        EXPECT_TRUE(no_nan(conc.CONC(), CLASS_COUNT));
        EXPECT_TRUE(no_nan(bed.BEDCHA(), BED_SIZE));
        expect_usable(bed, count_bed_layers(t));
        const double column_gain = conc.sum() * h - column_before;
        EXPECT_NEAR(
            column_gain + bed_mass_gain(entry.table(), t, out.net_bed_lowering), 0.0,
            1e-12 * (finite_layer_mass(entry.table()) + column_before + std::fabs(column_gain)));
        EXPECT_EQ(out.final_total_concentration, conc.sum());

        // Compaction lowers the bed and can hide the rise from a deposit, so a loss from the
        // column counts as deposition too.
        const bool deposited = out.net_bed_lowering < 0.0 || column_gain < 0.0;
        eroding += column_gain > 0.0;
        depositing += deposited;
        // The entry bed is tested, because the case of interest is a deposit arriving when no row
        // is free.
        full_and_depositing += deposited && count_bed_layers(entry.table()) == BED_ROWS;
        compacting += p.DOCOMPACT != 0 && count_bed_layers(t) > 1;
    }
    // The trials reach every path.
    EXPECT_GT(eroding, TRIALS / 10);
    EXPECT_GT(depositing, TRIALS / 10);
    EXPECT_GT(full_and_depositing, 20);
    EXPECT_GT(compacting, TRIALS / 10);
    std::printf("%d eroding, %d depositing (%d on a full table), %d compacting of %d\n", eroding,
                depositing, full_and_depositing, compacting, TRIALS);
}

TEST(BedProperties, BedErodedThroughEveryLayer) {
    std::mt19937_64 rng(17);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        TestModel state = default_state();
        // Without drag reduction the stress stays as set and the capacity is 1e10, so neither ends
        // the erosion early.
        state.cohesive.CDRAGRED = 0.0;
        state.cohesive.DOCOMPACT = 1;
        GuardedBed bed;
        random_bed(rng, bed);
        BedLayerTable t = bed.table();
        const int K = count_bed_layers(t);
        // The strongest layer need not be the lowest, so the stress is set 1 Pa above the maximum
        // over all rows.
        double top = 0.0;
        for (int r = 1; r <= K; ++r) top = std::max(top, t.critical_erosion_stress(r));
        // These are read before the step, which overwrites the table t looks into.
        const double bottom_density = t.dry_density(K);
        const double bottom_stress = t.critical_erosion_stress(K);
        const double bottom_top = t.layer_top_depth(K);
        GuardedConc conc;
        CaseInputs forcing{};
        forcing.time_step = 1e9;
        forcing.water_depth = 10.0;
        const SeaWater water{.water_density = 1025.0, .dynamic_viscosity = 1.38375e-3, 
                             .kinematic_viscosity = 1.35e-6};
        const CohesiveStepInputs in{.shear_velocity = std::sqrt((top + 1.0) / 1025.0),
                                    .transport_current_speed = 0.0};
        const CohesiveStepResults out =
            run_cohesive_step(state.cohesive, conc.CONC(), bed.BEDCHA(), BED_ROWS, forcing,
                              water, in);
        EXPECT_EQ(count_bed_layers(t), 1);
        // The front ends at the nominal base of the lowest layer: a top at 0.03 m gives 1000.03 m.
        // The single layer left adds no lowering when it compacts.
        EXPECT_NEAR(out.net_bed_lowering, bottom_top + bottom_layer_thickness, 1e-9);
        // Compaction follows the erosion and may raise density and strength, hence a lower bound
        // in place of equality.
        EXPECT_GE(t.dry_density(1), bottom_density);
        EXPECT_GE(t.critical_erosion_stress(1), bottom_stress);
        EXPECT_TRUE(conc.guards_intact());
        EXPECT_TRUE(check_bed_layers(bed.BEDCHA(), BED_ROWS));
    }
}
