// CTransformation: rotation orders and directions, S then R then T, decomposition,
// and the two Map functions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "xsi_math.h"

using XSI::MATH::CMatrix3;
using XSI::MATH::CMatrix4;
using XSI::MATH::CRotation;
using XSI::MATH::CTransformation;
using XSI::MATH::CVector3;

namespace {

const double kPi = 3.14159265358979323846;
// A quarter turn in radians. As a double it is not exactly pi/2, so its cosine is about 6e-17
// rather than 0, and results built from it are compared with a tolerance.
const double kQuarter = kPi / 2.0;

// The reference single-axis rotations for row vectors, written out independently.
CMatrix3 Rx(double a) { return CMatrix3(1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)); }
// The minus sign sits above the diagonal here, unlike in the X and Z matrices. That makes a
// positive angle take z towards x: for a quarter turn, row 2 is (1, 0, 0), which is where (0, 0,
// 1) lands.
CMatrix3 Ry(double a) { return CMatrix3(std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)); }
CMatrix3 Rz(double a) { return CMatrix3(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1); }

// The point is a row on the left, so each result component sums down a column of the matrix. In a
// product of matrices the leftmost one therefore acts first. It is written out here so that the
// reference does not rest on the library's own mapping.
CVector3 Times(const CVector3& p, const CMatrix3& m) {
    const double x = p.GetX(), y = p.GetY(), z = p.GetZ();
    return CVector3(x * m.GetValue(0, 0) + y * m.GetValue(1, 0) + z * m.GetValue(2, 0),
                    x * m.GetValue(0, 1) + y * m.GetValue(1, 1) + z * m.GetValue(2, 1),
                    x * m.GetValue(0, 2) + y * m.GetValue(1, 2) + z * m.GetValue(2, 2));
}

// Maps through the whole transformation, so it is a pure rotation only when t has its default
// scale and translation, as the results of Rotation do.
CVector3 Rotate(const CTransformation& t, const CVector3& p) {
    return XSI::MATH::MapObjectPositionToWorldSpace(t, p);
}

// Angles are always given as x, y, z, whatever the order; the order only decides which of them
// acts first.
CTransformation Rotation(double x, double y, double z, CRotation::RotationOrder order) {
    CTransformation t;
    t.SetRotationFromXYZAnglesValues(x, y, z, order);
    return t;
}

// The default tolerance suits coordinates of a few units. Tests with larger coordinates or longer
// chains of arithmetic pass their own.
void ExpectNear(const CVector3& a, const CVector3& b, double tol = 1e-12) {
    EXPECT_NEAR(a.GetX(), b.GetX(), tol);
    EXPECT_NEAR(a.GetY(), b.GetY(), tol);
    EXPECT_NEAR(a.GetZ(), b.GetZ(), tol);
}

void ExpectNear(const CMatrix4& a, const CMatrix4& b, double tol) {
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) EXPECT_NEAR(a.GetValue(r, c), b.GetValue(r, c), tol) << r << "," << c;
    }
}

}  // namespace

// Positive angles turn counter-clockwise about their axis (right-handed).
TEST(CTransformation, QuarterTurnsAreCounterClockwise) {
    ExpectNear(Rotate(Rotation(0, 0, kQuarter, CRotation::siXYZ), CVector3(1, 0, 0)), CVector3(0, 1, 0));
    ExpectNear(Rotate(Rotation(kQuarter, 0, 0, CRotation::siXYZ), CVector3(0, 1, 0)), CVector3(0, 0, 1));
    ExpectNear(Rotate(Rotation(0, kQuarter, 0, CRotation::siXYZ), CVector3(0, 0, 1)), CVector3(1, 0, 0));
    // And the reference matrices agree.
    ExpectNear(Times(CVector3(1, 0, 0), Rz(kQuarter)), CVector3(0, 1, 0));
    ExpectNear(Times(CVector3(0, 1, 0), Rx(kQuarter)), CVector3(0, 0, 1));
    ExpectNear(Times(CVector3(0, 0, 1), Ry(kQuarter)), CVector3(1, 0, 0));
}

// Pairs an order with its axes spelled out as characters. The test walks the string to build the
// expected result, and the same string names the test case.
struct OrderCase {
    CRotation::RotationOrder order;
    const char* axes;  // the axes in the order they act
};

class RotationOrder : public ::testing::TestWithParam<OrderCase> {};

// The matrix of each order applies the three axis rotations in the order of its name:
// rotating a point by it is rotating it about the first axis, then the second, then the third.
TEST_P(RotationOrder, AppliesAxesInTheNamedOrder) {
    const OrderCase& c = GetParam();
    // Each order gets its own sequence of angles, the same in every run, so a failure can be
    // repeated.
    std::mt19937 rng(static_cast<unsigned>(c.order) + 1u);
    std::uniform_real_distribution<double> angle(-kPi, kPi), coord(-5.0, 5.0);
    for (int n = 0; n < 100; ++n) {
        const double ax = angle(rng), ay = angle(rng), az = angle(rng);
        const CTransformation t = Rotation(ax, ay, az, c.order);
        const CVector3 p(coord(rng), coord(rng), coord(rng));
        // Carries the point through the reference rotations one axis at a time, for comparison
        // with the single combined rotation in t.
        CVector3 stepwise = p;
        // For "YXZ" the steps are Ry, Rx, Rz, each applied to the result of the one before. The
        // two other angles of the single-axis transformation are zero, so the order passed to it
        // makes no difference.
        for (const char* a = c.axes; *a; ++a) {
            // One axis at a time, through the transformation itself and through the reference.
            const CTransformation single = Rotation(*a == 'X' ? ax : 0.0, *a == 'Y' ? ay : 0.0,
                                                    *a == 'Z' ? az : 0.0, CRotation::siXYZ);
            const CMatrix3 ref = *a == 'X' ? Rx(ax) : (*a == 'Y' ? Ry(ay) : Rz(az));
            ExpectNear(Rotate(single, stepwise), Times(stepwise, ref));
            // Moves on with the reference result, not the library's, so that an error in one axis
            // cannot carry over into the expected value of the next.
            stepwise = Times(stepwise, ref);
        }
        // Looser than the single steps, because rounding from three rotations adds up.
        ExpectNear(Rotate(t, p), stepwise, 1e-11);
    }
}

// The lambda turns the axes into the test name. Names within a suite must be unique and made of
// letters, digits or underscores, which the six strings are.
INSTANTIATE_TEST_SUITE_P(Table, RotationOrder,
                         ::testing::Values(OrderCase{CRotation::siXYZ, "XYZ"},
                                           OrderCase{CRotation::siXZY, "XZY"},
                                           OrderCase{CRotation::siYXZ, "YXZ"},
                                           OrderCase{CRotation::siYZX, "YZX"},
                                           OrderCase{CRotation::siZXY, "ZXY"},
                                           OrderCase{CRotation::siZYX, "ZYX"}),
                         [](const ::testing::TestParamInfo<OrderCase>& row) {
                             return std::string(row.param.axes);
                         });

// Quarter turns about X and Y, worked by hand: the orders give different results.
TEST(CTransformation, QuarterTurnsInTwoOrders) {
    // XYZ: X takes (0,1,0) to (0,0,1), then Y takes it to (1,0,0).
    ExpectNear(Rotate(Rotation(kQuarter, kQuarter, 0, CRotation::siXYZ), CVector3(0, 1, 0)), CVector3(1, 0, 0));
    // YXZ: Y leaves (0,1,0) where it is, then X takes it to (0,0,1).
    ExpectNear(Rotate(Rotation(kQuarter, kQuarter, 0, CRotation::siYXZ), CVector3(0, 1, 0)), CVector3(0, 0, 1));
    // ZYX on (1,0,0) with all three quarter turns: Z -> (0,1,0), Y leaves it, X -> (0,0,1).
    ExpectNear(Rotate(Rotation(kQuarter, kQuarter, kQuarter, CRotation::siZYX), CVector3(1, 0, 0)),
               CVector3(0, 0, 1));
}

TEST(CTransformation, OrderOutsideRangeIsXYZ) {
    // All three angles are non-zero and different, so another order would give another matrix. The
    // comparisons can be exact because the same angles must go through the same arithmetic once
    // the order falls back to siXYZ.
    const CMatrix4 xyz = Rotation(0.3, -0.7, 1.9, CRotation::siXYZ).GetMatrix4();
    EXPECT_EQ(Rotation(0.3, -0.7, 1.9, static_cast<CRotation::RotationOrder>(7)).GetMatrix4(), xyz);
    EXPECT_EQ(Rotation(0.3, -0.7, 1.9, static_cast<CRotation::RotationOrder>(-1)).GetMatrix4(), xyz);
}

TEST(CTransformation, DefaultIsIdentity) {
    CTransformation t;
    EXPECT_EQ(t.GetMatrix4(), CMatrix4());
    EXPECT_EQ(t.GetScaling(), CVector3(1, 1, 1));
    EXPECT_EQ(t.GetTranslation(), CVector3(0, 0, 0));
    EXPECT_EQ(t.GetRotationMatrix3(), CMatrix3());
}

// A point is scaled, then rotated, then translated.
TEST(CTransformation, ScaleThenRotateThenTranslate) {
    CTransformation t;
    t.SetScalingFromValues(2, 1, 1);
    // The order argument is left out; with a turn about one axis only, its value would not matter.
    t.SetRotationFromXYZAnglesValues(0, 0, kQuarter);
    t.SetTranslationFromValues(10, 0, 0);
    // (1,0,0) scaled: (2,0,0); rotated: (0,2,0); translated: (10,2,0).
    ExpectNear(XSI::MATH::MapObjectPositionToWorldSpace(t, CVector3(1, 0, 0)), CVector3(10, 2, 0));
    const CMatrix4 m = t.GetMatrix4();
    EXPECT_EQ(m.GetValue(3, 0), 10.0);  // translation in the fourth row
    EXPECT_EQ(m.GetValue(0, 3), 0.0);
    EXPECT_EQ(m.GetValue(3, 3), 1.0);
    CMatrix4 expected;
    CMatrix4 s(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    CMatrix4 r(std::cos(kQuarter), std::sin(kQuarter), 0, 0, -std::sin(kQuarter), std::cos(kQuarter), 0, 0,
               0, 0, 1, 0, 0, 0, 0, 1);
    CMatrix4 tr(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1);
    // Scale stands leftmost because points are rows: s acts first, then r, then tr. Swapping s and
    // r would stretch the already turned point along the wrong axis, giving (10, 1, 0) instead of
    // (10, 2, 0).
    expected.Mul(s, r).MulInPlace(tr);
    ExpectNear(m, expected, 1e-15);
}

TEST(CTransformation, Matrix4RoundTrip) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.01, 8.0), pos(-256.0, 256.0);
    for (int n = 0; n < 200; ++n) {
        CTransformation t;
        // The scales stay positive so that they can be compared directly afterwards. A matrix
        // cannot tell negative scales on two axes from a half turn about the third. The order in
        // which the three arguments are drawn is up to the compiler, so the values may differ
        // between builds; the checks do not depend on them.
        t.SetScalingFromValues(scale(rng), scale(rng), scale(rng));
        t.SetRotationFromXYZAnglesValues(angle(rng), angle(rng), angle(rng),
                                         static_cast<CRotation::RotationOrder>(n % 6));
        t.SetTranslationFromValues(pos(rng), pos(rng), pos(rng));
        const CMatrix4 m = t.GetMatrix4();
        CTransformation u;
        u.SetMatrix4(m);
        // The matrices are compared, not the angles, since different angles and orders can
        // describe the same rotation.
        ExpectNear(u.GetMatrix4(), m, 1e-12);
        ExpectNear(u.GetScaling(), t.GetScaling(), 1e-12);
        // Exact, unlike the scaling: the translation has to pass through the fourth row without
        // any arithmetic.
        EXPECT_EQ(u.GetTranslation(), t.GetTranslation());
    }
}

TEST(CTransformation, ZeroRowDecomposesToZeroScaleAndIdentityRow) {
    // Row 0 is zero, row 1 has length 3 and row 2 has length 2. Those lengths are the expected
    // scales, and the divided rows (0, 0, 1) and (0, -1, 0) the expected rotation. Row 0 has no
    // direction to divide out, so it takes the identity row. The minus sign stays in the rotation,
    // not in the scale.
    CMatrix4 m(0, 0, 0, 0, 0, 0, 3, 0, 0, -2, 0, 0, 1, 2, 3, 1);
    CTransformation t;
    t.SetMatrix4(m);
    EXPECT_EQ(t.GetScaling(), CVector3(0, 3, 2));
    EXPECT_EQ(t.GetRotationMatrix3(), CMatrix3(1, 0, 0, 0, 0, 1, 0, -1, 0));
    EXPECT_EQ(t.GetTranslation(), CVector3(1, 2, 3));
    EXPECT_EQ(t.GetMatrix4(), m);
}

TEST(CTransformation, MulInPlaceIsThisThenParent) {
    CTransformation child, parent;
    child.SetTranslationFromValues(1, 0, 0);
    parent.SetRotationFromXYZAnglesValues(0, 0, kQuarter);
    parent.SetTranslationFromValues(0, 0, 5);
    CMatrix4 expected;
    expected.Mul(child.GetMatrix4(), parent.GetMatrix4());
    child.MulInPlace(parent);
    ExpectNear(child.GetMatrix4(), expected, 1e-15);
    // The child moves the origin to (1, 0, 0), the parent's quarter turn takes that to (0, 1, 0),
    // and the parent's translation adds 5 on z. With the parent applied first the result would be
    // (1, 0, 5).
    ExpectNear(XSI::MATH::MapObjectPositionToWorldSpace(child, CVector3(0, 0, 0)), CVector3(0, 1, 5));
}

TEST(CTransformation, MapFunctionsAreInverse) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.1, 8.0), pos(-100.0, 100.0);
    for (int n = 0; n < 200; ++n) {
        CTransformation t;
        // The negative y scale adds mirroring, which still has an inverse. The lower bound of 0.1
        // keeps every transform well away from a singular one.
        t.SetScalingFromValues(scale(rng), -scale(rng), scale(rng));
        t.SetRotationFromXYZAnglesValues(angle(rng), angle(rng), angle(rng),
                                         static_cast<CRotation::RotationOrder>(n % 6));
        t.SetTranslationFromValues(pos(rng), pos(rng), pos(rng));
        const CVector3 p(pos(rng), pos(rng), pos(rng));
        const CVector3 world = XSI::MATH::MapObjectPositionToWorldSpace(t, p);
        // The way back divides by scales as small as 0.1 and works on positions up to 100, so
        // rounding grows and the tolerance is wider than in the rotation tests.
        ExpectNear(XSI::MATH::MapWorldPositionToObjectSpace(t, world), p, 1e-9);
        // The opposite direction: p is now taken as a world point, carried into object space and
        // back.
        const CVector3 object = XSI::MATH::MapWorldPositionToObjectSpace(t, p);
        ExpectNear(XSI::MATH::MapObjectPositionToWorldSpace(t, object), p, 1e-9);
    }
}

TEST(CTransformation, SingularTransformLeavesWorldPointAsIs) {
    CTransformation t;
    // A scale of 0 flattens x, so many object points share one world point and there is no
    // inverse. The mapping then returns its input whole, without even taking off the translation.
    t.SetScalingFromValues(0, 1, 1);
    t.SetTranslationFromValues(4, 5, 6);
    const CVector3 p(1, 2, 3);
    EXPECT_EQ(XSI::MATH::MapWorldPositionToObjectSpace(t, p), p);
}

// The noise transform: position 10 on x gives an inverse whose fourth row is
// (-10, 0, 0, 1); a scale of 2 on x gives an inverse whose first element is 0.5.
TEST(CTransformation, NoiseTransformInverses) {
    CTransformation t;
    t.SetScalingFromValues(1, 1, 1);
    t.SetRotationFromXYZAnglesValues(0, 0, 0, CRotation::siXYZ);
    t.SetTranslationFromValues(10, 0, 0);
    CMatrix4 m = t.GetMatrix4();
    // ASSERT rather than EXPECT: a failed inversion leaves the matrix as it was, so comparing it
    // afterwards would say nothing useful.
    ASSERT_TRUE(m.InvertInPlace());
    EXPECT_EQ(m, CMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, 0, 0, 1));
    CTransformation s;
    s.SetScalingFromValues(2, 1, 1);
    CMatrix4 n = s.GetMatrix4();
    ASSERT_TRUE(n.InvertInPlace());
    // 0.5 has an exact binary form, so the reciprocal of 2 can be compared without a tolerance.
    EXPECT_EQ(n.GetValue(0, 0), 0.5);
}
