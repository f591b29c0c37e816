// Microsoft's <math.h> defines the long double functions inline over the double ones
// (long double is double there) and declares a few that wine's header leaves out;
// libc++'s <cmath> names them all.
#ifndef VORREL_MSVC_RUNTIME_MATH_H
#define VORREL_MSVC_RUNTIME_MATH_H

#include_next <math.h>

#ifdef __cplusplus
extern "C" {
#endif

// These must be declared ahead of the wrappers, since erfcl and nexttowardl below call erfc and
// nexttoward.
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP float __cdecl nexttowardf(float, long double);
_ACRTIMP double __cdecl nexttoward(double, long double);

// The paste name##l forms the new name: VORREL_LONG_DOUBLE_1(acos) defines acosl(x), which returns
// acos((double)x). Being static, each source file gets its own copy, so several files can include
// this without clashing at link time.
#define VORREL_LONG_DOUBLE_1(name) \
    static __inline long double name##l(long double x) { return name((double)x); }
// Both arguments are narrowed, so powl(x, y) becomes pow((double)x, (double)y).
#define VORREL_LONG_DOUBLE_2(name) \
    static __inline long double name##l(long double x, long double y) { return name((double)x, (double)y); }

// Only functions that take and return nothing but floating values fit the two macros. Those with
// an int, long or pointer in their signature are written out by hand after the list.
VORREL_LONG_DOUBLE_1(acos) VORREL_LONG_DOUBLE_1(asin) VORREL_LONG_DOUBLE_1(atan)
VORREL_LONG_DOUBLE_1(acosh) VORREL_LONG_DOUBLE_1(asinh) VORREL_LONG_DOUBLE_1(atanh)
VORREL_LONG_DOUBLE_1(cos) VORREL_LONG_DOUBLE_1(sin) VORREL_LONG_DOUBLE_1(tan)
VORREL_LONG_DOUBLE_1(cosh) VORREL_LONG_DOUBLE_1(sinh) VORREL_LONG_DOUBLE_1(tanh)
VORREL_LONG_DOUBLE_1(exp) VORREL_LONG_DOUBLE_1(exp2) VORREL_LONG_DOUBLE_1(expm1)
VORREL_LONG_DOUBLE_1(log) VORREL_LONG_DOUBLE_1(log10) VORREL_LONG_DOUBLE_1(log1p)
VORREL_LONG_DOUBLE_1(log2) VORREL_LONG_DOUBLE_1(logb) VORREL_LONG_DOUBLE_1(cbrt)
VORREL_LONG_DOUBLE_1(sqrt) VORREL_LONG_DOUBLE_1(ceil) VORREL_LONG_DOUBLE_1(floor)
VORREL_LONG_DOUBLE_1(fabs) VORREL_LONG_DOUBLE_1(erf) VORREL_LONG_DOUBLE_1(erfc)
VORREL_LONG_DOUBLE_1(lgamma) VORREL_LONG_DOUBLE_1(tgamma) VORREL_LONG_DOUBLE_1(nearbyint)
VORREL_LONG_DOUBLE_2(atan2) VORREL_LONG_DOUBLE_2(fdim) VORREL_LONG_DOUBLE_2(fmax)
VORREL_LONG_DOUBLE_2(fmin) VORREL_LONG_DOUBLE_2(fmod) VORREL_LONG_DOUBLE_2(hypot)
VORREL_LONG_DOUBLE_2(nextafter) VORREL_LONG_DOUBLE_2(pow) VORREL_LONG_DOUBLE_2(remainder)
static __inline long double frexpl(long double x, int* e) { return frexp((double)x, e); }
static __inline long double ldexpl(long double x, int e) { return ldexp((double)x, e); }
// The pointer cast holds only because long double has the size and format of double here; with a
// wider type modf would fill just part of *i. For 3.25 the result is 0.25 and *i becomes 3.
static __inline long double modfl(long double x, long double* i) { return modf((double)x, (double*)i); }
static __inline long double remquol(long double x, long double y, int* q) { return remquo((double)x, (double)y, q); }
static __inline long double scalbnl(long double x, int e) { return scalbn((double)x, e); }
static __inline long double scalblnl(long double x, long e) { return scalbln((double)x, e); }
// y goes on uncast because nexttoward itself takes a long double there.
static __inline long double nexttowardl(long double x, long double y) { return nexttoward((double)x, y); }
// The result is an int exponent, which the macros' long double return type would not give.
static __inline int ilogbl(long double x) { return ilogb((double)x); }

#undef VORREL_LONG_DOUBLE_1
#undef VORREL_LONG_DOUBLE_2

#ifdef __cplusplus
}
#endif

#endif
