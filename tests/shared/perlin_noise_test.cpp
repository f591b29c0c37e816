/*
 * Checks the noise evaluator from the inside out: the permutation table, the gradient, fade, scale
 * and clamp helpers, the four-dimensional kernel, and then the full sum of octaves with its
 * matrix, range and clamp. Tables of known values pin the special cases. A plain second
 * implementation, built from the ref_ functions, reads the evaluator's own table and settings and
 * is compared with it bit by bit over repeatable random points. That implementation is itself
 * checked against the kernel's known values before it serves as a reference.
 */
#include "tq_perlin_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "float_bits.h"
#include "noise_settings.h"

namespace {

using vorrel_test::BitsOf;

using tq_xsi::tq_cPerlin_noise;
using tq_xsi::tq_sVec3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

tq_sVec3<double> vec(double x, double y, double z) {
    tq_sVec3<double> v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

using Settings = vorrel_test::NoiseFields;
constexpr Settings kDefaults = vorrel_test::kDefaultNoise;

void configure(tq_cPerlin_noise& noise, const Settings& s) { vorrel_test::Configure(noise, s); }

// ---------------------------------------------------------------------------------------
// An independent, deliberately plain re-implementation of the kernel and the octave sum:
// the one-formula hash, loops over corners, and every product forced through memory so
// that no compiler setting can fuse it with the addition that follows. The library must
// agree with it to the bit, which fails if the library's arithmetic is contracted into
// fused multiply-adds or regrouped.

double mul(double a, double b) {
    volatile double product = a * b;
    return product;
}

// The form a + f * (b - a) is part of the bit-exact agreement. It returns exactly a at f = 0 for
// finite inputs, which is why integer points come out as exactly zero.
double ref_lerp(double f, double a, double b) { return a + mul(f, b - a); }

// Computes f^3 * (f * (6f - 15) + 10). For f = 0.25 the bracket is 0.25 * -13.5 + 10 = 6.625, and
// times 0.015625 that gives 0.103515625.
double ref_fade(double f) { return mul(mul(mul(f, f), f), mul(f, mul(f, 6.0) - 15.0) + 10.0); }

int ref_cell(double floored) {
    // The range test has to come before the conversion, since converting NaN or a value too large
    // for the integer type is undefined. Infinities are caught here as well.
    if (std::isnan(floored) || floored < -2147483648.0 || floored > 2147483647.0) return 0;
    // Masking keeps the low eight bits, so cells repeat every 256 and negative ones wrap: -1
    // becomes 255 and -256 becomes 0.
    return static_cast<int>(static_cast<long long>(floored) & 255);
}

// The low five bits of the hash choose the gradient: the upper two pick three of the four offsets,
// the lower three their signs, a set bit meaning plus. With offsets 1, 2, 4, 8 and hash 100, g is
// 4, the picked offsets are 2, 4 and 8, and the result is 2 - 4 - 8 = -10.
double ref_grad(int hash, const double offset[4]) {
    // Per g >> 3: which offsets are a, b and c.
    static const int pick[4][3] = {{1, 2, 3}, {3, 0, 1}, {2, 3, 0}, {1, 2, 3}};
    const int g = hash & 31;
    const int* abc = pick[g >> 3];
    double term[3];
    for (int k = 0; k < 3; ++k) {
        const bool positive = (g & (4 >> k)) != 0;
        term[k] = positive ? offset[abc[k]] : -offset[abc[k]];
    }
    // The grouping is fixed from left to right, because another order could change the last bit.
    return (term[0] + term[1]) + term[2];
}

// The table must hold 512 entries. A table value and a cell can each reach 255 and the corner adds
// 1, so the largest index is 511 and no masking is needed between lookups.
double ref_step(const std::uint8_t* p, double x, double y, double z, double w) {
    double c[4] = {x, y, z, w};
    int cell[4];
    double fade[4];
    for (int a = 0; a < 4; ++a) {
        const double f = std::floor(c[a]);
        // The cell is taken from the floor before the coordinate is overwritten by its fraction;
        // from then on c holds only fractions.
        cell[a] = ref_cell(f);
        c[a] = c[a] - f;
        fade[a] = ref_fade(c[a]);
    }
    // corner[i + 2j + 4k + 8l] = G(i, j, k, l).
    double corner[16];
    for (int n = 0; n < 16; ++n) {
        // The bits of n are the corner's steps along x, y, z and w. For example, n = 5 gives i =
        // 1, j = 0, k = 1, l = 0.
        const int i = n & 1, j = (n >> 1) & 1, k = (n >> 2) & 1, l = (n >> 3) & 1;
        const int hash = p[p[p[p[cell[0] + i] + cell[1] + j] + cell[2] + k] + cell[3] + l];
        // The vector from the corner to the point, so each component lies between -1 and 1.
        const double offset[4] = {c[0] - i, c[1] - j, c[2] - k, c[3] - l};
        corner[n] = ref_grad(hash, offset);
    }
    // Halve the set of values along x, then y, z and w.
    for (int axis = 0, count = 16; axis < 4; ++axis, count /= 2)
        for (int n = 0; n < count / 2; ++n)
            corner[n] = ref_lerp(fade[axis], corner[2 * n], corner[2 * n + 1]);
    // The passes leave 8, 4, 2 and finally 1 value. Working in place is fine because entry n is
    // written from entries 2n and 2n + 1, which later steps of the same pass no longer read.
    return corner[0];
}

// Follows the evaluator's settings from the transformed point to the clamped result. The flag
// active is not consulted, in line with the known-value test that expects the same result for both
// of its states.
double ref_noise(const tq_cPerlin_noise& e, double px, double py, double pz) {
    const double* m = e.matrix.m;
    // The point is multiplied as a row vector, so the translation sits in elements 12 to 14. The
    // sums are grouped explicitly for the sake of the bit comparison.
    double x = ((mul(px, m[0]) + mul(py, m[4])) + mul(pz, m[8])) + m[12];
    double y = ((mul(px, m[1]) + mul(py, m[5])) + mul(pz, m[9])) + m[13];
    double z = ((mul(px, m[2]) + mul(py, m[6])) + mul(pz, m[10])) + m[14];
    x = mul(x, e.frequency);
    y = mul(y, e.frequency);
    z = mul(z, e.frequency);
    // Time supplies the fourth coordinate. It is scaled by the frequency like the others but does
    // not pass through the matrix.
    double w = mul(e.frequency, e.time);
    double sum = 0.0, amplitude = 1.0;
    // A complexity of zero or less runs no octave and leaves the sum at 0, which ends up in the
    // middle of the noise range.
    for (std::int32_t i = 0; i < e.complexity; ++i) {
        // With a type other than 0 the loop still runs but adds nothing, so the result is again
        // the middle of the range.
        if (e.type == 0) sum = sum + mul(ref_step(e.perm, x, y, z, w), amplitude);
        x = mul(x, e.frequency_mul);
        y = mul(y, e.frequency_mul);
        z = mul(z, e.frequency_mul);
        w = mul(e.frequency_mul, w);
        amplitude = mul(e.decay, amplitude);
    }
    // Maps -1 to 0, 0 to 0.5 and 1 to 1 before the noise range is applied. The kernel can exceed 1
    // in size, so values outside that range are possible until the clamp.
    sum = mul(sum, 0.5) + 0.5;
    sum = mul(sum, e.noise_max - e.noise_min) + e.noise_min;
    // The lower bound is tested first, which settles what happens when the bounds are crossed. NaN
    // fails both comparisons and is returned as it is.
    if (e.clamp_min > sum) return e.clamp_min;
    if (sum > e.clamp_max) return e.clamp_max;
    return sum;
}

// Random points in [-300, 300)^4, with some coordinates snapped onto cell boundaries
// and just below them, where the fractions are 0 or nearly 1.
std::vector<std::array<double, 4>> reference_points(int count) {
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    // The top 53 bits are scaled to [0, 1) by hand. The standard library's real distributions may
    // produce different numbers on different platforms.
    auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53 * 600.0 - 300.0; };
    std::vector<std::array<double, 4>> points(count);
    for (auto& point : points)
        for (double& c : point) {
            c = uniform();
            // About one coordinate in eight is moved onto its cell boundary and another one in
            // eight just below it; the rest keep their random value.
            switch (rng() % 8) {
                case 0: c = std::floor(c); break;
                case 1: c = std::nextafter(std::floor(c), -kInf); break;
                default: break;
            }
        }
    return points;
}

// ---------------------------------------------------------------------------------------

TEST(PerlinPermutation, IsTheDoubledReferenceTable) {
    const tq_cPerlin_noise noise;
    struct Entry { int index, value; };
    const Entry entries[] = {{0, 151}, {1, 160}, {255, 180}, {256, 151}, {511, 180}};
    for (const Entry& e : entries) EXPECT_EQ(noise.perm[e.index], e.value) << "perm[" << e.index << "]";

    // Counting every value in each half shows that both are full permutations of 0 to 255.
    // Checking a few entries alone would miss a duplicate.
    int seen_low[256] = {}, seen_high[256] = {};
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(noise.perm[i], noise.perm[i + 256]) << "index " << i;
        ++seen_low[noise.perm[i]];
        ++seen_high[noise.perm[i + 256]];
    }
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(seen_low[v], 1) << "value " << v << " in the first half";
        EXPECT_EQ(seen_high[v], 1) << "value " << v << " in the second half";
    }

    // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so a new evaluator starts with
    // the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(noise.matrix[i], i % 5 == 0 ? 1.0 : 0.0) << "matrix " << i;
}

TEST(PerlinPermutation, DoesNotDependOnSettingsOrTime) {
    tq_cPerlin_noise first;
    configure(first, kDefaults);
    first.frequency = 123.0;
    const tq_cPerlin_noise second;
    EXPECT_EQ(std::memcmp(first.perm, second.perm, sizeof first.perm), 0);
}

TEST(PerlinGrad, SelectsThreeSignedOffsets) {
    struct Case { int hash; double expected; };
    // The offsets 1, 2, 4 and 8 make the sum reveal which were used and with which sign. Hash 8
    // picks 8, 1 and 2, all negative, for -11; hash 255 keeps only its low five bits and so equals
    // 31.
    const Case cases[] = {{0, -14}, {7, 14}, {8, -11}, {15, 11}, {16, -13},
                          {24, -14}, {31, 14}, {255, 14}, {100, -10}};
    for (const Case& c : cases)
        EXPECT_EQ(tq_xsi::perlin_grad(c.hash, 1, 2, 4, 8), c.expected) << "hash " << c.hash;
}

TEST(PerlinGrad, TheThirtyTwoGradientsLeaveOutOneAxis) {
    int zero_count[4] = {};
    for (int hash = 0; hash < 32; ++hash) {
        int zeros = 0;
        for (int axis = 0; axis < 4; ++axis) {
            // Feeding in a unit vector reads out the gradient's coefficient for that axis, which
            // must be -1, 0 or 1.
            double unit[4] = {0, 0, 0, 0};
            unit[axis] = 1;
            const double g = tq_xsi::perlin_grad(hash, unit[0], unit[1], unit[2], unit[3]);
            EXPECT_TRUE(g == 0 || g == 1 || g == -1) << "hash " << hash << " axis " << axis << ": " << g;
            if (g == 0) {
                ++zeros;
                ++zero_count[axis];
            }
        }
        EXPECT_EQ(zeros, 1) << "hash " << hash;
    }
    // The first and last groups of eight hashes both leave out x, the second leaves out z and the
    // third y. That makes 16, 8 and 8, with w present in all 32 gradients.
    EXPECT_EQ(zero_count[0], 16);
    EXPECT_EQ(zero_count[1], 8);
    EXPECT_EQ(zero_count[2], 8);
    EXPECT_EQ(zero_count[3], 0);
}

TEST(PerlinFade, IsTheQuinticCurve) {
    struct Case { double f, expected; };
    const Case cases[] = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {0.25, 0.103515625}};
    for (const Case& c : cases) {
        // A local variable is passed so that the check after the call can tell whether the
        // function changed it.
        double f = c.f;
        EXPECT_EQ(tq_xsi::perlin_fade(f), c.expected) << "f = " << c.f;
        EXPECT_EQ(f, c.f) << "the argument was changed";
    }
    // Flat at both ends: first and second derivatives vanish, so the curve is O(h^3) there.
    for (double h : {1e-2, 1e-3}) {
        // Near 0 the curve is about 10 h^3, and near 1 it falls short of 1 by about the same
        // amount. The factor 11 leaves a little room while still ruling out any linear or
        // quadratic term of notable size.
        double lo = h, hi = 1.0 - h;
        EXPECT_LT(tq_xsi::perlin_fade(lo), 11.0 * h * h * h);
        EXPECT_GT(tq_xsi::perlin_fade(hi), 1.0 - 11.0 * h * h * h);
    }
}

struct StepCase {
    const char* name;
    double x, y, z, w;
    double expected;
    double tolerance;  // 0: exactly
};

class PerlinStep : public ::testing::TestWithParam<StepCase> {
protected:
    tq_cPerlin_noise noise;
};

TEST_P(PerlinStep, GivesTheKnownValue) {
    const StepCase& c = GetParam();
    const double value = noise.Noise_step_4D(c.x, c.y, c.z, c.w);
    // Rows with tolerance 0 are compared exactly, because their results are representable and
    // every step towards them is too.
    if (c.tolerance == 0)
        EXPECT_EQ(value, c.expected);
    else
        EXPECT_NEAR(value, c.expected, c.tolerance);
}

// At an integer point all fractions are 0, so only the corner at the point itself counts, and its
// offsets are zero. An x of 256.5 lies in cell 256, which wraps to 0, and so repeats the first
// row; an x of -0.25 lies in cell 255 with fraction 0.75.
const StepCase kStepCases[] = {
    {"centre_of_first_cell", 0.5, 0.5, 0.5, 0.5, -0.125, 0},
    {"centre_of_other_cell", 1.5, 2.5, 3.5, 4.5, 0.1875, 0},
    {"period_256", 256.5, 0.5, 0.5, 0.5, -0.125, 0},
    {"negative_cells_wrap", -0.25, 1.75, 3.5, -7.125, -0.163913316705, 1e-12},
    {"origin", 0, 0, 0, 0, 0, 0},
    {"integer_point", 3, -7, 255, 256, 0, 0},
    {"negative_integer_point", -1, -256, -1000, -3, 0, 0},
    {"integers_beyond_32_bits", 4294967296.0, -1e12, 1e300, -9007199254740992.0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, PerlinStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A coordinate and one that must land in the same cell with the same fraction. Floors
// outside the 32-bit signed range take cell 0 instead of wrapping.
struct CellCase {
    const char* name;
    double coordinate;
    double same_as;
};

class PerlinCell : public ::testing::TestWithParam<CellCase> {
protected:
    tq_cPerlin_noise noise;
};

TEST_P(PerlinCell, MatchesItsEquivalentOnEveryAxis) {
    const CellCase& c = GetParam();
    for (int axis = 0; axis < 4; ++axis) {
        // The other three coordinates stay at ordinary fractions, so that a wrong cell on the
        // tested axis is likely to change the result.
        double p[4] = {0.3, 0.6, 0.9, 0.45};
        double q[4] = {0.3, 0.6, 0.9, 0.45};
        p[axis] = c.coordinate;
        q[axis] = c.same_as;
        EXPECT_EQ(noise.Noise_step_4D(p[0], p[1], p[2], p[3]), noise.Noise_step_4D(q[0], q[1], q[2], q[3]))
            << "axis " << axis;
    }
}

// The floor 2147483647 still wraps, to cell 255, the same as for -0.5. For -2147483648.5 the floor
// is one below the range: wrapping would give 255 too, but cell 0 is required, hence the match
// with 0.5. At 1e300 the fraction is 0 as well.
const CellCase kCellCases[] = {
    {"largest_floor_in_range", 2147483647.5, -0.5},
    {"floor_above_range", 2147483648.5, 0.5},
    {"smallest_floor_in_range", -2147483647.5, 0.5},
    {"floor_below_range", -2147483648.5, 0.5},
    {"huge_positive", 1e300, 0.0},
    {"huge_negative", -1e300, 0.0},
    {"plus_256", 0.25 + 256, 0.25},
    {"minus_256_times_3", 0.75 - 768, 0.75},
};

INSTANTIATE_TEST_SUITE_P(Cases, PerlinCell, ::testing::ValuesIn(kCellCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A NaN has no usable fraction, and an infinity minus its own floor is NaN. Although the cell
// falls back to 0, the fraction carries the NaN into the result from whichever axis it is on.
TEST(PerlinStepNonFinite, NaNOrInfinityOnAnyAxisGivesNaN) {
    const tq_cPerlin_noise noise;
    for (double bad : {kNaN, kInf, -kInf})
        for (int axis = 0; axis < 4; ++axis) {
            double p[4] = {0.3, 0.6, 0.9, 0.45};
            p[axis] = bad;
            EXPECT_TRUE(std::isnan(noise.Noise_step_4D(p[0], p[1], p[2], p[3]))) << bad << " on axis " << axis;
        }
}

TEST(PerlinStepReference, AgreesToTheBitWithAPlainReimplementation) {
    const tq_cPerlin_noise noise;
    // The reference is held against the known values first, and a failure ends the test, since
    // agreement with a wrong reference would prove nothing.
    for (const StepCase& c : kStepCases)
        ASSERT_NEAR(ref_step(noise.perm, c.x, c.y, c.z, c.w), c.expected, 1e-12) << "reference is wrong: " << c.name;

    double largest = 0;
    for (const auto& p : reference_points(5000)) {
        const double expected = ref_step(noise.perm, p[0], p[1], p[2], p[3]);
        const double actual = noise.Noise_step_4D(p[0], p[1], p[2], p[3]);
        // Bit patterns are compared instead of values, so even a zero of the other sign counts as
        // a difference.
        ASSERT_EQ(BitsOf(actual), BitsOf(expected))
            << "at (" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << "): " << actual << " vs " << expected;
        largest = std::max(largest, std::fabs(actual));
    }
    // Not normalised, but bounded: well past 0.5 somewhere, never far past 1.
    EXPECT_GT(largest, 0.7);
    EXPECT_LT(largest, 1.5);
}

TEST(PerlinScaleAndClamp, RemapAndClampWithoutChangingArguments) {
    struct Case { double v, lo, hi, scaled, clamped; };
    const Case cases[] = {
        {0.5, 0.0, 1.0, 0.5, 0.5},
        {-1.0, 0.0, 1.0, -1.0, 0.0},
        {2.0, 0.0, 1.0, 2.0, 1.0},
        {0.25, 1.0, 0.0, 0.75, 1.0},  // lo above hi: below lo gives lo
        {3.0, 1.0, 0.0, -2.0, 0.0},   // lo above hi: anything else gives hi
    };
    for (const Case& c : cases) {
        // Local copies are passed and compared with the originals afterwards, to show that neither
        // function writes to its arguments.
        double v = c.v, lo = c.lo, hi = c.hi;
        EXPECT_EQ(tq_xsi::perlin_scale(v, lo, hi), c.scaled) << c.v;
        EXPECT_EQ(tq_xsi::perlin_clamp(v, lo, hi), c.clamped) << c.v;
        EXPECT_EQ(v, c.v);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    double nan = kNaN, lo = 0.0, hi = 1.0;
    // NaN is neither below the lower bound nor above the upper one, so it has to come through the
    // clamp instead of turning into a bound.
    EXPECT_TRUE(std::isnan(tq_xsi::perlin_clamp(nan, lo, hi)));
}

struct NoiseCase {
    const char* name;
    Settings settings;
    double x, y, z;
    double expected;
    double tolerance;  // 0: exactly
};

class PerlinNoise : public ::testing::TestWithParam<NoiseCase> {
protected:
    tq_cPerlin_noise noise;
};

TEST_P(PerlinNoise, GivesTheKnownValue) {
    const NoiseCase& c = GetParam();
    configure(noise, c.settings);
    // Both states of the flag must give the same value: Noise itself does not depend on active.
    for (bool active : {false, true}) {
        noise.active = active;
        const double value = noise.Noise(vec(c.x, c.y, c.z));
        if (c.tolerance == 0)
            EXPECT_EQ(value, c.expected) << "active " << active;
        else
            EXPECT_NEAR(value, c.expected, c.tolerance) << "active " << active;
    }
}

// Set up so that the kernel's value comes through unchanged. Frequency 1 and time 0.5 give w =
// 0.5, and the range -1 to 1 undoes the halving: -0.125 becomes 0.4375, then 0.875 - 1 = -0.125.
// The clamp is too wide to act.
constexpr Settings kOneOctave = {0, 1, 1.0, 2.0, 0.5, 0.5, -1.0, 1.0, -10.0, 10.0};
constexpr Settings kTypeOne = {1, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 1.0};
constexpr Settings kTypeNegative = {-4, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 1.0};
// Without octaves the sum is 0, which maps to 0.5 and then to 0.2 + 0.5 * 0.4 = 0.4.
constexpr Settings kNoOctaves = {0, 0, 0.256, 2.0, 0.5, 0.0, 0.2, 0.6, 0.0, 1.0};
constexpr Settings kNegativeOctaves = {0, -5, 0.256, 2.0, 0.5, 0.0, 0.2, 0.6, 0.0, 1.0};
constexpr Settings kInverted = {0, 3, 0.256, 2.0, 0.5, 0.0, 1.0, 0.0, 0.0, 1.0};
constexpr Settings kClampBites = {0, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.4};
// The lower bound lies above the upper one. The default result at (1, 2, 3), about 0.427, is below
// 0.6 and so becomes 0.6.
constexpr Settings kClampCrossed = {0, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.6, 0.4};
// Raising the noise range to 0.7 to 0.9 lifts the same point to about 0.785. That is no longer
// below 0.6 but is above 0.4, so the upper bound is returned.
constexpr Settings kClampCrossedHigh = {0, 3, 0.256, 2.0, 0.5, 0.0, 0.7, 0.9, 0.6, 0.4};
// At the origin with time 0 every octave is zero, so the result is the middle of the range, 2 +
// 0.5 * 4 = 4.
constexpr Settings kOriginShifted = {0, 3, 0.256, 2.0, 0.5, 0.0, 2.0, 6.0, -100.0, 100.0};

const NoiseCase kNoiseCases[] = {
    {"one_octave_is_the_kernel", kOneOctave, 0.5, 0.5, 0.5, -0.125, 0},
    {"defaults_origin", kDefaults, 0, 0, 0, 0.5, 0},
    {"defaults_1_2_3", kDefaults, 1, 2, 3, 0.426597504407, 1e-12},
    {"defaults_10_20_30", kDefaults, 10, 20, 30, 0.284333060899, 1e-12},
    {"origin_is_middle_of_range", kOriginShifted, 0, 0, 0, 4.0, 0},
    {"type_1_adds_nothing", kTypeOne, 1, 2, 3, 0.5, 0},
    {"negative_type_adds_nothing", kTypeNegative, 10, 20, 30, 0.5, 0},
    {"no_octaves", kNoOctaves, 1, 2, 3, 0.4, 0},
    {"negative_octaves", kNegativeOctaves, 1, 2, 3, 0.4, 0},
    {"inverted_range", kInverted, 1, 2, 3, 1.0 - 0.426597504407, 1e-12},
    {"clamp_holds_above", kClampBites, 1, 2, 3, 0.4, 0},
    {"clamp_passes_below", kClampBites, 10, 20, 30, 0.284333060899, 1e-12},
    {"crossed_clamp_below_min", kClampCrossed, 1, 2, 3, 0.6, 0},
    {"crossed_clamp_otherwise_max", kClampCrossedHigh, 1, 2, 3, 0.4, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, PerlinNoise, ::testing::ValuesIn(kNoiseCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PerlinNoiseMatrix, TranslationInTheFourthRowMovesThePattern) {
    tq_cPerlin_noise moved, plain;
    configure(moved, kDefaults);
    configure(plain, kDefaults);
    // Element 12 is added to x after the rotation and scale part, so x = 11 lands on 1 exactly and
    // the two results can be compared without a tolerance.
    moved.matrix[12] = -10.0;
    EXPECT_EQ(moved.Noise(vec(11, 2, 3)), plain.Noise(vec(1, 2, 3)));
    // Guards against a matrix that is ignored or a pattern that happens to be constant.
    EXPECT_NE(moved.Noise(vec(1, 2, 3)), plain.Noise(vec(1, 2, 3)));
}

TEST(PerlinNoiseFloat, IsTheDoubleResultRounded) {
    tq_cPerlin_noise noise;
    configure(noise, kDefaults);
    tq_sVec3<float> point;
    point.x = 1.0f;
    point.y = 2.0f;
    point.z = 3.0f;
    EXPECT_EQ(noise.Noise(point), static_cast<float>(0.426597504407));
    point.x = 10.1f;
    // The literal is a float on both sides, so both calls start from the same widened value. A
    // double 10.1 would be a slightly different point.
    EXPECT_EQ(noise.Noise(point), static_cast<float>(noise.Noise(vec(10.1f, 2, 3))));
}

TEST(PerlinNoiseReference, AgreesToTheBitOverOctavesAndATransform) {
    tq_cPerlin_noise noise;
    // Most of these settings have no exact binary form, so products get rounded and a fused or
    // regrouped operation has a chance to show in the last bit.
    configure(noise, {0, 5, 0.37, 2.17, 0.61, 3.3, -0.5, 1.5, -0.25, 1.25});
    // Scale, rotation and shear terms are mixed in the first three rows, and the translation is in
    // the fourth. The last column stays 0, 0, 0, 1, and the reference does not read it.
    const double transform[16] = {0.8, 0.3, -0.2, 0.0, -0.1, 1.1, 0.4, 0.0,
                                  0.25, -0.6, 0.9, 0.0, 4.5, -2.0, 7.25, 1.0};
    for (int i = 0; i < 16; ++i) noise.matrix[i] = transform[i];

    // Only the first three coordinates of each point are used, because the fourth dimension comes
    // from the evaluator's time setting.
    for (const auto& p : reference_points(2000)) {
        const double expected = ref_noise(noise, p[0], p[1], p[2]);
        const double actual = noise.Noise(vec(p[0], p[1], p[2]));
        ASSERT_EQ(BitsOf(actual), BitsOf(expected)) << "at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
}

}  // namespace
