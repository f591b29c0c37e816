/*
 * Checks the shared math helpers against worked values: rounding, comparison within a tolerance,
 * arc functions, random numbers, the hash, a rotation built from a normal and the mapping of point
 * arrays. Most tests walk a local table of inputs and expected results and print the input that
 * fails. The random helpers draw from the C library's rand, whose state is shared by the whole
 * process, so a test that relies on a sequence seeds it first. The mapping tests share a fixture
 * that builds its transform and points anew for each test, since the functions change the array in
 * place.
 */
#include "tq_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using XSI::MATH::CVector3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The tolerance, the float 0.00001 widened.
constexpr double kEpsilon = 9.999999747378752e-06;

TEST(TqRound, RoundsHalfAwayFromZeroAndSaturates) {
    struct Case { double x; std::int32_t expected; };
    // Half is added away from zero and the sum truncated: -2.5 becomes -3.0 and gives -3. At the
    // top, 2147483647.4 + 0.5 still truncates to 2147483647, while 2147483647.5 would reach
    // 2147483648, which no int32 holds, so the result saturates. NaN gives 0.
    const Case cases[] = {
        {2.5, 3}, {2.4999, 2}, {-2.5, -3}, {-2.4, -2}, {-0.4, 0}, {-0.5, -1}, {0.0, 0},
        {0.49, 0}, {-0.0, 0},
        // Just above -eps counts as non-negative: -0.000009 + 0.5 truncates to 0.
        {-0.000009, 0},
        {2147483646.5, 2147483647}, {2147483647.4, 2147483647},
        {2147483647.5, INT32_MAX}, {1e300, INT32_MAX}, {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-2147483648.4, INT32_MIN}, {-2147483648.5, INT32_MIN}, {-1e300, INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {kNaN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tq_xsi::tq_round(c.x), c.expected) << "x = " << c.x;
}

TEST(TqRound, RoundsToDecimals) {
    struct Case { double x; int decimals; double expected; };
    // Halves go away from zero here too: -1.25 to one decimal is -12.5 tenths, which rounds to -13
    // and gives -1.3.
    const Case cases[] = {{1.26, 1, 1.3}, {2.5, 0, 3.0}, {-1.25, 1, -1.3}, {3.14159, 3, 3.142}, {-7.77, 0, -8.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(tq_xsi::tq_round(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
        const float xf = static_cast<float>(c.x);
        // The float overload must return the float nearest the decimal result, so the expected
        // double is narrowed before the exact comparison.
        EXPECT_EQ(tq_xsi::tq_round(xf, c.decimals), static_cast<float>(c.expected)) << c.x << " as float";
    }
}

TEST(TqCompare, ValuesExactlyTheToleranceApartDiffer) {
    struct Case { double a, b; bool equal; };
    // The widened float lies slightly below 0.00001, so 1.0 and 1.00001 are already too far apart
    // while 1.0000099 still counts as equal.
    const Case cases[] = {
        {1.0, 1.0, true}, {1.0, 1.0000099, true}, {1.0000099, 1.0, true},
        {1.0, 1.00001, false}, {1.00001, 1.0, false}, {0.0, -0.0, true}, {kNaN, kNaN, false},
        // Exactly the tolerance apart: both tests are strict.
        {0.0, kEpsilon, false}, {kEpsilon, 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tq_xsi::eqD(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        // The pair goes into z here and into x below, with the other components equal, so the
        // vector result depends on that one component.
        CVector3 a(0.5, -2.0, c.a), b(0.5, -2.0, c.b);
        EXPECT_EQ(tq_xsi::eq(a, b), c.equal) << "z: " << c.a << " vs " << c.b;
        CVector3 ax(c.a, 0.5, -2.0), bx(c.b, 0.5, -2.0);
        EXPECT_EQ(tq_xsi::eq(ax, bx), c.equal) << "x: " << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(tq_xsi::eqF(1.0f, 1.000009f));
    EXPECT_FALSE(tq_xsi::eqF(1.0f, 1.0001f));
    EXPECT_FALSE(tq_xsi::eqF(-1.0001f, -1.0f));
    // As a float this is the tolerance itself, so eqF has to be strict as well.
    EXPECT_FALSE(tq_xsi::eqF(0.0f, 0.00001f));
}

TEST(TqArc, ArgumentsAtOrBeyondOneAreReplaced) {
    struct Case { float x, used; };
    // Replacement starts at 1, not at 0.99999: 0.999995 passes unchanged although it is larger
    // than the value that stands in for 1. So tq_asin(1.0f) comes out a little below
    // tq_asin(0.999995f), and neither reaches pi / 2.
    const Case cases[] = {{1.5f, 0.99999f}, {1.0f, 0.99999f}, {-1.0f, -0.99999f}, {-2.0f, -0.99999f},
                          {0.999995f, 0.999995f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        EXPECT_EQ(tq_xsi::tq_asin(c.x), std::asin(c.used)) << c.x;
        EXPECT_EQ(tq_xsi::tq_acos(c.x), std::acos(c.used)) << c.x;
    }
    EXPECT_NEAR(tq_xsi::tq_asin(1.5f), 1.5663212f, 1e-6f);
}

TEST(TqRandom, SeededSequencesRepeatAndStayInRange) {
    // Seeds, then alternates the two overloads, the ranged one at even i. The bounds loop below
    // picks its limits by the same parity.
    auto draw = [](long seed) {
        tq_xsi::tq_randomize_seed(seed);
        std::vector<float> values;
        for (int i = 0; i < 100; ++i) values.push_back(i % 2 ? tq_xsi::tq_random() : tq_xsi::tq_random(-3.0f, 5.0f));
        return values;
    };
    const std::vector<float> first = draw(42), again = draw(42), other = draw(43);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const float lo = i % 2 ? 0.0f : -3.0f, hi = i % 2 ? 1.0f : 5.0f;
        EXPECT_GE(first[i], lo);
        EXPECT_LE(first[i], hi);
    }
    // With equal bounds the result is that bound whatever the draw, so no seed is needed here.
    EXPECT_EQ(tq_xsi::tq_random(2.0f, 2.0f), 2.0f);

    // The seed is the hash: seeding with it directly gives the same first value.
    tq_xsi::tq_randomize_seed(7);
    const float seeded = tq_xsi::tq_random();
    std::srand(tq_xsi::tq_hash(7));
    EXPECT_EQ(tq_xsi::tq_random(), seeded);
}

// The divisor is 2^31 on every target, whatever RAND_MAX is (32767 on Windows), and the
// largest draw stays below the upper bound although r / 2^31 narrows to 1.0f.
TEST(TqRandom, MapsADrawIntoTheHalfOpenRange) {
    // r is the raw draw; unit is the result without bounds and scaled the result between a and b.
    struct Case {
        int r;
        float a, b;
        float unit, scaled;
    };
    // The largest float under 1, which is 1 - 2^-24.
    const float below_one = std::nextafter(1.0f, 0.0f);
    // A draw of 2^30 is half the divisor, so from -3 to 5 it gives -3 + 0.5 * 8 = 1. The draw
    // 2147483637 is 11 short of 2^31, and its quotient would narrow to 1.0f, so the result is held
    // at the float before the bound. With a = 2 and b = 1 the range runs downward, and the nearest
    // value allowed is the float just above 1.
    const Case cases[] = {
        {0, -3.0f, 5.0f, 0.0f, -3.0f},
        {1 << 30, -3.0f, 5.0f, 0.5f, 1.0f},
        // 2^30 + 64 over 2^31 lies half-way between 0.5f and the next float and rounds to
        // even; over 2^31 - 1 it lies just above half-way and rounds up.
        {1073741888, 0.0f, 1.0f, 0.5f, 0.5f},
        {32767, 0.0f, 65536.0f, 32767.0f / 65536.0f / 32768.0f, 32767.0f / 32768.0f},
        {2147483520, 0.0f, 1.0f, 0.99999994f, 0.99999994f},
        {2147483637, -3.0f, 5.0f, below_one, std::nextafter(5.0f, 0.0f)},
        {2147483647, 2.0f, 1.0f, below_one, std::nextafter(1.0f, 2.0f)},
        {2147483647, 2.0f, 2.0f, below_one, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(tq_xsi::tq_random_of(c.r), c.unit);
        EXPECT_EQ(tq_xsi::tq_random_of(c.r, c.a, c.b), c.scaled);
    }
    std::srand(99);
    const int r = std::rand();
    // Each call uses up a draw, so the generator is seeded again before every comparison to give
    // the same r.
    std::srand(99);
    EXPECT_EQ(tq_xsi::tq_random(), tq_xsi::tq_random_of(r));
    std::srand(99);
    EXPECT_EQ(tq_xsi::tq_random(-3.0f, 5.0f), tq_xsi::tq_random_of(r, -3.0f, 5.0f));
}

TEST(TqHash, MixesTheFourLowBytesLeastSignificantFirst) {
    struct Case { long v; std::uint32_t expected; };
    // The weights are 257 cubed, 257 squared, 257 and 1, the heaviest on the lowest byte. So 256,
    // whose second byte is 1, gives 66049. For -1 the sum is 255 * 17040900 = 4345429500, which
    // less 2^32 is 50462204.
    const Case cases[] = {
        {0, 0u}, {1, 16974593u}, {256, 66049u},
        // Four bytes 0xff, whatever the width of long: the sum wraps modulo 2^32.
        {-1, 50462204u},
        {0x01020304L, 4u * 16974593u + 3u * 66049u + 2u * 257u + 1u},
    };
    for (const Case& c : cases) EXPECT_EQ(tq_xsi::tq_hash(c.v), c.expected) << c.v;
}

TEST(NormalToRotation, BuildsSideNormalThirdRows) {
    // The normal has length 2 on purpose: the function normalizes its argument in place, which the
    // check on normal below relies on. With the normal along y and up along z, the side row comes
    // out along x.
    CVector3 normal(0, 2, 0), up(0, 0, 1);
    const XSI::MATH::CMatrix3 m = tq_xsi::NormalToRotation(normal, up);
    EXPECT_EQ(normal, CVector3(0, 1, 0));
    const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (short r = 0; r < 3; ++r)
        for (short c = 0; c < 3; ++c) EXPECT_EQ(m.GetValue(r, c), expected[r][c]) << r << "," << c;

    // A tilted normal: the rows are unit length and mutually orthogonal.
    CVector3 tilted(1, 1, 0), up2(0, 0, 1);
    const XSI::MATH::CMatrix3 t = tq_xsi::NormalToRotation(tilted, up2);
    for (short a = 0; a < 3; ++a)
        for (short b = 0; b < 3; ++b) {
            // Dots each pair of rows: 1 for a row with itself, 0 for two different rows.
            double dot = 0;
            for (short c = 0; c < 3; ++c) dot += t.GetValue(a, c) * t.GetValue(b, c);
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-15) << a << "," << b;
        }
    // Row 1 is the normal, and (1, 1, 0) scaled to unit length has sqrt(0.5) as its x.
    EXPECT_NEAR(t.GetValue(1, 0), std::sqrt(0.5), 1e-15);
}

class MapArray : public ::testing::Test {
protected:
    void SetUp() override {
        transform.SetScalingFromValues(2, 2, 2);
        transform.SetTranslationFromValues(10, 0, -5);
        points.Add(CVector3(1, 2, 3));
        points.Add(CVector3(-1, 0, 0.5));
    }
    XSI::MATH::CTransformation transform;
    XSI::MATH::CVector3Array points;
};

TEST_F(MapArray, ConvertsEveryElementBothWays) {
    tq_xsi::MapArrayToWorldSpace(points, transform);
    ASSERT_EQ(points.GetCount(), 2);
    // Scale comes before translation: (1, 2, 3) doubles to (2, 4, 6) and moves by (10, 0, -5) to
    // (12, 4, 1).
    EXPECT_EQ(points[0], CVector3(12, 4, 1));
    EXPECT_EQ(points[1], CVector3(8, 0, -4));

    // Works on the array the first call has changed, so it should bring back the original points,
    // compared within the tolerance because the way back may round.
    tq_xsi::MapArrayToObjectSpace(points, transform);
    CVector3 first(1, 2, 3), second(-1, 0, 0.5);
    EXPECT_TRUE(tq_xsi::eq(points[0], first));
    EXPECT_TRUE(tq_xsi::eq(points[1], second));
}

TEST_F(MapArray, LeavesAnEmptyArrayEmpty) {
    XSI::MATH::CVector3Array empty;
    tq_xsi::MapArrayToWorldSpace(empty, transform);
    tq_xsi::MapArrayToObjectSpace(empty, transform);
    EXPECT_EQ(empty.GetCount(), 0);
}

}  // namespace
