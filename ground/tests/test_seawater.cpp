#include <gtest/gtest.h>

#include <cmath>

#include "ground/seawater.hpp"

using namespace velmoran;

TEST(Seawater, AgreesWithPublishedValues) {
    // Densities of the UNESCO (1981) one-atmosphere equation of state (1023.34
    // at 25 degC and 35 is its published check value) and the viscosities
    // as the model's documentation rounds them; NaN where none is given.
    struct Row {
        double T, S, rho, mu;
    };
    const Row rows[] = {
        {0, 0, 999.842594, 1.802863e-3},
        {20, 0, 998.21, 9.98e-4},
        {10, 35, 1026.95, 1.39e-3},
        {25, 35, 1023.34, NAN},
        {5, 35, 1027.68, 1.60e-3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.T << " degC, " << r.S);
        double rho = 0, mu = 0;
        compute_seawater_properties(r.T, r.S, rho, mu);
        EXPECT_NEAR(rho, r.rho, 0.005);
        if (!std::isnan(r.mu)) {
            EXPECT_NEAR(mu, r.mu, 0.5e-5);
        }
    }
}

TEST(Seawater, EvaluatesTheEquationOfStateAndTheViscosityPolynomial) {
    // The same two formulas with their published coefficients, evaluated in
    // 40-digit arithmetic: the double evaluation agrees to rounding.
    struct Row {
        double T, S, rho, mu;
    };
    const Row rows[] = {
        {0, 0, 999.842594, 0.001802863},
        {20, 0, 998.2063193824, 0.0009983582},
        {10, 35, 1026.9524116011751, 0.001385201477235},
        {25, 35, 1023.3430584772268, 0.000960581327235},
        {5, 35, 1027.6754652782759, 0.001603930127235},
        {13.5, 30.25, 1022.6196813119068, 0.0012494639427952875},
        {30, 40, 1025.4828887779392, 0.00087310550496},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.T << " degC, " << r.S);
        double rho = 0, mu = 0;
        compute_seawater_properties(r.T, r.S, rho, mu);
        EXPECT_NEAR(rho, r.rho, 1e-12 * r.rho);
        EXPECT_NEAR(mu, r.mu, 1e-12 * r.mu);
    }
}

TEST(Seawater, NegativeSalinityGivesNaNDensityOnly) {
    double rho = 0, mu = 0;
    compute_seawater_properties(10, -1, rho, mu);
    EXPECT_TRUE(std::isnan(rho));
    EXPECT_TRUE(std::isfinite(mu));
}
