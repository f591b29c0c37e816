// The sine and cosine that rotations are built from: within one unit in the last place
// of the true value, with the symmetries exact, on every build.
#include "portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "case_name.h"
#include "float_bits.h"

namespace {

using vorrel_test::FromBits;
using vorrel_test::UlpsApart;

using portable_math::Cosine;
using portable_math::Sine;

struct Exact {
    const char* name;
    std::uint64_t angle, sine, cosine;  // the values correctly rounded, as bits
};

// The angles the rotations meet (degrees times the single-precision factor), the ends
// of the polynomials' interval, and arguments next to multiples of pi/2 where the
// reduction must keep many bits of pi.
const Exact c_exact[] = {
    {"deg30", 0x3fe0c15236000000, 0x3fdffffffc3a778a, 0x3febb67ae96f065d},
    {"deg_minus45", 0xbfe921fb51000000, 0xbfe6a09e642ff7bf, 0x3fe6a09e68ce7fda},
    {"deg90", 0x3ff921fb51000000, 0x3fefffffffffffff, 0x3e4a2168c234c4c6},
    {"deg180", 0x400921fb51000000, 0x3e5a2168c234c4c6, 0xbfeffffffffffffd},
    {"deg270", 0x4012d97c7cc00000, 0xbfeffffffffffffa, 0xbe63990e91a79394},
    {"deg359_5", 0x4019190badb00000, 0xbf81df3e4a8c9807, 0x3fefffb0255f7e6c},
    {"quarter_pi_below", 0x3fe921fb54442d18, 0x3fe6a09e667f3bcc, 0x3fe6a09e667f3bcd},
    {"quarter_pi_above", 0x3fe921fb54442d19, 0x3fe6a09e667f3bcd, 0x3fe6a09e667f3bcc},
    {"half_pi", 0x3ff921fb54442d18, 0x3ff0000000000000, 0x3c91a62633145c07},
    {"three_quarter_pi", 0x4002d97c7f3321d2, 0x3fe6a09e667f3bcd, 0xbfe6a09e667f3bcc},
    {"pi", 0x400921fb54442d18, 0x3ca1a62633145c07, 0xbff0000000000000},
    {"two_pi", 0x401921fb54442d18, 0xbcb1a62633145c07, 0x3ff0000000000000},
    {"tiny", 0x3e10000000000000, 0x3e10000000000000, 0x3ff0000000000000},
    {"minus_5_5", 0xc016000000000000, 0x3fe693c94e0ab057, 0x3fe6ad6c3c07d448},
    {"near_355", 0x4076300000000000, 0xbeff9bd0307d1de3, 0xbfefffffffc18e4c},
    {"thousand", 0x408f400000000000, 0x3fea75cc150a206b, 0x3fe1ff026793f1bb},
    {"hundred_thousand_half_pi", 0x41032cbd0fba43a8, 0x3daaa8ecfb27878a, 0x3ff0000000000000},
    {"end_of_exact_reduction", 0x4139219840000000, 0x3fefc61173c03549, 0x3fbe642cfa2a78f5},
};

class SineCosineExact : public ::testing::TestWithParam<Exact> {};

TEST_P(SineCosineExact, IsWithinOneUnitInTheLastPlace) {
    const Exact& e = GetParam();
    const double angle = FromBits(e.angle);
    EXPECT_LE(UlpsApart(Sine(angle), FromBits(e.sine)), 1) << Sine(angle) << " vs " << FromBits(e.sine);
    EXPECT_LE(UlpsApart(Cosine(angle), FromBits(e.cosine)), 1) << Cosine(angle) << " vs " << FromBits(e.cosine);
    EXPECT_LE(UlpsApart(Sine(-angle), -FromBits(e.sine)), 1);
    EXPECT_LE(UlpsApart(Cosine(-angle), FromBits(e.cosine)), 1);
}

INSTANTIATE_TEST_SUITE_P(Angles, SineCosineExact, ::testing::ValuesIn(c_exact),
                         vorrel_test::CaseName());

// Over many angles of a few turns either way: the symmetries hold to the bit, and the
// values stay close to the C library's, which catches a wrong quadrant or sign.
TEST(SineCosine, IsOddAndEvenAndAgreesWithTheLibraryOverManyTurns) {
    std::mt19937_64 rng(0x51);
    std::uniform_real_distribution<double> turns(-8 * 3.141592653589793, 8 * 3.141592653589793);
    for (int i = 0; i < 200000; ++i) {
        const double a = turns(rng);
        SCOPED_TRACE(a);
        ASSERT_EQ(Sine(-a), -Sine(a));
        ASSERT_EQ(Cosine(-a), Cosine(a));
        ASSERT_NEAR(Sine(a), std::sin(a), 1e-15);
        ASSERT_NEAR(Cosine(a), std::cos(a), 1e-15);
    }
}

TEST(SineCosine, KeepsSignedZeroAndGivesNaNForNonNumbers) {
    EXPECT_TRUE(std::signbit(Sine(-0.0)));
    EXPECT_FALSE(std::signbit(Sine(0.0)));
    EXPECT_EQ(Cosine(-0.0), 1.0);
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(Sine(v))) << v;
        EXPECT_TRUE(std::isnan(Cosine(v))) << v;
    }
}

// Past the exact reduction the angle is first taken modulo one turn: still a sine and
// a cosine of some angle, bounded and on the unit circle.
TEST(SineCosine, HugeAnglesStayOnTheUnitCircle) {
    for (double a : {1647100.0, -1e7, 1e15, 1e300}) {
        const double s = Sine(a), c = Cosine(a);
        EXPECT_NEAR(s * s + c * c, 1.0, 1e-15) << a;
    }
}

}  // namespace
