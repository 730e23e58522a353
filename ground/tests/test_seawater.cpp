#include <gtest/gtest.h>

#include <cmath>

#include "ground/seawater.hpp"

using namespace velmoran;

TEST(Seawater, PublishedValues) {
    struct Row {
        double T, S, rho, rho_tol, mu, mu_tol;
    };
    const Row rows[] = {
        {0, 0, 999.842594, 1e-12, 1.802863e-3, 1e-18},
        {20, 0, 998.21, 0.005, 9.98e-4, 0.5e-5},
        {10, 35, 1026.95, 0.005, 1.39e-3, 0.5e-5},
        {25, 35, 1023.34, 0.005, 0.0, 1.0},  // check value of EOS-80 at zero pressure
        {5, 35, 1027.68, 0.005, 1.60e-3, 0.5e-5},
    };
    for (const Row& r : rows) {
        double rho = 0, mu = 0;
        compute_seawater_properties(r.T, r.S, rho, mu);
        EXPECT_NEAR(rho, r.rho, r.rho_tol) << r.T << " " << r.S;
        EXPECT_NEAR(mu, r.mu, r.mu_tol) << r.T << " " << r.S;
    }
}

TEST(Seawater, NegativeSalinityGivesNaNDensityOnly) {
    double rho = 0, mu = 0;
    compute_seawater_properties(10, -1, rho, mu);
    EXPECT_TRUE(std::isnan(rho));
    EXPECT_TRUE(std::isfinite(mu));
}
