// The method of fdlibm (Sun Microsystems, 1993), as musl carries it: the argument is
// reduced to [-pi/4, pi/4] by a multiple n of pi/2 subtracted in up to three parts of
// pi/2 (Cody and Waite), then one of two minimax polynomials gives the value and n mod 4
// picks the function and its sign.
#include "portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace portable_math {

namespace {

std::uint32_t high_word(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<std::uint32_t>(bits >> 32);
}

// sin(x + y) for |x| <= pi/4, y the tail of the reduced argument.
double kernel_sin(double x, double y) {
    const double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4.
double kernel_cos(double x, double y) {
    const double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double one_minus = 1.0 - hz;
    return one_minus + (((1.0 - one_minus) - hz) + (z * r - x * y));
}

// x - n * pi/2 as y[0] + y[1], |y[0]| <= pi/4 or a little more; returns n mod 4.
int reduce(double x, double y[2]) {
    // Beyond 2^20 * pi/2 the three parts no longer hold n * pi/2 exactly. An angle that
    // large is first brought into one turn by the exact remainder of the double nearest
    // 2 pi: less accurate, but the same on every build.
    if (std::fabs(x) > 1647099.0) x = std::fmod(x, 6.283185307179586);
    const double to_integer = 0x1.8p52, inverse_half_pi = 6.36619772367581382433e-01;
    const double half_pi_1 = 1.57079632673412561417e+00, half_pi_1_tail = 6.07710050650619224932e-11;
    const double half_pi_2 = 6.07710050630396597660e-11, half_pi_2_tail = 2.02226624879595063154e-21;
    const double half_pi_3 = 2.02226624871116645580e-21, half_pi_3_tail = 8.47842766036889956997e-32;

    // Adding and removing 1.5 * 2^52 rounds to the nearest integer.
    const double fn = (x * inverse_half_pi + to_integer) - to_integer;
    const int n = static_cast<int>(fn);
    double r = x - fn * half_pi_1;
    double w = fn * half_pi_1_tail;
    y[0] = r - w;
    const int exponent_x = static_cast<int>((high_word(x) >> 20) & 0x7ff);
    if (exponent_x - static_cast<int>((high_word(y[0]) >> 20) & 0x7ff) > 16) {
        // Cancellation: n * pi/2 was close to x; subtract the next bits of pi/2.
        double t = r;
        w = fn * half_pi_2;
        r = t - w;
        w = fn * half_pi_2_tail - ((t - r) - w);
        y[0] = r - w;
        if (exponent_x - static_cast<int>((high_word(y[0]) >> 20) & 0x7ff) > 49) {
            t = r;
            w = fn * half_pi_3;
            r = t - w;
            w = fn * half_pi_3_tail - ((t - r) - w);
            y[0] = r - w;
        }
    }
    y[1] = (r - y[0]) - w;
    return n & 3;
}

}  // namespace

double Sine(double radians) {
    const double a = std::fabs(radians);
    if (!(a <= 1.7976931348623157e308)) return radians - radians;  // NaN for NaN and infinities
    if (a < 0x1p-26) return radians;  // sin x = x to the last bit, -0 kept
    if (a <= 0.78539816339744827900) return kernel_sin(radians, 0.0);
    double y[2];
    switch (reduce(radians, y)) {
        case 0: return kernel_sin(y[0], y[1]);
        case 1: return kernel_cos(y[0], y[1]);
        case 2: return -kernel_sin(y[0], y[1]);
        default: return -kernel_cos(y[0], y[1]);
    }
}

double Cosine(double radians) {
    const double a = std::fabs(radians);
    if (!(a <= 1.7976931348623157e308)) return radians - radians;
    if (a < 0x1p-27) return 1.0;
    if (a <= 0.78539816339744827900) return kernel_cos(radians, 0.0);
    double y[2];
    switch (reduce(radians, y)) {
        case 0: return kernel_cos(y[0], y[1]);
        case 1: return -kernel_sin(y[0], y[1]);
        case 2: return -kernel_cos(y[0], y[1]);
        default: return kernel_sin(y[0], y[1]);
    }
}

}  // namespace portable_math
