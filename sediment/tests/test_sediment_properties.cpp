#include <gtest/gtest.h>

#include <cmath>

#include "ground/constants.hpp"
#include "sediment/sediment_properties.hpp"

using namespace velmoran;

namespace {

SedimentProperties grain(double diameter, double nu = 1.05e-6, double rho_s = 2650.0,
                         double rho = 1025.0) {
    return compute_sediment_properties(nu, diameter, rho_s, rho);
}

// theta_cr recovered from u*cr = sqrt(theta_cr*R*g*D).
double shields(const SedimentProperties& s, double diameter, double rho_s = 2650.0,
               double rho = 1025.0) {
    const double w = GRAVITY * (rho_s - rho) * diameter / rho;
    return s.critical_shear_velocity * s.critical_shear_velocity / w;
}

// Finds inputs (a, b) with f(a, b) == target exactly: for successive doubles
// a from a0, scans the doubles around b0(a), the estimated crossing.
template <class F, class B0>
bool hit_exactly(F f, B0 b0, double& a, double& b, double target) {
    for (int i = 0; i < 4000; ++i, a = std::nextafter(a, 1e300)) {
        b = b0(a);
        for (int k = 0; k < 64; ++k) b = std::nextafter(b, 0.0);
        for (int k = 0; k < 128; ++k, b = std::nextafter(b, 1e300))
            if (f(a, b) == target) return true;
    }
    return false;
}

}  // namespace

// nu = 1.05e-6 m^2/s, rho = 1025, rho_s = 2650 kg/m^3.
TEST(SedimentProperties, SettlingVelocityAndThresholdsOfFourGrains) {
    struct Row {
        double d, dstar, ws, theta, ucr, ucs, uup;  // 0: not checked
    };
    const Row rows[] = {
        {0.0002, 4.83, 0.0245, 0.0502, 0.0125, 0.0203, 0.0495},
        {0.0005, 12.1, 0.0711, 0.0357, 0.0167, 0.0285, 0.0651},
        {0.002, 0, 0, 0.0338, 0.0324, 0, 0},
        {0.00006, 1.45, 0, 0, 0.00901, 0.00901, 0},
    };
    for (const Row& r : rows) {
        const SedimentProperties s = grain(r.d);
        auto near = [&](double got, double want, const char* what) {
            if (want != 0) {
                EXPECT_NEAR(got / want, 1.0, 0.005) << what << " D=" << r.d;
            }
        };
        near(s.dimensionless_grain_size, r.dstar, "D*");
        near(s.settling_velocity, r.ws, "w_s");
        near(shields(s, r.d), r.theta, "theta_cr");
        near(s.critical_shear_velocity, r.ucr, "u*cr");
        near(s.suspension_shear_velocity, r.ucs, "u*cs");
        near(s.upper_plane_bed_shear_velocity, r.uup, "u*up");
        EXPECT_GE(s.suspension_shear_velocity, s.critical_shear_velocity);
    }
    // 0.2 mm: the van Rijn ratio 4/D*.
    const SedimentProperties s = grain(0.0002);
    EXPECT_DOUBLE_EQ(s.suspension_shear_velocity, 4.0 / s.dimensionless_grain_size * s.settling_velocity);
    // 0.06 mm: 4*w_s/D* is below the threshold of motion.
    const SedimentProperties silt = grain(0.00006);
    EXPECT_LT(4.0 / silt.dimensionless_grain_size * silt.settling_velocity, silt.critical_shear_velocity);
    EXPECT_EQ(silt.suspension_shear_velocity, silt.critical_shear_velocity);
}

TEST(SedimentProperties, SettlingUsesTheSingleRoundedSquareOfC) {
    // Fine grains: sqrt(1.049*D*^3 + c^2) - c cancels, so the 3e-6 between the
    // single-rounded c^2 and the double square shows in the result.
    for (double d : {0.00006, 0.0002}) {
        const SedimentProperties s = grain(d);
        const double nu = 1.05e-6, c = 10.359999656677246;
        const double dstar3 = std::pow(s.dimensionless_grain_size, 3.0);
        const double single = (std::sqrt(1.0490000247955322 * dstar3 + 107.32958984375) - c) * nu / d;
        const double dbl = (std::sqrt(1.0490000247955322 * dstar3 + c * c) - c) * nu / d;
        EXPECT_EQ(s.settling_velocity, single) << d;
        EXPECT_NE(s.settling_velocity, dbl) << d;
    }
}

TEST(SedimentProperties, ThresholdCurveBranchBoundaries) {
    // Particle parameter Xi = sqrt(Delta*g*D^3/(rho*nu^2)) placed exactly on
    // its bounds. Exactly 100 takes the quadratic branch (0.0299, not the
    // middle branch's 0.0288); exactly 3000 the constant 0.045 (the middle
    // branch would give 0.0452).
    const double g = GRAVITY, rho_s = 2650, rho = 1025;
    auto xi = [&](double d, double nu) {
        return std::sqrt((rho_s - rho) * g * std::pow(d, 3.0) / (rho * (nu * nu)));
    };
    struct Row {
        double xi, below, on, above;  // theta_cr just below, at and just above Xi
    };
    for (const Row& r : {Row{100.0, 0.0299, 0.0299, 0.0288}, Row{3000.0, 0.0452, 0.045, 0.045}}) {
        double d = 0.001, nu = 0.0;
        auto nu0 = [&](double d) { return std::sqrt((rho_s - rho) * g * std::pow(d, 3.0) / rho) / r.xi; };
        ASSERT_TRUE(hit_exactly(xi, nu0, d, nu, r.xi)) << r.xi;
        double nu_above = nu, nu_below = nu;
        while (!(xi(d, nu_above) > r.xi)) nu_above = std::nextafter(nu_above, 0.0);
        while (!(xi(d, nu_below) < r.xi)) nu_below = std::nextafter(nu_below, 1.0);
        EXPECT_NEAR(shields(grain(d, nu_below), d), r.below, 5e-5) << r.xi;
        EXPECT_NEAR(shields(grain(d, nu), d), r.on, 5e-5) << r.xi;
        EXPECT_NEAR(shields(grain(d, nu_above), d), r.above, 5e-5) << r.xi;
    }
    EXPECT_NEAR(shields(grain(0.01), 0.01), 0.04500000178813934, 1e-15);
}

TEST(SedimentProperties, SuspensionRatioAtDstarTen) {
    // 4/D* up to D* = 10 inclusive (0.4 in double there), the single-precision
    // 0.4 above. (At D* = 1 both candidates lie below u*cr for any grain.)
    auto dstar = [](double nu, double d) { return grain(d, nu).dimensionless_grain_size; };
    auto d0 = [&](double nu) { return 0.0004 * 10.0 / dstar(nu, 0.0004); };
    double nu = 1.05e-6, d = 0.0;
    ASSERT_TRUE(hit_exactly(dstar, d0, nu, d, 10.0));
    auto ratio = [&](double d) {
        const SedimentProperties s = grain(d, nu);
        return s.suspension_shear_velocity / s.settling_velocity;
    };
    EXPECT_EQ(ratio(d), 0.4);
    double above = d;
    while (!(dstar(nu, above) > 10.0)) above = std::nextafter(above, 1.0);
    EXPECT_EQ(ratio(above), 0.4000000059604645);  // 0.4 in single precision
}

TEST(SedimentProperties, DegenerateGrainsGiveInfinityOrNaN) {
    const SedimentProperties zero = grain(0.0);
    EXPECT_FALSE(std::isfinite(zero.settling_velocity));
    const SedimentProperties light = grain(0.0002, 1.05e-6, 1000.0, 1025.0);
    EXPECT_TRUE(std::isnan(light.critical_shear_velocity));
    EXPECT_TRUE(std::isnan(light.upper_plane_bed_shear_velocity));
    const SedimentProperties undefined = grain(NAN);
    EXPECT_TRUE(std::isnan(undefined.settling_velocity));
    EXPECT_TRUE(std::isnan(undefined.critical_shear_velocity));
}
