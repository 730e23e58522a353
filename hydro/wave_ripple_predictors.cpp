#include "hydro/wave_ripple_predictors.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Nielsen (1981), all published in decimals (double constants).
constexpr double NIELSEN_LAB_LENGTH_A = 2.2, NIELSEN_LAB_LENGTH_B = 0.345, NIELSEN_LAB_LENGTH_E = 0.34;
constexpr double NIELSEN_LAB_HEIGHT_A = 0.275, NIELSEN_LAB_HEIGHT_B = 0.022;
constexpr double NIELSEN_LAB_MOBILITY_MAX = 156.0;  // eta = 0 at and above
constexpr double NIELSEN_FIELD_HEIGHT_A = 21.0, NIELSEN_FIELD_HEIGHT_E = -1.85;
constexpr double NIELSEN_FIELD_MOBILITY_MIN = 10.0;  // height formula for psi > 10

// Wiberg and Harris (1994).
constexpr double WH_ORBITAL = 0.62;       // lambda_orb = 0.62 d0
constexpr double WH_ANORBITAL = 535.0;    // lambda_ano = 535 D
constexpr double WH_ORBITAL_BELOW = 20.0, WH_ANORBITAL_ABOVE = 100.0;  // d0 / eta_ano
constexpr double WH_LOG_SPAN = -1.6094379124341003;  // ln(20 / 100), the double nearest ln 0.2
// eta / lambda = exp(-a y^2 + b y - c), y = ln(d0 / eta).
constexpr double WH_A = 0.095, WH_B = 0.442, WH_C = 2.28;

// Soulsby, Whitehouse and Marten (2012).
constexpr double SW_LENGTH_A = 1.87e-3, SW_LENGTH_B = 2.0e-4, SW_LENGTH_E = 1.5;
constexpr double SW_STEEPNESS = 0.15, SW_HEIGHT_DELTA = 5000.0, SW_HEIGHT_E = 3.5;

constexpr double TRAYKOVSKI = 0.75;    // lambda = 0.75 d0
constexpr double MILLER_KOMAR = 0.65;  // lambda = 0.65 d0

// Height of a ripple of length `length` under an orbital diameter d0 by the
// height equation of Wiberg and Harris (1994), solved for y = ln(d0 / eta):
// ln(d0 / lambda) - y = -a y^2 + b y - c, i.e. a y^2 - (1 + b) y + c +
// ln(d0 / lambda) = 0, whose smaller root is the ripple (Malarkey and Davies
// 2003), taken as 2 q / (p + sqrt(p^2 - 4 a q)) to avoid cancellation. No
// real root: no height (0), and `found` is false.
double wiberg_harris_height(double d0, double length, bool& found) {
    const double p = 1.0 + WH_B;
    const double q = WH_C + vm_log(d0 / length);
    const double disc = p * p - 4.0 * WH_A * q;
    found = disc >= 0.0;
    if (!found) return 0.0;
    const double y = 2.0 * q / (p + std::sqrt(disc));
    return d0 * vm_exp(-y);
}

struct Anorbital {
    double length;
    double height;
    bool found;
};
Anorbital wiberg_harris_anorbital(double d0, double d) {
    Anorbital a{WH_ANORBITAL * d, 0.0, false};
    a.height = wiberg_harris_height(d0, a.length, a.found);
    return a;
}

// d0 / eta_ano below 20: orbital by Wiberg and Harris (1994); without an
// anorbital height the excursion is far beyond it.
bool orbital(double d0, const Anorbital& a) { return a.found && d0 / a.height < WH_ORBITAL_BELOW; }

WaveRipple wiberg_harris(double d0, double d) {
    const Anorbital ano = wiberg_harris_anorbital(d0, d);
    const double orb = WH_ORBITAL * d0;
    double length;
    if (!ano.found) {
        length = ano.length;
    } else {
        const double r = d0 / ano.height;
        if (r < WH_ORBITAL_BELOW) {
            length = orb;
        } else if (r > WH_ANORBITAL_ABOVE) {
            length = ano.length;
        } else {
            // ln lambda = ln lambda_ano + t (ln lambda_orb - ln lambda_ano),
            // t = ln(r / 100) / ln(20 / 100): lambda = lambda_ano (lambda_orb
            // / lambda_ano)^t.
            const double t = vm_log(r / WH_ANORBITAL_ABOVE) / WH_LOG_SPAN;
            length = ano.length * vm_pow(orb / ano.length, t);
        }
    }
    bool found = false;
    const double height = wiberg_harris_height(d0, length, found);
    return WaveRipple{.height = height, .length = length, .length_only = false, .outside_range = !found};
}

}  // namespace

WaveRipple predict_wave_ripple(RipplePredictor predictor, double u, double A, double d, double s) {
    const double psi = (u * u) / ((s - 1.0) * GRAVITY * d);
    const double d0 = 2.0 * A;
    WaveRipple w{.height = 0.0, .length = 0.0, .length_only = false, .outside_range = false};
    switch (predictor) {
        case RipplePredictor::model:
            break;
        case RipplePredictor::nielsen_laboratory:
            w.length = A * (NIELSEN_LAB_LENGTH_A - NIELSEN_LAB_LENGTH_B * vm_pow(psi, NIELSEN_LAB_LENGTH_E));
            w.height = psi < NIELSEN_LAB_MOBILITY_MAX
                           ? A * (NIELSEN_LAB_HEIGHT_A - NIELSEN_LAB_HEIGHT_B * std::sqrt(psi))
                           : 0.0;
            w.outside_range = !(psi < NIELSEN_LAB_MOBILITY_MAX);
            break;
        case RipplePredictor::nielsen_field: {
            const double l = vm_log(psi);
            const double l7 = vm_pow(l, 7.0);
            w.length = A * vm_exp((693.0 - 0.37 * (l7 * l)) / (1000.0 + 0.75 * l7));
            w.height = A * (NIELSEN_FIELD_HEIGHT_A * vm_pow(psi, NIELSEN_FIELD_HEIGHT_E));
            w.outside_range = !(psi > NIELSEN_FIELD_MOBILITY_MIN);
            break;
        }
        case RipplePredictor::wiberg_harris:
            w = wiberg_harris(d0, d);
            break;
        case RipplePredictor::soulsby_whitehouse: {
            const double delta = A / d;
            w.length = A / (1.0 + SW_LENGTH_A * delta *
                                      (1.0 - vm_exp(-vm_pow(SW_LENGTH_B * delta, SW_LENGTH_E))));
            w.height = w.length *
                       (SW_STEEPNESS * (1.0 - vm_exp(-vm_pow(SW_HEIGHT_DELTA / delta, SW_HEIGHT_E))));
            break;
        }
        case RipplePredictor::traykovski:
        case RipplePredictor::miller_komar:
            w.length = (predictor == RipplePredictor::traykovski ? TRAYKOVSKI : MILLER_KOMAR) * d0;
            w.length_only = true;
            w.outside_range = !orbital(d0, wiberg_harris_anorbital(d0, d));
            break;
    }
    // No positive dimension: a flat bed.
    if (!(w.length > 0.0) || !(w.length_only || w.height > 0.0)) w.height = w.length = 0.0;
    return w;
}

}  // namespace velmoran
