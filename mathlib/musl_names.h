/* Included before each of musl's maths sources (-include): the C library's
 * own headers first, then the functions and their internal helpers renamed
 * to names of this library's own, so that the compiled functions never meet
 * the C library's in a process (an Octave MEX module, a Python extension, a
 * program that links the static library), and the compiler sees no name it
 * knows as a builtin to fold or to rewrite. */
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <features.h>

#ifndef hidden
#define hidden __attribute__((__visibility__("hidden")))
#endif

#define exp velmoran_math_exp
#define log velmoran_math_log
#define log10 velmoran_math_log10
#define pow velmoran_math_pow
#define sin velmoran_math_sin
#define cos velmoran_math_cos
#define tan velmoran_math_tan
#define atan velmoran_math_atan
#define atan2 velmoran_math_atan2
#define acos velmoran_math_acos
#define sinh velmoran_math_sinh
#define tanh velmoran_math_tanh
#define expm1 velmoran_math_expm1
#define __sin velmoran_math_ksin
#define __cos velmoran_math_kcos
#define __tan velmoran_math_ktan
/* Declared by libm.h with other types than the C library gives them. */
#define __sinl velmoran_math_ksinl
#define __cosl velmoran_math_kcosl
#define __tanl velmoran_math_ktanl
#define __rem_pio2 velmoran_math_rem_pio2
#define __rem_pio2_large velmoran_math_rem_pio2_large
#define __expo2 velmoran_math_expo2
#define __exp_data velmoran_math_exp_data
#define __log_data velmoran_math_log_data
#define __pow_log_data velmoran_math_pow_log_data
#define __math_oflow velmoran_math_oflow
#define __math_uflow velmoran_math_uflow
#define __math_xflow velmoran_math_xflow
#define __math_divzero velmoran_math_divzero
#define __math_invalid velmoran_math_invalid

/* The renamed functions that the sources call one from another (atan from
 * atan2, exp from __expo2, expm1 from sinh and tanh), declared under their
 * new names: C would take an undeclared call for one returning int. */
double exp(double);
double log(double);
double log10(double);
double pow(double, double);
double sin(double);
double cos(double);
double tan(double);
double atan(double);
double atan2(double, double);
double acos(double);
double sinh(double);
double tanh(double);
double expm1(double);
