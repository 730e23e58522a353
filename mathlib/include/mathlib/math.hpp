#pragma once

// The transcendental functions of the model, one implementation for every
// build: musl's (the Debian package's sources compiled with this project's
// flags, mathlib/CMakeLists.txt), so that a result does not depend on the
// C library, on the processor's features that a C library chooses by at run
// time, nor on the target (x86-64, WebAssembly). Exact IEEE operations
// (sqrt, fabs, floor, trunc, fmod, frexp, ldexp) are the same everywhere
// and stay std::'s.
//
// Accuracy, as the sources state it: exp 0.511 ulp and log 0.52 ulp at
// worst without fma, pow 0.54 ulp (Arm's table-driven routines); log10, sin,
// cos, tan, atan2, acos, sinh, tanh are fdlibm's, within 1 ulp (tanh up to
// 2 ulp for |x| in [0.1, 0.2554]).
//
// The functions have no side effect the model reads (no errno), so they are
// declared const: a repeated call with the same argument may be shared.

namespace velmoran {

extern "C" {
#define VELMORAN_MATH_FN noexcept __attribute__((const))
double velmoran_math_exp(double x) VELMORAN_MATH_FN;
double velmoran_math_log(double x) VELMORAN_MATH_FN;
double velmoran_math_log10(double x) VELMORAN_MATH_FN;
double velmoran_math_pow(double x, double y) VELMORAN_MATH_FN;
double velmoran_math_sin(double x) VELMORAN_MATH_FN;
double velmoran_math_cos(double x) VELMORAN_MATH_FN;
double velmoran_math_tan(double x) VELMORAN_MATH_FN;
double velmoran_math_atan2(double y, double x) VELMORAN_MATH_FN;
double velmoran_math_acos(double x) VELMORAN_MATH_FN;
double velmoran_math_sinh(double x) VELMORAN_MATH_FN;
double velmoran_math_tanh(double x) VELMORAN_MATH_FN;
#undef VELMORAN_MATH_FN
}

inline double vm_exp(double x) noexcept { return velmoran_math_exp(x); }
inline double vm_log(double x) noexcept { return velmoran_math_log(x); }
inline double vm_log10(double x) noexcept { return velmoran_math_log10(x); }
// No overload for an integer exponent: a square is written as a product.
inline double vm_pow(double x, double y) noexcept { return velmoran_math_pow(x, y); }
double vm_pow(double x, int n) = delete;
inline double vm_sin(double x) noexcept { return velmoran_math_sin(x); }  // x (rad)
inline double vm_cos(double x) noexcept { return velmoran_math_cos(x); }  // x (rad)
inline double vm_tan(double x) noexcept { return velmoran_math_tan(x); }  // x (rad)
inline double vm_atan2(double y, double x) noexcept { return velmoran_math_atan2(y, x); }  // (rad)
inline double vm_acos(double x) noexcept { return velmoran_math_acos(x); }  // (rad)
inline double vm_sinh(double x) noexcept { return velmoran_math_sinh(x); }
inline double vm_tanh(double x) noexcept { return velmoran_math_tanh(x); }

}  // namespace velmoran
