#include <gtest/gtest.h>

#include <cmath>

#include "ground/constants.hpp"
#include "hydro/combined_flow_ripples.hpp"
#include "hydro/wave_ripple_predictors.hpp"

using namespace velmoran;

namespace {

constexpr double D = 2e-4, S = 2.65;

// The orbital velocity of a mobility number psi = u^2/((s - 1) g D).
double velocity_of(double psi) { return std::sqrt(psi * (S - 1.0) * GRAVITY * D); }

}  // namespace

// Values worked from the published equations by hand (not from the code):
// limits and points where the formulas reduce to round numbers.
TEST(WaveRipplePredictors, PublishedValues) {
    struct Row {
        const char* what;
        RipplePredictor p;
        double u, A;
        double length, height;  // m; NAN: not checked
        bool outside;
    };
    const double A = 0.5;
    const Row rows[] = {
        // Nielsen (1981) laboratory: psi -> 0 gives lambda = 2.2 A and
        // eta = 0.275 A; at psi = 100, 2.2 - 0.345*100^0.34 = 0.548726 and
        // 0.275 - 0.022*10 = 0.055.
        {"nielsen lab, psi small", RipplePredictor::nielsen_laboratory, velocity_of(1e-12), A,
         2.2 * A, 0.275 * A, false},
        {"nielsen lab, psi 100", RipplePredictor::nielsen_laboratory, velocity_of(100.0), A,
         0.548726 * A, 0.055 * A, false},
        // psi = 156 is beyond the height formula: flat, and outside.
        {"nielsen lab, psi 156", RipplePredictor::nielsen_laboratory, velocity_of(156.0 * (1 + 1e-12)),
         A, 0.0, 0.0, true},
        // Nielsen field at ln psi = 1: lambda/A = exp(692.63/1000.75) = 1.997929;
        // eta/A = 21 e^-1.85 = 3.30148 (psi <= 10: outside).
        {"nielsen field, psi e", RipplePredictor::nielsen_field, velocity_of(std::exp(1.0)), A,
         1.997929 * A, 3.30148 * A, true},
        // psi = 100: ln = 4.60517, lambda/A = exp((693 - 0.37*ln^8)/(1000 + 0.75*ln^7)) = 0.112530;
        // eta/A = 21*100^-1.85 = 0.0041901.
        {"nielsen field, psi 100", RipplePredictor::nielsen_field, velocity_of(100.0), A,
         0.112530 * A, 0.0041901 * A, false},
        // Wiberg and Harris: d0 = 1 cm on 0.2 mm sand is orbital (d0/eta_ano
        // < 20): lambda = 0.62 d0, and the height equation's root
        // eta/lambda = 0.170927 (d0/lambda = 1.6129).
        {"wiberg harris, orbital", RipplePredictor::wiberg_harris, 0.1, 0.005, 0.62 * 0.01,
         0.170927 * 0.62 * 0.01, false},
        // d0 = 2 m: d0/eta_ano > 100, anorbital lambda = 535 D = 0.107 m, but
        // d0/lambda = 18.7 still has a height: eta/lambda = 0.050058.
        {"wiberg harris, anorbital", RipplePredictor::wiberg_harris, 0.5, 1.0, 0.107, 0.050058 * 0.107,
         false},
        // d0 = 6 m: d0/lambda = 56 > 24.3, no height: flat and outside.
        {"wiberg harris, no height", RipplePredictor::wiberg_harris, 0.5, 3.0, 0.0, 0.0, true},
        // Soulsby and Whitehouse at Delta = 5000: lambda/A = 1/(1 + 9.35
        // (1 - e^-1)) = 0.144711, eta/lambda = 0.15 (1 - e^-1) = 0.094818.
        {"soulsby whitehouse, Delta 5000", RipplePredictor::soulsby_whitehouse, 0.3, 5000.0 * D,
         0.144711 * 5000.0 * D, 0.094818 * 0.144711 * 5000.0 * D, false},
        // Delta -> 0: lambda -> A, eta/lambda -> 0.15.
        {"soulsby whitehouse, Delta small", RipplePredictor::soulsby_whitehouse, 0.3, 1e-3 * D,
         1e-3 * D, 0.15e-3 * D, false},
        // Orbital scalings of d0 = 0.2 m (orbital: in range) and d0 = 2 m (not).
        {"traykovski, orbital", RipplePredictor::traykovski, 0.3, 0.01, 0.015, NAN, false},
        {"traykovski, anorbital", RipplePredictor::traykovski, 0.5, 1.0, 1.5, NAN, true},
        {"miller komar, orbital", RipplePredictor::miller_komar, 0.3, 0.01, 0.013, NAN, false},
    };
    for (const Row& r : rows) {
        const WaveRipple w = predict_wave_ripple(r.p, r.u, r.A, D, S);
        EXPECT_NEAR(w.length, r.length, 2e-5 * r.length) << r.what;
        if (!std::isnan(r.height)) EXPECT_NEAR(w.height, r.height, 2e-4 * r.height) << r.what;
        EXPECT_EQ(w.length_only, r.p == RipplePredictor::traykovski || r.p == RipplePredictor::miller_komar)
            << r.what;
        EXPECT_EQ(w.outside_range, r.outside) << r.what;
    }
}

// Under combined flow the predictor replaces only the wave-dominated
// equilibrium ripple; the other regimes keep the model's geometry, and a
// length alone takes the branch's steepness 0.15.
TEST(WaveRipplePredictors, CombinedFlowActsOnWaveDominatedEquilibriumOnly) {
    auto fine_sand = [](double ucw, double uc, double uw, RipplePredictor p) {
        CombinedFlowRippleInputs in{1.0e-6, 0.0, 0.0, uc, uw, ucw, 0.0135, 0.05, 0.0002, 1025.0, 2650.0, 0.0};
        in.ripple_predictor = p;
        in.orbital_velocity = 0.5;
        in.orbital_excursion = 0.4;  // d0 = 0.8 m
        return predict_combined_flow_ripples(in);
    };
    struct Row {
        const char* regime;
        double ucw, uc, uw;
        bool applies;
    };
    const Row rows[] = {
        {"equilibrium, waves", 0.02, 0.01, 0.03, true},
        {"equilibrium, current", 0.02, 0.03, 0.02, false},
        {"weak transport", 0.012, 0.01, 0.03, false},
        {"break-off", 0.03, 0.01, 0.03, false},
        {"upper plane bed", 0.06, 0.01, 0.03, false},
    };
    for (const Row& r : rows) {
        const CombinedFlowRippleResults own = fine_sand(r.ucw, r.uc, r.uw, RipplePredictor::model);
        const CombinedFlowRippleResults mk = fine_sand(r.ucw, r.uc, r.uw, RipplePredictor::miller_komar);
        EXPECT_EQ(mk.predictor_applied, r.applies) << r.regime;
        if (r.applies) {
            EXPECT_DOUBLE_EQ(mk.ripple_length, 0.65 * 0.8) << r.regime;
            EXPECT_DOUBLE_EQ(mk.ripple_height, single(0.15f) * 0.65 * 0.8) << r.regime;
            EXPECT_TRUE(mk.predictor_outside_range) << r.regime;  // d0 = 0.8 m on 0.2 mm: not orbital
            EXPECT_DOUBLE_EQ(mk.total_roughness, RIPPLE_ROUGHNESS * mk.ripple_height *
                                                     (mk.ripple_height / mk.ripple_length));
        } else {
            EXPECT_EQ(mk.ripple_length, own.ripple_length) << r.regime;
            EXPECT_EQ(mk.ripple_height, own.ripple_height) << r.regime;
            EXPECT_EQ(mk.total_roughness, own.total_roughness) << r.regime;
        }
    }
}
