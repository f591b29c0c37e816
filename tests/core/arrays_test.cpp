// CValueArray, CLongArray, CDoubleArray and CVector3Array.
#include <gtest/gtest.h>

#include "xsi_math.h"
#include "xsi_value.h"

using XSI::CDoubleArray;
using XSI::CLongArray;
using XSI::CValue;
using XSI::CValueArray;
using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

TEST(CValueArray, AddResizeCopyCompare) {
    CValueArray a;
    EXPECT_EQ(a.GetCount(), 0);
    a.Add(CValue(1));
    a.Add(CValue(L"two"));
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[1], CValue(L"two"));
    a[0] = CValue(5.5);
    EXPECT_EQ(static_cast<double>(a[0]), 5.5);

    CValueArray b(a);
    EXPECT_TRUE(b == a);
    b.Add(a[0]);  // an element of the array itself
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b[2], CValue(5.5));
    EXPECT_FALSE(b == a);

    b.Resize(5);
    EXPECT_EQ(b.GetCount(), 5);
    EXPECT_TRUE(b[4].IsEmpty());
    b.Resize(1);
    EXPECT_EQ(b.GetCount(), 1);
    b.Resize(-3);
    EXPECT_EQ(b.GetCount(), 0);
    b = a;
    EXPECT_TRUE(b == a);
    b = b;
    EXPECT_TRUE(b == a);
    b.Clear();
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(CValueArray(3).GetCount(), 3);
    EXPECT_EQ(CValueArray(-1).GetCount(), 0);
}

TEST(CLongArray, Basics) {
    CLongArray a(2);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[0], 0);
    a[1] = -7;
    a.Add(9);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[1], -7);
    EXPECT_EQ(a[2], 9);
    CLongArray b;
    b = a;
    a.Clear();
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b[2], 9);
    b.Resize(10);
    EXPECT_EQ(b[9], 0);
    const CLongArray& cb = b;
    EXPECT_EQ(cb[1], -7);
}

TEST(CDoubleArray, Basics) {
    CDoubleArray a;
    a.Add(0.5);
    a.Add(-2.25);
    CDoubleArray b(a);
    b[0] = 1.0;
    EXPECT_EQ(a[0], 0.5);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], -2.25);
    b.Resize(0);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(CDoubleArray(4).GetCount(), 4);
}

TEST(CVector3Array, ContiguousStorage) {
    CVector3Array a;
    EXPECT_EQ(a.GetArray(), nullptr);
    a.Resize(3);
    a[0].Set(1, 2, 3);
    a.Add(CVector3(4, 5, 6));
    ASSERT_EQ(a.GetCount(), 4);
    CVector3* data = a.GetArray();
    ASSERT_NE(data, nullptr);
    for (long i = 0; i < a.GetCount(); ++i) EXPECT_EQ(&data[i], &a[i]);
    EXPECT_EQ(data[3], CVector3(4, 5, 6));
    data[1].PutY(9.0);
    EXPECT_EQ(a[1].GetY(), 9.0);

    const CVector3Array copy(a);
    EXPECT_NE(copy.GetArray(), a.GetArray());
    EXPECT_EQ(copy[0], CVector3(1, 2, 3));
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetArray(), nullptr);
    EXPECT_EQ(copy.GetCount(), 4);
}
