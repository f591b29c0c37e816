// The method of fdlibm (Sun Microsystems, 1993), as musl carries it: a rational
// approximation of asin about 0 for |x| < 0.5, and beyond that acos x = 2 asin(sqrt((1-x)/2))
// with the square root split so that its rounding error is carried along.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "portable_math.h"

namespace portable_math {

namespace {

const double half_pi_high = 1.57079632679489655800e+00, half_pi_low = 6.12323399573676603587e-17;

// (asin(sqrt z) - sqrt z) / sqrt z, as a rational function of z.
double ratio(double z) {
    const double p0 = 1.66666666666666657415e-01, p1 = -3.25565818622400915405e-01,
                 p2 = 2.01212532134862925881e-01, p3 = -4.00555345006794114027e-02,
                 p4 = 7.91534994289814532176e-04, p5 = 3.47933107596021167570e-05;
    const double q1 = -2.40339491173441421878e+00, q2 = 2.02094576023350569471e+00,
                 q3 = -6.88283971605453293030e-01, q4 = 7.70381505559019352791e-02;
    const double p = z * (p0 + z * (p1 + z * (p2 + z * (p3 + z * (p4 + z * p5)))));
    const double q = 1.0 + z * (q1 + z * (q2 + z * (q3 + z * q4)));
    return p / q;
}

// The double with the low 32 bits of its significand cleared.
double high_part(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= 0xffffffff00000000u;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

}  // namespace

double ArcCosine(double x) {
    if (x == 1.0) return 0.0;
    if (x == -1.0) return 2.0 * half_pi_high;
    if (!(std::fabs(x) < 1.0)) return (x - x) / (x - x);  // NaN outside [-1, 1] and for NaN
    if (std::fabs(x) < 0.5) {
        if (std::fabs(x) <= 0x1p-57) return half_pi_high;
        return half_pi_high - (x - (half_pi_low - x * ratio(x * x)));
    }
    if (x < 0.0) {
        const double z = (1.0 + x) * 0.5;
        const double s = std::sqrt(z);
        const double w = ratio(z) * s - half_pi_low;
        return 2.0 * (half_pi_high - (s + w));
    }
    const double z = (1.0 - x) * 0.5;
    const double s = std::sqrt(z);
    const double high = high_part(s);
    const double correction = (z - high * high) / (s + high);
    const double w = ratio(z) * s + correction;
    return 2.0 * (high + w);
}

}  // namespace portable_math
