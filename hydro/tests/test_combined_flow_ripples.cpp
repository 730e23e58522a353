#include <gtest/gtest.h>

#include <cmath>

#include "ground/constants.hpp"
#include "hydro/combined_flow_ripples.hpp"

using namespace velmoran;

namespace {

// D = 0.2 mm, rho = 1025, rho_s = 2650, nu = 1e-6, u*cr = 0.0135, u*up = 0.05.
CombinedFlowRippleInputs fine_sand(double ucw, double uc = 0.03, double uw = 0.02) {
    return {1.0e-6, 0.0, 0.0, uc, uw, ucw, 0.0135, 0.05, 0.0002, 1025.0, 2650.0, 0.0};
}

CombinedFlowRippleResults predict(const CombinedFlowRippleInputs& in) {
    return predict_combined_flow_ripples(in);
}

}  // namespace

TEST(CombinedFlowRipples, BreakOffShearVelocityFollowsGrantAndMadsen) {
    // S* = D*sqrt((s-1)*g*D)/(4*nu) = 2.79, theta_cr = 0.0586,
    // u*bf = sqrt(1.8*theta_cr*S*^0.6*(s-1)*g*D).
    EXPECT_NEAR(predict(fine_sand(0.02)).breakoff_shear_velocity, 0.0246, 5e-5);
}

TEST(CombinedFlowRipples, RegimesInTheirTestOrder) {
    struct Row {
        const char* regime;
        CombinedFlowRippleInputs in;
        double eta, lambda, f, hb, kb;  // NAN: not checked
    };
    CombinedFlowRippleInputs given = fine_sand(0.012);
    given.given_ripple_height = 0.01;
    given.given_ripple_length = 0.1;
    CombinedFlowRippleInputs coarse = fine_sand(0.03);
    coarse.grain_diameter = 0.0006;
    coarse.given_ripple_height = 0.02;
    coarse.given_ripple_length = 0.2;
    coarse.base_roughness = 0.001;
    CombinedFlowRippleInputs plane = fine_sand(0.06);
    plane.base_roughness = 0.002;
    const Row rows[] = {
        {"no transport", fine_sand(0.012), 0.0, 0.0, 1.0, 0.0, 0.0},
        // The given ripple's crest factor 1/(1 - 0.314) lifts u*cw*F above u*cr.
        {"weak transport", given, 0.00767, 0.0697, 1.53, 0.0, 0.0234},
        {"equilibrium, current", fine_sand(0.02, 0.03, 0.02), 0.00784, 0.0653, NAN, NAN, NAN},
        {"equilibrium, waves", fine_sand(0.02, 0.01, 0.03), 0.0113, 0.0754, NAN, NAN, NAN},
        {"upper plane bed", plane, 0.0, 0.0, 1.0, 0.00062, 0.002},
        {"coarse", coarse, 0.02, 0.2, NAN, NAN, RIPPLE_ROUGHNESS * 0.02 * 0.1 + 0.001},
    };
    for (const Row& r : rows) {
        const CombinedFlowRippleResults out = predict(r.in);
        auto check = [&](double got, double want, const char* what) {
            if (!std::isnan(want)) {
                EXPECT_NEAR(got, want, want == 0.0 ? 0.0 : 0.005 * want) << r.regime << " " << what;
            }
        };
        check(out.ripple_height, r.eta, "eta");
        check(out.ripple_length, r.lambda, "lambda");
        check(out.crest_amplification, r.f, "F");
        check(out.bedload_layer_height, r.hb, "h_b");
        check(out.total_roughness, r.kb, "kb_total");
        EXPECT_EQ(out.crest_shear_velocity, r.in.combined_shear_velocity * out.crest_amplification);
    }
    // Break-off ripples: lambda = 530*D, steepness (1 - u*cw/u*up)*0.15/(1 - u*bf/u*up).
    const CombinedFlowRippleResults b = predict(fine_sand(0.03));
    EXPECT_DOUBLE_EQ(b.ripple_length, 0.106);
    EXPECT_NEAR(b.ripple_height / b.ripple_length, 0.118, 5e-4);
    EXPECT_NEAR(b.total_roughness, 27.7 * b.ripple_height * b.ripple_height / b.ripple_length, 1e-6);
}

TEST(CombinedFlowRipples, EachRegimeStartsAtItsThresholdInclusive) {
    const double ucr = 0.0135, uup = 0.05;
    const double ubf = predict(fine_sand(0.02)).breakoff_shear_velocity;
    // At u*cr: equilibrium (inclusive), just below: no transport.
    EXPECT_NEAR(predict(fine_sand(ucr)).ripple_height, 0.0002 * (22.15 + 6.38), 1e-9);
    EXPECT_EQ(predict(fine_sand(std::nextafter(ucr, 0.0))).ripple_height, 0.0);
    // At u*bf: break-off (length 530*D), just below: equilibrium.
    EXPECT_DOUBLE_EQ(predict(fine_sand(ubf)).ripple_length, 530.0 * 0.0002);
    EXPECT_NE(predict(fine_sand(std::nextafter(ubf, 0.0))).ripple_length, 530.0 * 0.0002);
    // At u*up: plane bed; just below: a vanishing break-off ripple.
    EXPECT_EQ(predict(fine_sand(uup)).ripple_length, 0.0);
    EXPECT_DOUBLE_EQ(predict(fine_sand(std::nextafter(uup, 0.0))).ripple_length, 0.106);
    // u*w/u*c exactly 1.25 is wave dominated.
    const CombinedFlowRippleResults waves = predict(fine_sand(0.02, 0.02, 0.025));
    EXPECT_NEAR(waves.ripple_height / waves.ripple_length, 0.15, 1e-7);
}

TEST(CombinedFlowRipples, CrestFactorOfTheGivenRippleAgainstTheUpperPlaneBed) {
    // The given ripple's crest factor decides whether grains move; from
    // u*cw = u*up on it counts as 1. The factor of the final ripple has no
    // such test: a given ripple returned unchanged keeps its amplification
    // even in a flow above u*up.
    const double given_factor = 1.0 / (1.0 - 3.140000104904175 * 0.1);
    struct Row {
        const char* what;
        double d, ucw, ucr, uup;
    };
    // Fine sand with the thresholds out of order: u*cw = u*up < u*cr, so
    // without the amplification there is no transport (the amplified
    // 0.0729 would exceed u*cr and plane the bed). Coarse sand above u*up.
    const Row rows[] = {
        {"fine, u*cw = u*up", 0.0002, 0.05, 0.06, 0.05},
        {"coarse, u*cw > u*up", 0.0006, 0.06, 0.0135, 0.05},
    };
    for (const Row& r : rows) {
        CombinedFlowRippleInputs in = fine_sand(r.ucw);
        in.grain_diameter = r.d;
        in.critical_shear_velocity = r.ucr;
        in.upper_plane_bed_shear_velocity = r.uup;
        in.given_ripple_height = 0.01;
        in.given_ripple_length = 0.1;
        const CombinedFlowRippleResults out = predict(in);
        EXPECT_EQ(out.ripple_height, 0.01) << r.what;
        EXPECT_EQ(out.ripple_length, 0.1) << r.what;
        EXPECT_DOUBLE_EQ(out.crest_amplification, given_factor) << r.what;
        EXPECT_EQ(out.crest_shear_velocity, r.ucw * out.crest_amplification) << r.what;
        EXPECT_DOUBLE_EQ(out.total_roughness, RIPPLE_ROUGHNESS * 0.01 * 0.1) << r.what;
    }
}

TEST(CombinedFlowRipples, CoarseLimitIsTheSinglePrecisionValue) {
    // D >= 0.0005 (s) = 0.0005000000237487257 keeps the given ripple; the
    // double 0.0005 is just below it and gets a predicted one.
    CombinedFlowRippleInputs in = fine_sand(0.03);
    in.grain_diameter = 0.0005000000237487257;
    EXPECT_EQ(predict(in).ripple_length, 0.0);
    in.grain_diameter = 0.0005;
    EXPECT_GT(predict(in).ripple_length, 0.0);
}

TEST(CombinedFlowRipples, BedloadLayerIsCappedAtTenGrains) {
    const CombinedFlowRippleResults out = predict(fine_sand(0.5));
    EXPECT_DOUBLE_EQ(out.bedload_layer_height, 10.0 * 0.0002);
}

TEST(CombinedFlowRipples, GivenRippleWithoutLengthIsAFlatBed) {
    // A height with a zero or negative length has no steepness: flat bed for
    // the crest factor and the roughness, the given values pass through.
    for (double length : {0.0, -0.1}) {
        CombinedFlowRippleInputs in = fine_sand(0.012);
        in.given_ripple_height = 0.01;
        in.given_ripple_length = length;
        const CombinedFlowRippleResults out = predict(in);
        EXPECT_EQ(out.ripple_height, 0.01);
        EXPECT_EQ(out.ripple_length, length);
        EXPECT_EQ(out.crest_amplification, 1.0);
        EXPECT_EQ(out.total_roughness, 0.0);
        // Strong flow is not mistaken for no transport.
        in.combined_shear_velocity = 0.03;
        EXPECT_DOUBLE_EQ(predict(in).ripple_length, 0.106);
    }
}

TEST(CombinedFlowRipples, UndefinedThresholdsLeaveNoRipple) {
    CombinedFlowRippleInputs in = fine_sand(0.03);
    in.critical_shear_velocity = NAN;
    in.upper_plane_bed_shear_velocity = NAN;
    const CombinedFlowRippleResults out = predict(in);
    EXPECT_TRUE(std::isnan(out.ripple_height));
    EXPECT_TRUE(std::isnan(out.total_roughness));
}
