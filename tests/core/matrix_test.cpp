// CMatrix3 and CMatrix4: element access, products, and the inverse (never dividing by
// zero, leaving a singular matrix as it was).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "case_name.h"
#include "xsi_math.h"

using XSI::MATH::CMatrix3;
using XSI::MATH::CMatrix4;

namespace {

CMatrix4 FromArray(const double (&v)[16]) {
    return CMatrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                    v[13], v[14], v[15]);
}

double MaxDistanceFromIdentity(const CMatrix4& m) {
    double worst = 0.0;
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) {
            worst = std::fmax(worst, std::fabs(m.GetValue(r, c) - (r == c ? 1.0 : 0.0)));
        }
    }
    return worst;
}

}  // namespace

TEST(CMatrix4, DefaultIsIdentityAndValuesAreRowColumn) {
    CMatrix4 m;
    EXPECT_EQ(m, CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    m.Set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) EXPECT_EQ(m.GetValue(r, c), 4 * r + c);
    }
    m.SetValue(3, 1, -1.0);
    EXPECT_EQ(m.GetValue(3, 1), -1.0);
    m.SetIdentity();
    EXPECT_EQ(m, CMatrix4());
}

TEST(CMatrix4, ProductIsThisTimesOther) {
    const CMatrix4 a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
    const CMatrix4 b(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    CMatrix4 ab;
    ab.Mul(a, b);
    // Row 0 of a (1, 2, 0, 0) times b: (-2, 1, 0, 0).
    EXPECT_EQ(ab.GetValue(0, 0), -2.0);
    EXPECT_EQ(ab.GetValue(0, 1), 1.0);
    // Row 3 of a (5, 6, 7, 1) times b: (-6, 5, 7, 1).
    EXPECT_EQ(ab, CMatrix4(-2, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -6, 5, 7, 1));
    CMatrix4 c(a);
    c.MulInPlace(b);
    EXPECT_EQ(c, ab);
    CMatrix4 d(a);
    d.Mul(d, d);  // operands may be the result
    CMatrix4 e;
    e.Mul(a, a);
    EXPECT_EQ(d, e);
}

TEST(CMatrix3, SetGetMultiply) {
    CMatrix3 m;
    EXPECT_EQ(m, CMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 1));
    m.Set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.GetValue(1, 2), 6.0);
    m.SetValue(2, 0, -7.0);
    EXPECT_EQ(m.GetValue(2, 0), -7.0);
    CMatrix3 a(0, 1, 0, -1, 0, 0, 0, 0, 1);
    CMatrix3 b(a);
    b.MulInPlace(a);  // two quarter turns: a half turn
    EXPECT_EQ(b, CMatrix3(-1, 0, 0, 0, -1, 0, 0, 0, 1));
    EXPECT_EQ(m.SetIdentity(), CMatrix3());
}

TEST(CMatrix4, InverseOfRandomInvertibleMatrices) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    for (int n = 0; n < 2000; ++n) {
        double v[16];
        for (double& x : v) x = u(rng);
        const CMatrix4 m = FromArray(v);
        CMatrix4 inv(m);
        ASSERT_TRUE(inv.InvertInPlace()) << n;
        CMatrix4 p;
        p.Mul(m, inv);
        CMatrix4 q;
        q.Mul(inv, m);
        // The error grows with the condition number; random matrices are rarely worse than 1e6.
        EXPECT_LT(MaxDistanceFromIdentity(p), 1e-7) << n;
        EXPECT_LT(MaxDistanceFromIdentity(q), 1e-7) << n;
        // Inverting again gives the matrix back, but for rounding.
        CMatrix4 back(inv);
        ASSERT_TRUE(back.InvertInPlace()) << n;
        for (short r = 0; r < 4; ++r) {
            for (short c = 0; c < 4; ++c) EXPECT_NEAR(back.GetValue(r, c), m.GetValue(r, c), 1e-6) << n;
        }
    }
}

TEST(CMatrix4, InverseOfScaleAndTranslation) {
    CMatrix4 m(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5, 0, 10, -20, 30, 1);
    ASSERT_TRUE(m.InvertInPlace());
    EXPECT_EQ(m, CMatrix4(0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 2, 0, -5, 5, -60, 1));
}

// An affine matrix whose block is the identity or a scale by powers of two inverts to the
// exact values: the opposite translation, divided by the scale. Elimination over the whole
// matrix would pivot on the translation row once a component exceeds 1 and leak rounding
// into entries that must be exactly 0 or 1.
struct ExactCase {
    const char* name;
    double scale[3];
    double t[3];
};

class ExactInverse : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactInverse, IsTheOppositeTranslationOverTheScale) {
    const ExactCase& c = GetParam();
    CMatrix4 m(c.scale[0], 0, 0, 0, 0, c.scale[1], 0, 0, 0, 0, c.scale[2], 0, c.t[0], c.t[1], c.t[2], 1);
    ASSERT_TRUE(m.InvertInPlace());
    const CMatrix4 exact(1 / c.scale[0], 0, 0, 0, 0, 1 / c.scale[1], 0, 0, 0, 0, 1 / c.scale[2], 0,
                         -c.t[0] / c.scale[0], -c.t[1] / c.scale[1], -c.t[2] / c.scale[2], 1);
    for (short r = 0; r < 4; ++r) {
        for (short k = 0; k < 4; ++k) {
            EXPECT_EQ(m.GetValue(r, k), exact.GetValue(r, k)) << r << "," << k;
            EXPECT_FALSE(std::signbit(m.GetValue(r, k)) && m.GetValue(r, k) == 0.0) << "-0 at " << r << "," << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactInverse,
    ::testing::Values(ExactCase{"identity", {1, 1, 1}, {0, 0, 0}},
                      ExactCase{"x_only", {1, 1, 1}, {100.1, 0, 0}},
                      ExactCase{"y_only", {1, 1, 1}, {0, -3.7, 0}},
                      ExactCase{"z_only", {1, 1, 1}, {0, 0, 42.42}},
                      ExactCase{"x_and_z", {1, 1, 1}, {25.27, 0, -16.57}},
                      ExactCase{"x_and_y", {1, 1, 1}, {1.5, 2.5, 0}},
                      ExactCase{"all_three", {1, 1, 1}, {255.9, -128.3, 77.7}},
                      ExactCase{"small_all_three", {1, 1, 1}, {0.01, 0.99, -0.37}},
                      ExactCase{"powers_of_two", {2, 0.5, 4}, {0, 0, 0}},
                      ExactCase{"powers_of_two_moved", {0.25, 8, 2}, {25.27, 0, -16.57}}),
    vorrel_test::CaseName());

TEST(CMatrix4, ExtremeButRegularMatricesInvert) {
    // Huge translation, tiny scale, mixed magnitudes: regular, so they must invert.
    struct Case {
        CMatrix4 m, inverse;
    };
    const Case cases[] = {
        {CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1e17, -1e17, 3e16, 1),
         CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1e17, 1e17, -3e16, 1)},
        {CMatrix4(1e-30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         CMatrix4(1e30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {CMatrix4(1, 1e-20, 0, 0, 1, 2e-20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         CMatrix4(2, -1, 0, 0, -1e20, 1e20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {CMatrix4(0, 0, 3, 0, 1e-12, 0, 0, 0, 0, 5e8, 0, 0, 1, 2, 3, 1),
         CMatrix4(0, 1e12, 0, 0, 0, 0, 2e-9, 0, 1.0 / 3.0, 0, 0, 0, -1, -1e12, -4e-9, 1)},
    };
    for (const Case& c : cases) {
        CMatrix4 inv(c.m);
        ASSERT_TRUE(inv.InvertInPlace());
        for (short r = 0; r < 4; ++r) {
            for (short k = 0; k < 4; ++k) {
                const double want = c.inverse.GetValue(r, k);
                EXPECT_NEAR(inv.GetValue(r, k), want, 1e-15 * std::fabs(want)) << r << "," << k;
            }
        }
    }
}

class SingularMatrix : public ::testing::TestWithParam<CMatrix4> {};

TEST_P(SingularMatrix, LeftUnchangedAndFalse) {
    const CMatrix4 original = GetParam();
    CMatrix4 m(original);
    EXPECT_FALSE(m.InvertInPlace());
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) {
            const double a = m.GetValue(r, c), b = original.GetValue(r, c);
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << r << "," << c;
        }
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, SingularMatrix,
    ::testing::Values(
        CMatrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        // A scale of 0 on x, as the noise transform allows.
        CMatrix4(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1),
        // Two equal rows.
        CMatrix4(1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        // Rank 2, with rounding in the elimination (row 2 = 2 row 1 - row 0).
        CMatrix4(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1),
        // Decimal rows whose sum is the last row: singular but for the rounding of the literals.
        CMatrix4(0.1, 0.7, 0.3, 0.9, 0.2, 0.3, 0.5, 0.7, 0.3, 0.3, 0.8, 1.6, 0.6, 1.3, 1.6, 3.2),
        // The last column all zero.
        CMatrix4(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, 1, 1, 0),
        // Not finite.
        CMatrix4(kNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        CMatrix4(1, 0, 0, 0, 0, kInf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));

// Random rank-deficient matrices: row 3 a combination of the others.
TEST(CMatrix4, RandomSingularMatricesAreRefused) {
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n = 0; n < 500; ++n) {
        double v[16];
        for (int k = 0; k < 12; ++k) v[k] = u(rng);
        const double a = u(rng), b = u(rng), c = u(rng);
        for (int j = 0; j < 4; ++j) v[12 + j] = a * v[j] + b * v[4 + j] + c * v[8 + j];
        CMatrix4 m = FromArray(v);
        const CMatrix4 original(m);
        EXPECT_FALSE(m.InvertInPlace()) << n;
        EXPECT_EQ(m, original) << n;
    }
}
