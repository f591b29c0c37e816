// Numeric helpers of the maker's library: rounding, tolerant comparison, clamped arc
// sine and cosine, the standard pseudo-random source and its seeding, a rotation from a
// normal, and point-array conversion between object and world space.
#ifndef TQ_FUNCTIONS_H
#define TQ_FUNCTIONS_H

#include <cstdint>

#include "xsi_math.h"

namespace tq_xsi {

// Nearest integer, half-way cases away from zero: x + 0.5 truncated when x > -eps, else
// x - 0.5 truncated (eps is the float 0.00001). Beyond the 32-bit range the result
// saturates to INT32_MIN or INT32_MAX; NaN gives 0.
std::int32_t tq_round(double x);
// x rounded to the given number of decimals: tq_round(x * 10^decimals) / 10^decimals.
double tq_round(const double& x, const int& decimals);
float tq_round(const float& x, const int& decimals);

// a and b closer than the float 0.00001 (strictly): b + eps > a and a > b - eps.
bool eqD(double a, double b);
bool eqF(float a, float b);
// eqD on X, then Y, then Z.
bool eq(XSI::MATH::CVector3& a, XSI::MATH::CVector3& b);

// Arguments at or beyond -1 or 1 are replaced by -0.99999 or 0.99999 first.
float tq_asin(float x);
float tq_acos(float x);

// a + (rand() / 2^31) * (b - a), and rand() / 2^31: the divisor is fixed whatever
// RAND_MAX is. Each stays in the half-open range [a, b) and [0, 1).
float tq_random(float a, float b);
float tq_random();
// What those give when rand() returns r. Narrowed to float, a value just below the upper
// bound rounds up to it; the largest float inside the range is given instead.
float tq_random_of(int r, float a, float b);
float tq_random_of(int r);

// h = h * 257 + byte over the four bytes of v's 32-bit two's-complement form, least
// significant first, in wrapping 32-bit arithmetic; tq_hash(1) is 16974593. Only the
// low 32 bits of v count, so every target gives the same hash.
std::uint32_t tq_hash(long v);
// Seed the standard generator with tq_hash of s, or of the calendar time.
void tq_randomize_seed(long s);
void tq_randomize_timer();

// Normalises normal in place and returns the rows side = normal x up, normal and
// side x normal, side and the third row normalised. A zero normal or one parallel to
// up gives whatever the normalisation of a zero vector leaves.
XSI::MATH::CMatrix3 NormalToRotation(XSI::MATH::CVector3& normal, XSI::MATH::CVector3& up);

// Every element, in index order, carried from world into the object space of
// transform (or from object into world space).
void MapArrayToObjectSpace(XSI::MATH::CVector3Array& points, XSI::MATH::CTransformation transform);
void MapArrayToWorldSpace(XSI::MATH::CVector3Array& points, XSI::MATH::CTransformation transform);

}  // namespace tq_xsi

#endif
