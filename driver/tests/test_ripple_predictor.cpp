#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "driver/case_driver.hpp"
#include "ground/quality_flags.hpp"
#include "hydro/wave_ripple_predictors.hpp"

using namespace velmoran;

namespace {

struct CaseRun {
    CaseOutputs out{};
    DescriptionText text{};
    std::string lines() const {
        std::string s;
        for (const auto& line : text.lines) s += std::string(line, TEXT_WIDTH) + "\n";
        return s;
    }
};

// Waves alone over 0.2 mm sand at 10 m: 1.5 m waves of 8 s form active
// wave ripples (u*cr <= u*w < u*up).
CaseInputs waves_over_fine_sand(double predictor, double wave_height = 1.5, double grain = 2e-4) {
    const double IN1[IN1_SIZE] = {1, 10, 0, 1, 0, wave_height, 8, 0, grain, 0, 0, 0, 2650, 35, 10};
    CaseInputs in = decode_case_inputs(IN1);
    in.ripple_predictor = predictor;
    return in;
}

CaseRun run(const CaseInputs& in) {
    CaseRun r;
    double conc[CLASS_COUNT] = {}, bed[BED_SIZE] = {}, in2[IN2_SIZE] = {};
    run_case(in, conc, bed, in2, r.out, &r.text);
    return r;
}

}  // namespace

// Every predictor gives its own ripple through the boundary layer, with the
// friction that follows from it, and its name in the description.
TEST(RipplePredictor, EachPredictorShapesTheRippleAndNamesItself) {
    const CaseRun own = run(waves_over_fine_sand(0));
    ASSERT_GT(own.out.OUT1[out1::ripple_length], 0.0);
    EXPECT_NE(own.lines().find("wave ripple length from Boyd et al (1988) ="), std::string::npos);
    for (int p = 1; p < RIPPLE_PREDICTOR_COUNT; ++p) {
        const CaseInputs in = waves_over_fine_sand(p);
        const CaseRun r = run(in);
        const double u = r.out.OUT1[out1::orbital_velocity], A = r.out.OUT2[out2::orbital_excursion];
        const WaveRipple w = predict_wave_ripple(static_cast<RipplePredictor>(p), u, A, in.grain_diameter,
                                                 in.sediment_density / r.out.OUT2[out2::water_density]);
        EXPECT_EQ(r.out.OUT1[out1::ripple_length], w.length) << RIPPLE_PREDICTOR_NAMES[p];
        EXPECT_NE(r.out.OUT1[out1::ripple_length], own.out.OUT1[out1::ripple_length]);
        EXPECT_NE(r.out.OUT1[out1::friction_factor], own.out.OUT1[out1::friction_factor]);
        EXPECT_EQ((r.out.quality_flag & quality_ripple_predictor_outside_range) != 0, w.outside_range)
            << RIPPLE_PREDICTOR_NAMES[p];
        const std::string source = RIPPLE_PREDICTOR_SOURCES[p];
        EXPECT_NE(r.lines().find("wave ripple length from " + source + " ="), std::string::npos) << r.lines();
        // A length alone takes the model's own height of it (Allen 1970).
        EXPECT_NE(r.lines().find("wave ripple height from " +
                                 (w.length_only ? std::string("Allen (1970)") : source) + " ="),
                  std::string::npos)
            << r.lines();
    }
}

// The model's regimes stay: below the threshold a given ripple is returned,
// on coarse sand too, whatever the predictor.
TEST(RipplePredictor, RegimesAndGivenRipplesStay) {
    for (const CaseInputs& base : {waves_over_fine_sand(3, 0.1), waves_over_fine_sand(3, 1.5, 6e-4)}) {
        CaseInputs in = base;
        in.ripple_height = 0.01;
        in.ripple_length = 0.1;
        const CaseRun r = run(in);
        EXPECT_EQ(r.out.OUT1[out1::ripple_height], 0.01);
        EXPECT_EQ(r.out.OUT1[out1::ripple_length], 0.1);
        EXPECT_EQ(r.out.quality_flag & quality_ripple_predictor_outside_range, 0);
    }
}

// A code that is no predictor is impossible, a NaN missing: the flow and
// what follows from it are NaN.
TEST(RipplePredictor, CodesThatAreNoPredictor) {
    struct Row {
        double code;
        std::int32_t flag;
    };
    for (const Row row : {Row{7, quality_input_impossible}, Row{2.5, quality_input_impossible},
                          Row{-1, quality_input_impossible}, Row{NAN, quality_input_missing}}) {
        const CaseRun r = run(waves_over_fine_sand(row.code));
        EXPECT_EQ(r.out.quality_flag, row.flag) << row.code;
        EXPECT_TRUE(std::isnan(r.out.OUT1[out1::ripple_length])) << row.code;
        EXPECT_FALSE(std::isnan(r.out.OUT1[out1::orbital_velocity])) << row.code;
    }
}

// Under waves and a weak current along them (wave-dominated equilibrium
// ripples) the predictor gives the ripple and the description names it on a
// line of its own; the model's own adds no line.
TEST(RipplePredictor, CombinedFlowDescriptionNamesThePredictor) {
    const double IN1[IN1_SIZE] = {1, 10, 0.03, 1, 0, 0.42, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10};
    CaseInputs in = decode_case_inputs(IN1);
    const CaseRun own = run(in);
    in.ripple_predictor = static_cast<double>(RipplePredictor::wiberg_harris);
    const CaseRun wh = run(in);
    EXPECT_EQ(wh.out.bedform_code, own.out.bedform_code);
    EXPECT_NE(wh.out.OUT1[out1::ripple_length], own.out.OUT1[out1::ripple_length]);
    EXPECT_EQ(own.lines().find("wave ripple geometry from"), std::string::npos);
    EXPECT_NE(wh.lines().find("wave ripple geometry from Wiberg and Harris (1994)"), std::string::npos)
        << wh.lines();
}
