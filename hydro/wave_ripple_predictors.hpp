// Published predictors of the length and height of wave ripples, from the
// near-bed orbital velocity u and excursion A and the grain, with
// psi = u^2 / ((s - 1) g D), d0 = 2 A, Delta = A / D:
//   Nielsen (1981), laboratory (his eqs. 4 and 5, regular waves):
//     lambda / A = 2.2 - 0.345 psi^0.34; eta / A = 0.275 - 0.022 psi^0.5,
//     psi < 156 (flat above);
//   Nielsen (1981), field (his eqs. 6 and 7):
//     lambda / A = exp((693 - 0.37 ln^8 psi) / (1000 + 0.75 ln^7 psi));
//     eta / A = 21 psi^-1.85, psi > 10;
//   Wiberg and Harris (1994): orbital lambda = 0.62 d0, anorbital
//     lambda = 535 D, suborbital ln lambda linear in ln(d0 / eta_ano)
//     between d0 / eta_ano = 20 and 100; height from
//     eta / lambda = exp(-0.095 y^2 + 0.442 y - 2.28), y = ln(d0 / eta),
//     solved for y without iteration (Malarkey and Davies 2003);
//   Soulsby and Whitehouse (2005), as in Soulsby, Whitehouse and Marten
//     (2012, eqs. 12 and 13): lambda / A = [1 + 1.87e-3 Delta (1 -
//     exp(-(2.0e-4 Delta)^1.5))]^-1; eta / lambda = 0.15 [1 -
//     exp(-(5000 / Delta)^3.5)];
//   Traykovski et al. (1999): lambda = 0.75 d0; Miller and Komar (1980):
//     lambda = 0.65 d0 (length only: the branch of the model that uses them
//     gives the height of its own length-to-height rule).
// A predictor that gives no positive height or length gives a flat bed
// (both 0).
#pragma once

#include "ground/case_layout.hpp"

namespace velmoran {

struct WaveRipple {
    double height;        // eta (m); for a length-only predictor not set (0)
    double length;        // lambda (m)
    bool length_only;     // the predictor gives a length alone
    bool outside_range;   // applied outside the range its authors state
};

// Where each predictor holds, as its authors state it (and the flag's bit
// quality_ripple_predictor_outside_range says):
//   nielsen_laboratory  psi < 156: the height formula's stated limit, above
//                       which the laboratory ripples are washed out
//                       (Nielsen 1981);
//   nielsen_field       psi > 10, the stated domain of the field height
//                       formula (Nielsen 1981);
//   wiberg_harris       a height exists: the height equation has a real
//                       root only for d0 / lambda <= exp(1.442^2 / 0.38 -
//                       2.28), about 24.3 (Malarkey and Davies 2003);
//   soulsby_whitehouse  no bound but the threshold of motion and the
//                       wash-out, which the model's own regimes decide;
//   traykovski,         orbital ripples, whose length scales with d0:
//   miller_komar        d0 / eta_ano < 20 by the classification of Wiberg
//                       and Harris (1994).
WaveRipple predict_wave_ripple(RipplePredictor predictor,
                               double orbital_velocity,   // u (m/s)
                               double orbital_excursion,  // A (m)
                               double grain_diameter,     // D (m)
                               double relative_density);  // s = rho_s / rho (-)

// The predictor of a case input (a code checked by the input check).
inline RipplePredictor ripple_predictor_of(double code) {
    return static_cast<RipplePredictor>(static_cast<int>(code));
}

// The reference the description names for each predictor.
inline constexpr const char* RIPPLE_PREDICTOR_SOURCES[] = {
    "Boyd et al (1988)",           "Nielsen (1981) lab.", "Nielsen (1981) field",
    "Wiberg and Harris (1994)",    "Soulsby et al (2012)", "Traykovski et al (1999)",
    "Miller and Komar (1980)"};
static_assert(std::size(RIPPLE_PREDICTOR_SOURCES) == RIPPLE_PREDICTOR_COUNT);

}  // namespace velmoran
