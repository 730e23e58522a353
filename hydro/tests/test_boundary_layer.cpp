/*
 * Exercises compute_boundary_layer through a small fixture and compares its results with drag,
 * friction, ripple and log-law formulas worked out again here. A case sets forcing and thresholds
 * on a Layer, calls run(), and then reads the returned results, many of them through the reference
 * b. Current alone, waves alone and both together are covered, over mud, fine sand and coarse
 * sand. Expected values of a combined flow come from calling the interaction solver and the ripple
 * predictor directly with the roughness that applies at that stage. Other cases pin thresholds at
 * their exact value and check that the iterations end when the input is not a usable number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ground/tests/test_model.hpp"
#include "hydro/boundary_layer.hpp"
#include "hydro/combined_flow_ripples.hpp"
#include "hydro/wave_current_interaction.hpp"

using namespace velmoran;

namespace {

// These are single-precision constants widened to double: 0.0026, 0.006 and half of pi. The long
// digits matter because the results are compared with EXPECT_EQ; a plain 0.0026 differs from the
// ninth significant digit on and would fail.
constexpr double FLAT_DRAG = 0.0026000000070780516;
constexpr double RIPPLE_DRAG = 0.006000000052154064;
constexpr double RIGHT_ANGLE = 1.5707963705062866;
constexpr double MUD = 3e-5, SAND = 0.0002;
// Comparisons with NaN are false, so a convergence test or a regime test on it takes the branch
// for "not true". The cases on undefined inputs rely on this to probe the loop exits.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Wave friction factor from the ratio of roughness to orbital excursion, recomputed here as a
// reference. For kb = 0.001 and an excursion of 1 the power is 0.262, the exponent 1.365 - 5.977 =
// -4.61 and fw about 0.0099. The excursion must be positive.
double swart(double excursion, double kb) {
    const double fw = std::exp(5.2129998207092285 * std::pow(kb / excursion, 0.1940000057220459) -
                               5.9770002365112305);
    // The cap acts on rough beds under short excursions, where the exponential alone would keep
    // growing with kb.
    return fw > 0.28 ? 0.28 : fw;
}

// Ripple height in metres from ripple length in metres; the factor 100 turns the length into
// centimetres for the power law. A length of 0.2 gives 20^1.19 = 35.3 and a height of about
// 0.0261.
double allen(double length) { return 0.0007399999885819852 * std::pow(100.0 * length, 1.190000057220459); }

// One boundary-layer call; fine sand thresholds of 0.2 mm in sea water.
struct Layer {
    // Holds the cohesive parameters that a case may override before run(), and receives the pass
    // count after it.
    TestModel state{};
    WaveKinematics waves{};
    CaseInputs forcing{};
    SeaWater water{.water_density = 1027.0, .dynamic_viscosity = 1.38645e-3,
                   .kinematic_viscosity = 1.35e-6};
    SedimentProperties grain{.settling_velocity = 0.0,
                             .critical_shear_velocity = 0.0126,
                             .suspension_shear_velocity = 0.0,
                             .upper_plane_bed_shear_velocity = 0.0494,
                             .dimensionless_grain_size = 0.0};
    BoundaryLayerResults out{};
    // Bound to this object's own out, which has to be declared before it. run() assigns into out,
    // so the reference stays valid, but a copied Layer would go on reading the results of its
    // source; the setters therefore return references and cases keep one named object.
    const BoundaryLayerState& b = out.layer;

    // Takes current speed, height of that speed, orbital velocity, wave period and grain diameter.
    // No ripple is given until given() is called.
    Layer(double uz, double z, double ub, double period, double d) {
        forcing.current_speed = uz;
        forcing.current_height = z;
        forcing.wave_period = period;
        forcing.grain_diameter = d;
        forcing.sediment_density = 2650.0;
        waves.orbital_velocity = ub;
        // Excursion of a sinusoidal orbit, ub*T/(2*pi): 0.3 m/s at 8 s gives about 0.38 m. With no
        // waves both factors may be zero, since nothing divides by the period here.
        waves.orbital_excursion = ub * period / (2.0 * PI);
    }
    // Sets the starting ripple. Like thresholds() it has to come before run(), which reads the
    // inputs at the moment of the call.
    Layer& given(double height, double length) {
        forcing.ripple_height = height;
        forcing.ripple_length = length;
        return *this;
    }
    Layer& thresholds(double ucr, double uup) {
        grain.critical_shear_velocity = ucr;
        grain.upper_plane_bed_shear_velocity = uup;
        return *this;
    }
    // Replaces the whole result, so values of an earlier call do not survive, and copies the pass
    // count into state, where the cases check it. Reading state.iteration_passes before run() says
    // nothing about the flow.
    Layer& run() {
        out = compute_boundary_layer(state.cohesive, forcing, water, grain, waves);
        state.iteration_passes = out.iteration_passes;
        return *this;
    }
    // Speed at 1 m on the logarithmic profile through the given speed and height. The shear
    // velocity cancels in the ratio of the two logarithms, so the roughness is all that is needed;
    // at a height of 1 m the result is the given speed itself.
    double log_law_u100(double kb) const {
        return forcing.current_speed * std::log(30.0 / kb) / std::log(30.0 * forcing.current_height / kb);
    }
};

}  // namespace

TEST(BoundaryLayer, WavePresenceLimitIsInclusiveAndNoCurrentMeansWavesOnly) {
    // The largest double below the limit, so that this case and the next ones differ by one
    // representable step and an exclusive comparison would be caught.
    const double just_under = std::nextafter(WAVE_PRESENCE_LIMIT, 0.0);
    // Orbital velocity just under the wave-presence limit: waves are ignored.
    Layer c(0.5, 1.0, just_under, 8.0, SAND);
    c.run();
    EXPECT_GT(c.b.skin_current_shear_velocity, 0.0);
    EXPECT_EQ(c.b.skin_wave_shear_velocity, 0.0);
    EXPECT_EQ(c.b.wave_boundary_layer_thickness, 0.0);
    EXPECT_EQ(c.out.current_at_boundary_layer_top, c.out.current_at_1m);
    // The combined skin and total shear velocities stay zero when one flow acts alone; the value
    // of the single flow is found in the current or wave member instead.
    EXPECT_EQ(c.out.skin_shear_velocity, 0.0);
    EXPECT_EQ(c.out.total_shear_velocity, 0.0);
    // At the limit with a current: combined.
    Layer wc(0.5, 1.0, WAVE_PRESENCE_LIMIT, 8.0, SAND);
    wc.run();
    EXPECT_GT(wc.out.skin_shear_velocity, 0.0);
    EXPECT_GT(wc.out.total_shear_velocity, 0.0);
    EXPECT_GT(wc.b.transport_shear_velocity, 0.0);
    // At the limit without a current: waves only.
    Layer w(0.0, 1.0, WAVE_PRESENCE_LIMIT, 8.0, SAND);
    w.run();
    EXPECT_GT(w.b.skin_wave_shear_velocity, 0.0);
    EXPECT_EQ(w.b.skin_current_shear_velocity, 0.0);
    EXPECT_EQ(w.out.current_at_1m, 0.0);
    EXPECT_EQ(w.out.current_at_boundary_layer_top, 0.0);
    EXPECT_EQ(w.out.skin_shear_velocity, 0.0);
}

TEST(BoundaryLayer, NoFlowLeavesOnlyTheRoughness) {
    Layer l(0.0, 1.0, 0.005, 8.0, SAND);
    // A leftover that must not show through after the call, although a bed without flow has no
    // speed to compute.
    l.out.current_at_boundary_layer_top = 7.0;
    l.run();
    EXPECT_EQ(l.out.current_at_boundary_layer_top, 0.0);
    EXPECT_EQ(l.out.current_at_1m, 0.0);
    EXPECT_EQ(l.b.skin_current_shear_velocity, 0.0);
    EXPECT_EQ(l.b.total_current_shear_velocity, 0.0);
    // The flat-bed roughness is 2.5 grain diameters, here 0.0005 m, and the roughness length is a
    // thirtieth of it.
    EXPECT_EQ(l.out.roughness_length, 2.5 * SAND / 30.0);
    EXPECT_EQ(l.b.bed_roughness, 2.5 * SAND);
    EXPECT_EQ(l.b.crest_amplification, 1.0);
}

TEST(BoundaryLayer, CurrentOverMudUsesTheCohesiveParameters) {
    Layer l(0.4, 2.0, 0.0, 0.0, MUD);
    // With both thresholds at zero a sand bed would lose its ripple to the plane bed. Getting 0.01
    // and 0.1 back below shows that mud bypasses the ripple prediction.
    l.given(0.01, 0.1).thresholds(0.0, 0.0);
    l.state.cohesive.FCWCOH = 0.003;  // as overridden through IN2
    l.run();
    // Mud takes its roughness from the cohesive roughness length instead of the grain size.
    // Multiplying by 30 and dividing again can round, hence the tolerance in the next check.
    const double kb = 30.0 * l.state.cohesive.Z0COH;
    EXPECT_NEAR(l.out.roughness_length, l.state.cohesive.Z0COH, 1e-18);
    EXPECT_EQ(l.out.friction_factor, 0.003);
    EXPECT_DOUBLE_EQ(l.out.current_at_1m, l.log_law_u100(kb));
    EXPECT_DOUBLE_EQ(l.b.skin_current_shear_velocity, std::sqrt(0.003 / 2.0) * l.out.current_at_1m);
    EXPECT_EQ(l.out.ripple_height, 0.01);
    EXPECT_EQ(l.out.ripple_length, 0.1);
}

TEST(BoundaryLayer, MudAndCoarseLimitsAreSinglePrecisionValues) {
    // Mud at and below 6.299999949987978e-05 m: the double 6.3e-5 is sand.
    // Weak current, so that sand keeps its flat-bed start.
    Layer mud(0.05, 1.0, 0.0, 0.0, 6.299999949987978e-05);
    mud.run();
    EXPECT_EQ(mud.out.friction_factor, mud.state.cohesive.FCWCOH);
    Layer sand(0.05, 1.0, 0.0, 0.0, 6.3e-5);
    sand.run();
    EXPECT_EQ(sand.out.friction_factor, FLAT_DRAG);
    EXPECT_DOUBLE_EQ(sand.b.bed_roughness, 2.5 * 6.3e-5);

    // No ripple prediction at and above 0.0005000000237487257 m: the double
    // 0.0005 gets current ripples.
    Layer coarse(1.0, 1.0, 0.0, 0.0, 0.0005000000237487257);
    // The ripple drag gives u* = sqrt(0.003) = 0.055 at 1 m/s, between the thresholds 0.01 and
    // 0.2. Ripples would form here if the grain were finer, so the grain limit alone decides.
    coarse.given(0.003, 0.05).thresholds(0.01, 0.2).run();
    EXPECT_EQ(coarse.out.ripple_height, 0.003);
    EXPECT_EQ(coarse.out.ripple_length, 0.05);
    EXPECT_EQ(coarse.out.friction_factor, RIPPLE_DRAG);  // roughness of the given ripple
    Layer fine(1.0, 1.0, 0.0, 0.0, 0.0005);
    fine.given(0.003, 0.05).thresholds(0.01, 0.2).run();
    // The predicted length of a current ripple is 1000 grain diameters, 0.5 m for this grain, and
    // the height follows from that length.
    EXPECT_DOUBLE_EQ(fine.out.ripple_length, 0.5);
    EXPECT_DOUBLE_EQ(fine.out.ripple_height, allen(0.5));
}

TEST(BoundaryLayer, CurrentRipplesSetTheRoughnessAndTheRippleDrag) {
    Layer l(0.6, 1.5, 0.0, 0.0, SAND);
    l.run();
    EXPECT_DOUBLE_EQ(l.out.ripple_length, 0.2);
    EXPECT_NEAR(l.out.ripple_height, 0.0261, 5e-5);
    EXPECT_LT(l.state.iteration_passes, 10);
    // Roughness grows with height times steepness, eta*eta/lambda. A height of 0.0261 m over 0.2 m
    // gives about 0.095 m, far above the 0.0005 m of the flat bed.
    const double kb = RIPPLE_ROUGHNESS * l.out.ripple_height * l.out.ripple_height / 0.2;
    EXPECT_DOUBLE_EQ(l.b.bed_roughness, kb);
    EXPECT_DOUBLE_EQ(l.out.roughness_length, kb / 30.0);
    EXPECT_EQ(l.out.friction_factor, RIPPLE_DRAG);
    EXPECT_DOUBLE_EQ(l.out.current_at_1m, l.log_law_u100(kb));
    // The skin value comes from the drag law on the speed at 1 m, the total value below from the
    // log profile through the ripple roughness. They are separate quantities and do not have to
    // agree.
    EXPECT_DOUBLE_EQ(l.b.skin_current_shear_velocity,
                     std::sqrt(0.5 * RIPPLE_DRAG * l.out.current_at_1m * l.out.current_at_1m));
    EXPECT_DOUBLE_EQ(l.b.total_current_shear_velocity,
                     KAPPA * 0.6 / std::log(30.0 * 1.5 / kb));
}

TEST(BoundaryLayer, CurrentThatWashesOutThenFallsBelowThresholdReturnsGivenRipple) {
    // Pass 1: u* = sqrt(0.003)*U100 >= u*up washes the ripple out and the
    // flat bed's drag gives u* = sqrt(0.0013)*U100 < u*cr; pass 2 restores
    // the given ripple but keeps the roughness of pass 1.
    Layer l(1.0, 1.0, 0.0, 0.0, SAND);
    // With 1 m/s at 1 m the first pass has 0.055 >= 0.05 and the flat bed then gives 0.036 < 0.04,
    // so the thresholds have to lie between these two values for the case to work.
    l.given(0.01, 0.1).thresholds(0.04, 0.05).run();
    EXPECT_EQ(l.out.ripple_height, 0.01);
    EXPECT_EQ(l.out.ripple_length, 0.1);
    EXPECT_EQ(l.out.friction_factor, FLAT_DRAG);
    const double ustar = std::sqrt(0.5 * RIPPLE_DRAG * 1.0);
    EXPECT_DOUBLE_EQ(l.b.bed_roughness, 30.0 * std::exp(-KAPPA / ustar));
    EXPECT_EQ(l.state.iteration_passes, 2);
}

TEST(BoundaryLayer, RippleThresholdsAtTheirExactValues) {
    // Each threshold placed exactly on the shear velocity it is compared
    // with: reaching u*cr moves grains (ripples form), reaching u*up washes
    // the ripples out, and a new u* reaching u*up ends the current-only
    // iteration at once. A current at 1 m over a flat start, so that the
    // shear velocities follow from the drag laws alone.
    const double uz = 0.6;
    // kb is taken by value because the profile function may overwrite its roughness argument.
    auto drag_law = [&](double f, double kb) {
        double top = 0.0, u100 = 0.0, ustar = 0.0;
        compute_current_log_profile(uz, 1.0, SAND, kb, top, u100, ustar);
        // The square is formed first on purpose. The thresholds must match the computed shear
        // velocity to the last bit, since a value one bit higher would no longer be reached and
        // the row would test the wrong side.
        return std::sqrt(0.5 * f * (u100 * u100));
    };
    const double flat = drag_law(FLAT_DRAG, 2.5 * SAND);
    const double rippled =
        drag_law(RIPPLE_DRAG, RIPPLE_ROUGHNESS * allen(0.2) * allen(0.2) / 0.2);
    // The third row needs a flow that starts below u*up on the flat bed and reaches it once
    // ripples raise the drag: about 0.022 against 0.033 here.
    ASSERT_LT(flat, rippled);

    // Waves alone at 0.3 m/s, 8 s, over one grain diameter of roughness.
    Layer probe(0.0, 1.0, 0.3, 8.0, SAND);
    const double ab = probe.waves.orbital_excursion;
    const double waves = std::sqrt(0.5 * swart(ab, SAND) * (0.3 * 0.3));
    // Wave ripple length from the excursion and the wave Reynolds number: 0.3*0.38/1.35e-6 is
    // about 85000, which gives a length near 0.095 m.
    const double boyd = 557.0 * ab * std::pow(0.3 * ab / 1.35e-6, -0.6800000071525574);

    struct Row {
        const char* what;
        double uz, ub, ucr, uup;
        double eta, lambda;  // expected ripple
        int passes;          // of the current-only iteration; 0: not checked
    };
    // The threshold not under test is set to 0 or 1 to keep it out of the way. In the third row
    // the ripple survives although its own shear velocity reaches u*up, because the iteration
    // stops before another pass could wash it out.
    const Row rows[] = {
        {"current, u* = u*cr", uz, 0.0, flat, 1.0, allen(0.2), 0.2, 2},
        {"current, u* = u*up", uz, 0.0, 0.0, flat, 0.0, 0.0, 1},
        {"current, new u* = u*up", uz, 0.0, 0.0, rippled, allen(0.2), 0.2, 1},
        {"waves, u*w = u*cr", 0.0, 0.3, waves, 1.0, allen(boyd), boyd, 0},
        {"waves, u*w = u*up", 0.0, 0.3, 0.0, waves, 0.0, 0.0, 0},
    };
    for (const Row& r : rows) {
        Layer l(r.uz, 1.0, r.ub, 8.0, SAND);
        l.thresholds(r.ucr, r.uup).run();
        EXPECT_DOUBLE_EQ(l.out.ripple_height, r.eta) << r.what;
        EXPECT_DOUBLE_EQ(l.out.ripple_length, r.lambda) << r.what;
        EXPECT_LT(l.state.iteration_passes, 10) << r.what;
        if (r.passes != 0) {
            EXPECT_EQ(l.state.iteration_passes, r.passes) << r.what;
        }
    }
}

TEST(BoundaryLayer, GivenRippleWithoutLengthIsAFlatBed) {
    Layer l(0.3, 1.0, 0.0, 0.0, SAND);
    // The flat-bed shear velocity is about 0.011, so the given ripple is returned unchanged. Its
    // zero length must not reach the roughness formula, which divides by it; the last check guards
    // the speed against that.
    l.given(0.01, 0.0).thresholds(0.05, 0.1).run();  // u* below u*cr
    EXPECT_EQ(l.out.friction_factor, FLAT_DRAG);
    EXPECT_EQ(l.b.bed_roughness, 2.5 * SAND);
    EXPECT_EQ(l.out.ripple_height, 0.01);
    EXPECT_EQ(l.out.ripple_length, 0.0);
    EXPECT_TRUE(std::isfinite(l.out.current_at_1m));
}

TEST(BoundaryLayer, CurrentOnlyIterationEndsOnUndefinedInputs) {
    struct Row {
        double uz, z, d, ucr;
    };
    // Zero height makes the logarithm infinite, a negative one makes it NaN, and 1e300 overflows
    // when squared. A u*cr of 0 lets some rows past the threshold of motion. Just the end of the
    // iteration is checked, not the values.
    const Row rows[] = {
        {NaN, 1.0, SAND, 0.0126}, {0.5, 0.0, SAND, 0.0126}, {0.5, -1.0, SAND, 0.0126},
        {0.5, NaN, SAND, 0.0126}, {0.5, 1.0, NaN, 0.0126},  {0.5, 0.0, SAND, 0.0},
        {0.5, -1.0, SAND, 0.0},   {-0.5, 1.0, SAND, 0.0},   {1e300, 1.0, SAND, 0.0126},
    };
    for (const Row& r : rows) {
        Layer l(r.uz, r.z, 0.0, 0.0, r.d);
        l.grain.critical_shear_velocity = r.ucr;
        l.run();
        EXPECT_LT(l.state.iteration_passes, 10) << r.uz << " " << r.z << " " << r.d << " " << r.ucr;
    }
}

TEST(BoundaryLayer, WavesAloneBuildWaveRipplesOrWashThemOut) {
    // Wave ripples of Boyd et al (1988) with Allen's height.
    Layer rip(0.0, 1.0, 0.3, 8.0, SAND);
    rip.run();
    const double ab = rip.waves.orbital_excursion;
    const double omega = 2.0 * PI / 8.0;
    // The skin value uses one grain diameter of roughness and the square 0.3*0.3 = 0.09; the total
    // value further down repeats the formula with the ripple roughness.
    EXPECT_DOUBLE_EQ(rip.b.skin_wave_shear_velocity, std::sqrt(0.5 * swart(ab, SAND) * 0.09));
    const double lambda = 557.0 * ab * std::pow(0.3 * ab / 1.35e-6, -0.6800000071525574);
    EXPECT_DOUBLE_EQ(rip.out.ripple_length, lambda);
    EXPECT_DOUBLE_EQ(rip.out.ripple_height, allen(lambda));
    const double kb = RIPPLE_ROUGHNESS * allen(lambda) * allen(lambda) / lambda;
    EXPECT_DOUBLE_EQ(rip.b.bed_roughness, kb);
    EXPECT_DOUBLE_EQ(rip.out.friction_factor, swart(ab, kb));
    EXPECT_DOUBLE_EQ(rip.b.total_wave_shear_velocity, std::sqrt(0.5 * swart(ab, kb) * 0.09));
    // Layer thickness is 0.8 u*w/omega, taken from the total shear velocity and not from the skin
    // value.
    EXPECT_DOUBLE_EQ(rip.b.wave_boundary_layer_thickness,
                     0.800000011920929 * rip.b.total_wave_shear_velocity / omega);

    // Washed out: no ripple, flat-bed roughness 2.5*D for the total stress.
    Layer plane(0.0, 1.0, 1.5, 8.0, SAND);
    plane.given(0.01, 0.1).run();
    // A precondition of the case: the skin value is about 0.083, above the threshold of 0.0494.
    // Without it the zero ripple below would prove nothing about wash-out.
    ASSERT_GE(plane.b.skin_wave_shear_velocity, plane.grain.upper_plane_bed_shear_velocity);
    EXPECT_EQ(plane.out.ripple_height, 0.0);
    EXPECT_EQ(plane.out.ripple_length, 0.0);
    EXPECT_EQ(plane.b.bed_roughness, 2.5 * SAND);
    const double ab2 = plane.waves.orbital_excursion;
    EXPECT_DOUBLE_EQ(plane.b.total_wave_shear_velocity, std::sqrt(0.5 * swart(ab2, 2.5 * SAND) * 2.25));

    // Below the threshold: the given ripple, one grain diameter of roughness,
    // no total shear velocity and no layer thickness.
    Layer calm(0.0, 1.0, 0.05, 8.0, SAND);
    // The skin shear velocity is about 0.004 here, below u*cr = 0.0126.
    calm.given(0.01, 0.1).run();
    EXPECT_EQ(calm.out.ripple_height, 0.01);
    EXPECT_EQ(calm.b.total_wave_shear_velocity, 0.0);
    EXPECT_EQ(calm.b.wave_boundary_layer_thickness, 0.0);
    EXPECT_EQ(calm.out.roughness_length, SAND / 30.0);
}

TEST(BoundaryLayer, WaveFrictionFactorIsCappedAt028) {
    double fw = 0.0;
    compute_wave_friction_factor(1.0, 0.001, fw);
    EXPECT_NEAR(fw, 0.00993, 5e-6);
    compute_wave_friction_factor(1.0, 0.612, fw);  // Swart gives 0.29
    EXPECT_EQ(fw, 0.28);
}

TEST(BoundaryLayer, LogProfileReplacesZeroRoughness) {
    double kb = 0.0, top = 0.0, u100 = 0.0, ustar = 0.0;
    // The roughness is passed by reference and a zero is replaced in the caller's variable, so the
    // later checks use the new kb of 0.0005. Without a wave layer the speed at its top equals the
    // speed at 1 m.
    compute_current_log_profile(0.5, 2.0, SAND, kb, top, u100, ustar);
    EXPECT_EQ(kb, 2.5 * SAND);
    EXPECT_DOUBLE_EQ(ustar, KAPPA * 0.5 / std::log(60.0 / kb));
    EXPECT_DOUBLE_EQ(u100, ustar / KAPPA * std::log(30.0 / kb));
    EXPECT_EQ(top, u100);
}

TEST(BoundaryLayer, AcuteAngleBetweenWavesAndCurrent) {
    struct Row {
        double current, wave, degrees;
    };
    // Directions are folded into 0 to 90 degrees, as opposite directions count as parallel. 10 and
    // 350 differ by 340, hence 20; 0 and 135 give 180 - 135 = 45; -90 and 300 differ by 390, hence
    // 30. Negative angles and angles above a full turn are included.
    const Row rows[] = {
        {10, 350, 20}, {350, 10, 20}, {0, 180, 0},  {0, 90, 90},   {45, 0, 45},  {0, 360, 0},
        {270, 90, 0},  {0, 135, 45},  {0, 540, 0},  {-90, 300, 30}, {720, 10, 10},
    };
    for (const Row& r : rows) {
        // Written as multiply, then divide, because the exact comparison leaves no room for
        // different rounding.
        EXPECT_EQ(acute_wave_current_angle(r.current, r.wave), r.degrees * RIGHT_ANGLE / 90.0)
            << r.current << " " << r.wave;
    }
    Layer l(0.3, 1.0, 0.4, 8.0, SAND);
    l.forcing.current_direction = 0.0;
    l.forcing.wave_direction = 90.0;
    l.run();
    EXPECT_EQ(l.b.wave_current_angle, 90.0 * RIGHT_ANGLE / 90.0);
    EXPECT_EQ(l.b.effective_wave_current_angle, l.b.wave_current_angle);
}

TEST(BoundaryLayer, CombinedFlowOverMudIsOneInteractionOnTheMudRoughness) {
    Layer l(0.3, 1.0, 0.4, 8.0, MUD);
    l.given(0.01, 0.1).thresholds(0.0, 0.0).run();
    const WaveCurrentResults r = solve_wave_current_interaction(
        {.current_speed = 0.3,
                            .current_height = 1.0,
                            .wave_current_angle = 0.0,
                            .orbital_velocity = 0.4,
                            .wave_period = 8.0,
                            .bed_roughness = 30.0 * l.state.cohesive.Z0COH});
    EXPECT_EQ(l.out.friction_factor, r.friction_factor);
    EXPECT_EQ(l.out.skin_shear_velocity, r.combined_shear_velocity);
    EXPECT_EQ(l.out.current_at_1m, r.current_at_1m);
    EXPECT_EQ(l.b.apparent_roughness, r.apparent_roughness);
    EXPECT_EQ(l.b.crest_shear_velocity, l.out.skin_shear_velocity);
    // Over mud there is no second solution on a ripple roughness, so the total, transport and
    // break-off values stay zero and the crest value is the plain skin value.
    EXPECT_EQ(l.out.total_shear_velocity, 0.0);
    EXPECT_EQ(l.b.total_current_shear_velocity, 0.0);
    EXPECT_EQ(l.b.transport_shear_velocity, 0.0);
    EXPECT_EQ(l.b.breakoff_shear_velocity, 0.0);
    EXPECT_NEAR(l.out.roughness_length, l.state.cohesive.Z0COH, 1e-18);
    EXPECT_EQ(l.out.ripple_height, 0.01);
    EXPECT_EQ(l.out.ripple_length, 0.1);
}

TEST(BoundaryLayer, CombinedFlowOnSandTakesSkinValuesFromGrainsAndSpeedsFromTotalRoughness) {
    Layer l(0.3, 1.0, 0.51, 10.0, SAND);
    l.run();
    // Reused for all three solutions below; the roughness is the one input that changes between
    // them.
    WaveCurrentInputs wc{.current_speed = 0.3,
                         .current_height = 1.0,
                         .wave_current_angle = 0.0,
                         .orbital_velocity = 0.51,
                         .wave_period = 10.0,
                         .bed_roughness = 2.5 * SAND};
    WaveCurrentResults r = solve_wave_current_interaction(wc);
    // Friction factor and skin values from the grain roughness.
    EXPECT_EQ(l.out.friction_factor, r.friction_factor);
    EXPECT_EQ(l.out.skin_shear_velocity, r.combined_shear_velocity);
    EXPECT_EQ(l.b.skin_current_shear_velocity, r.current_shear_velocity);
    EXPECT_EQ(l.b.skin_wave_shear_velocity, r.wave_shear_velocity);
    // The transport shear velocity over the grain and bedload roughness,
    // 2.5*D + 180*h_b, with h_b of the ripple predicted from the skin values.
    const CombinedFlowRippleResults skin_ripple = predict_combined_flow_ripples({
        .kinematic_viscosity = 1.35e-6,
        .given_ripple_height = 0.0,
        .given_ripple_length = 0.0,
        .current_shear_velocity = r.current_shear_velocity,
        .wave_shear_velocity = r.wave_shear_velocity,
        .combined_shear_velocity = r.combined_shear_velocity,
        .critical_shear_velocity = 0.0126,
        .upper_plane_bed_shear_velocity = 0.0494,
        .grain_diameter = SAND,
        .water_density = 1027.0,
        .sediment_density = 2650.0,
        .base_roughness = 0.0,
    });
    // Without a bedload layer the roughness below would fall back to the grain value and the
    // transport check could not tell the two apart.
    ASSERT_GT(skin_ripple.bedload_layer_height, 0.0);
    wc.bed_roughness = 2.5 * SAND + 180.0 * skin_ripple.bedload_layer_height;
    EXPECT_EQ(l.b.transport_shear_velocity,
              solve_wave_current_interaction(wc).combined_shear_velocity);
    // Speeds, thickness and apparent roughness from the total roughness.
    wc.bed_roughness = l.b.bed_roughness;
    r = solve_wave_current_interaction(wc);
    EXPECT_EQ(l.out.total_shear_velocity, r.combined_shear_velocity);
    EXPECT_EQ(l.b.total_current_shear_velocity, r.current_shear_velocity);
    EXPECT_EQ(l.b.total_wave_shear_velocity, r.wave_shear_velocity);
    EXPECT_EQ(l.out.current_at_1m, r.current_at_1m);
    EXPECT_EQ(l.out.current_at_boundary_layer_top, r.current_at_boundary_layer_top);
    EXPECT_EQ(l.b.wave_boundary_layer_thickness, r.wave_boundary_layer_thickness);
    EXPECT_EQ(l.b.apparent_roughness, r.apparent_roughness);
    EXPECT_EQ(l.out.roughness_length, l.b.bed_roughness / 30.0);
    // The added bedload roughness raises the friction, so the transport value has to exceed the
    // skin value from the grains alone.
    EXPECT_GT(l.b.transport_shear_velocity, l.out.skin_shear_velocity);
    EXPECT_GT(l.b.breakoff_shear_velocity, 0.0);
    EXPECT_EQ(l.b.crest_shear_velocity, l.b.transport_shear_velocity * l.b.crest_amplification);
}

TEST(BoundaryLayer, CombinedFlowEndsOnUndefinedInputs) {
    for (double z : {0.0, -1.0, NaN}) {
        for (double d : {SAND, MUD}) {
            Layer l(0.3, z, 0.5, 10.0, d);
            l.run();
            // The bound is on the pass count returned for the whole call. Both grain sizes are run
            // because sand goes through the ripple steps and mud does not.
            EXPECT_LT(l.state.iteration_passes, 300) << z << " " << d;
        }
    }
    Layer nan_speed(NaN, 1.0, 0.5, 10.0, SAND);
    nan_speed.run();
    EXPECT_LT(nan_speed.state.iteration_passes, 300);
}
