/*
 * Checks the vector and matrix templates and the two string constants from tq_common.h. A matrix
 * is 16 values stored row by row and points are row vectors, so translation sits in elements 12 to
 * 14. Points are compared exactly, with no tolerance, so even a change in the order of the
 * arithmetic can fail a test. The transform runs over a table of edits to the identity matrix.
 */
#include "tq_common.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

using tq_xsi::tq_sMat4;
using tq_xsi::tq_sVec3;

tq_sVec3<double> vec(double x, double y, double z) {
    tq_sVec3<double> v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

void expect_vec(const tq_sVec3<double>& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(TqSVec3, DefaultIsZeroAndMatrixIsIdentity) {
    expect_vec(tq_sVec3<double>(), 0.0, 0.0, 0.0);
    const tq_sMat4<double> m;
    // The diagonal of a 4x4 matrix stored as 16 values falls at indices 0, 5, 10 and 15, hence the
    // multiple-of-5 test.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << "element " << i;
}

TEST(TqSVec3, AssignsFromHostAndSinglePrecisionVectors) {
    tq_sVec3<float> f;
    f.x = 1.5f;
    f.y = -2.0f;
    f.z = 0.25f;
    tq_sVec3<double> d;
    d = f;
    expect_vec(d, 1.5, -2.0, 0.25);

    // 1e300 is beyond the range of float, so it survives only if the host vector is copied in
    // double precision.
    d = XSI::MATH::CVector3(0.1, -7.0, 1e300);
    expect_vec(d, 0.1, -7.0, 1e300);
}

TEST(TqSVec3, ScalesEveryComponent) {
    struct Case { double scale, x, y, z; };
    const Case cases[] = {{0.0, 0.0, 0.0, 0.0}, {-1.0, -1.5, 2.0, -0.25}, {2.0, 3.0, -4.0, 0.5}};
    for (const Case& c : cases) {
        tq_sVec3<double> v = vec(1.5, -2.0, 0.25);
        v *= c.scale;
        expect_vec(v, c.x, c.y, c.z);
    }
}

// A matrix with a few elements changed from the identity, applied to one point.
struct TransformCase {
    const char* name;
    // Up to four edits; an index of -1 marks an unused slot. An edit overwrites the identity's
    // value, so {0, 0} clears a diagonal 1.
    struct { int index; double value; } changes[4];
    double px, py, pz;
    double ex, ey, ez;
};

class TqSVec3Transform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TqSVec3Transform, TransformsAsARowVector) {
    const TransformCase& c = GetParam();
    tq_sMat4<double> m;
    for (const auto& change : c.changes)
        if (change.index >= 0) m[change.index] = change.value;
    const tq_sMat4<double> before = m;

    tq_sVec3<double> p = vec(c.px, c.py, c.pz);
    p *= m;
    expect_vec(p, c.ex, c.ey, c.ez);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], before[i]) << "the transform changed element " << i;
}

const TransformCase kTransformCases[] = {
    {"identity", {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}, 1.5, -2, 7, 1.5, -2, 7},
    {"translation", {{12, 10}, {13, -20}, {14, 0.5}, {-1, 0}}, 1, 2, 3, 11, -18, 3.5},
    // Column 3 holds the projective part, which the transform never reads.
    {"column_3_ignored", {{3, 5}, {7, -3}, {11, 9}, {15, 0}}, 1, 2, 3, 1, 2, 3},
    // Row vectors: element 1 (row 0, column 1) carries x into y.
    {"row_vector", {{1, 2}, {-1, 0}, {-1, 0}, {-1, 0}}, 3, 0, 0, 3, 6, 0},
    // x*m0 + y*m4 is rounded before z*m8 is added: (2^53 + 1) - 2^53 is 0; any other
    // grouping gives 1.
    {"summation_order", {{0, 9007199254740992.0}, {4, 1}, {8, -9007199254740992.0}, {-1, 0}},
     1, 1, 1, 0, 1, 1},
    // The three results use the old x, y and z: a swap of x and y.
    {"old_components", {{0, 0}, {1, 1}, {4, 1}, {5, 0}}, 2, 5, 9, 5, 2, 9},
};

INSTANTIATE_TEST_SUITE_P(Cases, TqSVec3Transform, ::testing::ValuesIn(kTransformCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TqSMat4, AssignsHostMatrixRowByRow) {
    // Each value is 10 * row + column, so a transposed or shifted copy shows at once: row 2,
    // column 3 holds 23 and must land in element 4 * 2 + 3 = 11.
    const XSI::MATH::CMatrix4 host(0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33);
    tq_sMat4<double> m;
    m = host;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m[4 * r + c], 10.0 * r + c) << "row " << r << " col " << c;
    EXPECT_EQ(m[1], host.GetValue(0, 1));

    // None of the host values matches the identity at its position, so an element left unwritten
    // here would fail the loop below.
    m.identity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << "element " << i;
}

TEST(TqCommonStrings, HoldTheToolCommentAndTheDisclaimer) {
    EXPECT_STREQ(tq_xsi::gc_oTool_comment.GetWideString(), L"Tested on host version 5.1");
    EXPECT_EQ(tq_xsi::gc_oTool_comment.Length(), 26u);

    const wchar_t* text = tq_xsi::gc_oDisclaimer.GetWideString();
    EXPECT_EQ(tq_xsi::gc_oDisclaimer.Length(), 1225u);
    EXPECT_EQ(std::wcsncmp(text, L"Redistribution and use", 22), 0);
    const wchar_t tail[] = L"Use it at your own risk always.";
    const std::size_t n = std::wcslen(tail);
    // Has to end the test on failure: with a text shorter than the tail, the pointer computed
    // below would lie before its start.
    ASSERT_GE(std::wcslen(text), n);
    EXPECT_STREQ(text + std::wcslen(text) - n, tail);
}

}  // namespace
