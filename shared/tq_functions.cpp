/*
 * Rounds, compares, randomises and orients values, with defined results at the edges of the input
 * range. Every rounding overload ends in one saturating conversion to a 32-bit integer, which sets
 * their common range. Random draws and seeding share the C library's hidden generator state: a
 * seeding call fixes the sequence that later draws scale into their interval. The rotation and
 * point-array functions write into their arguments.
 */
#include "tq_functions.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "tq_common.h"

namespace tq_xsi {

namespace {

// The tolerance is a float constant used widened: 9.999999747378752e-06.
constexpr float kEpsilonF = 0.00001f;
constexpr double kEpsilon = kEpsilonF;

// Truncation toward zero that stays defined outside the 32-bit range.
std::int32_t truncate_saturated(double r) {
    // NaN must leave first: it fails both range tests below, and casting it to an integer is
    // undefined.
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0) return INT32_MAX;
    // The bound lies one further out because truncation moves toward zero: -2147483648.5 still
    // becomes INT32_MIN through the cast.
    if (r <= -2147483649.0) return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

std::uint32_t hash_bytes(std::uint32_t v) {
    std::uint32_t h = 0;
    // For v = 1 the four steps give 1, 257, 66049 and 16974593.
    for (int shift = 0; shift < 32; shift += 8) h = h * 257u + ((v >> shift) & 255u);
    return h;
}

float clamp_below_one(float x) {
    if (x <= -1.0f) return -0.99999f;
    if (x >= 1.0f) return 0.99999f;
    return x;
}

}  // namespace

std::int32_t tq_round(double x) {
    return truncate_saturated(x > -kEpsilon ? x + 0.5 : x - 0.5);
}

double tq_round(const double& x, const int& decimals) {
    const double p = std::pow(10.0, decimals);
    // The scaled value passes through 32 bits, so 30000.0 to 5 decimals scales to 3000000000,
    // saturates and returns 21474.83647.
    return static_cast<double>(tq_round(x * p)) / p;
}

float tq_round(const float& x, const int& decimals) {
    const double wide = x;
    return static_cast<float>(tq_round(wide, decimals));
}

bool eqD(double a, double b) { return b + kEpsilon > a && a > b - kEpsilon; }

bool eqF(float a, float b) { return b + kEpsilonF > a && a > b - kEpsilonF; }

bool eq(XSI::MATH::CVector3& a, XSI::MATH::CVector3& b) {
    return eqD(a.GetX(), b.GetX()) && eqD(a.GetY(), b.GetY()) && eqD(a.GetZ(), b.GetZ());
}

float tq_asin(float x) { return std::asin(clamp_below_one(x)); }

float tq_acos(float x) { return std::acos(clamp_below_one(x)); }

float tq_random_of(int r, float a, float b) {
    const float d = b - a;
    const float x = static_cast<float>(a + (r / 2147483648.0) * d);
    // Equal bounds meet neither test and return a.
    if ((a < b && x >= b) || (a > b && x <= b)) return std::nextafter(b, a);
    return x;
}

float tq_random_of(int r) {
    const float x = static_cast<float>(r / 2147483648.0);
    return x < 1.0f ? x : std::nextafter(1.0f, 0.0f);
}

float tq_random(float a, float b) { return tq_random_of(std::rand(), a, b); }

float tq_random() { return tq_random_of(std::rand()); }

// Converting to unsigned is defined modulo 2^32, so a 64-bit long keeps its low 32 bits.
std::uint32_t tq_hash(long v) { return hash_bytes(static_cast<std::uint32_t>(v)); }

void tq_randomize_seed(long s) { std::srand(tq_hash(s)); }

// Calls within the same second seed alike and restart the same sequence.
void tq_randomize_timer() { std::srand(hash_bytes(static_cast<std::uint32_t>(std::time(nullptr)))); }

XSI::MATH::CMatrix3 NormalToRotation(XSI::MATH::CVector3& normal, XSI::MATH::CVector3& up) {
    normal.NormalizeInPlace();
    XSI::MATH::CVector3 side;
    side.Cross(normal, up);
    XSI::MATH::CVector3 third;
    third.Cross(side, normal);
    side.NormalizeInPlace();
    third.NormalizeInPlace();
    XSI::MATH::CMatrix3 rotation;
    // With normal (0, 1, 0) and up (0, 0, 1), side is (1, 0, 0) and third is (0, 0, 1), giving the
    // identity.
    rotation.Set(side.GetX(), side.GetY(), side.GetZ(), normal.GetX(), normal.GetY(), normal.GetZ(),
                 third.GetX(), third.GetY(), third.GetZ());
    return rotation;
}

void MapArrayToObjectSpace(XSI::MATH::CVector3Array& points, XSI::MATH::CTransformation transform) {
    for (long i = 0; i < points.GetCount(); ++i)
        points[i] = XSI::MATH::MapWorldPositionToObjectSpace(transform, points[i]);
}

void MapArrayToWorldSpace(XSI::MATH::CVector3Array& points, XSI::MATH::CTransformation transform) {
    for (long i = 0; i < points.GetCount(); ++i)
        points[i] = XSI::MATH::MapObjectPositionToWorldSpace(transform, points[i]);
}

}  // namespace tq_xsi
