/* The same names forwarded to the C library's functions: linked in place of
 * the portable ones only to measure what they cost (bench/, and a build with
 * VELMORAN_PORTABLE_MATH=OFF); its numbers depend on the C library and on
 * the processor's features that it selects at run time. */
#include <math.h>

#define FORWARD1(name) double velmoran_math_##name(double x) { return name(x); }
FORWARD1(exp)
FORWARD1(log)
FORWARD1(log10)
FORWARD1(sin)
FORWARD1(cos)
FORWARD1(tan)
FORWARD1(acos)
FORWARD1(sinh)
FORWARD1(tanh)
double velmoran_math_pow(double x, double y) { return pow(x, y); }
double velmoran_math_atan2(double y, double x) { return atan2(y, x); }
