// The arc cosine that angle-weighted normals are built from: within one unit in the
// last place of the true value on every build, pi and 0 at the ends, NaN outside.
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

using portable_math::ArcCosine;

struct Exact {
    const char* name;
    std::uint64_t x, arc_cosine;  // the value correctly rounded, as bits
};

// Each branch (|x| below 1/2, x below -1/2, x above 1/2), both sides of 1/2, and the
// neighbours of the ends where the square root carries the result.
const Exact c_exact[] = {
    {"zero", 0x0000000000000000, 0x3ff921fb54442d18},
    {"tiny", 0x3c30000000000000, 0x3ff921fb54442d18},
    {"third", 0x3fd5555555555555, 0x3ff3b2028082e8d4},
    {"minus_tenth", 0xbfb999999999999a, 0x3ffabc447ba464a1},
    {"below_half", 0x3fdfffffffffffff, 0x3ff0c152382d7366},
    {"half", 0x3fe0000000000000, 0x3ff0c152382d7366},
    {"minus_half", 0xbfe0000000000000, 0x4000c152382d7366},
    {"minus_0_7", 0xbfe6666666666666, 0x4002c501446cd5f1},
    {"cos_30_degrees", 0x3febb67ae8584cab, 0x3fe0c152382d7364},
    {"0_999", 0x3feff7ced916872b, 0x3fa6e634e566a29e},
    {"below_one", 0x3fefffffffffffff, 0x3e50000000000000},
    {"above_minus_one", 0xbfefffffffffffff, 0x400921fb52442d18},
};

class ArcCosineExact : public ::testing::TestWithParam<Exact> {};

TEST_P(ArcCosineExact, IsWithinOneUnitInTheLastPlace) {
    const Exact& e = GetParam();
    const double x = FromBits(e.x);
    EXPECT_LE(UlpsApart(ArcCosine(x), FromBits(e.arc_cosine)), 1)
        << ArcCosine(x) << " vs " << FromBits(e.arc_cosine);
}

INSTANTIATE_TEST_SUITE_P(Values, ArcCosineExact, ::testing::ValuesIn(c_exact),
                         vorrel_test::CaseName());

TEST(ArcCosine, EndsAreZeroAndPiAndOutsideIsNaN) {
    EXPECT_EQ(ArcCosine(1.0), 0.0);
    EXPECT_EQ(ArcCosine(-1.0), 3.141592653589793);
    for (double x : {1.0000000000000002, -1.0000000000000002, 2.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(ArcCosine(x))) << x;
    }
}

// Over the whole domain: decreasing, and close to the C library's value, which catches
// a wrong branch or sign.
TEST(ArcCosine, DecreasesAndAgreesWithTheLibraryOverTheDomain) {
    std::mt19937_64 rng(0xac);
    std::uniform_real_distribution<double> domain(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        const double x = domain(rng);
        SCOPED_TRACE(x);
        ASSERT_NEAR(ArcCosine(x), std::acos(x), 1e-15);
        ASSERT_LE(ArcCosine(std::nextafter(x, 2.0)), ArcCosine(x));
    }
}

}  // namespace
