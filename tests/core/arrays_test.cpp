// CValueArray, CLongArray, CDoubleArray and CVector3Array.
#include <gtest/gtest.h>

#include <vector>

#include "case_name.h"
#include "xsi_math.h"
#include "xsi_value.h"

using XSI::CDoubleArray;
using XSI::CLongArray;
using XSI::CValue;
using XSI::CValueArray;
using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

// The steps run on one pair of arrays and each builds on the state the last one left, so their
// order matters.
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
    // The argument refers into the storage that Add may have to move while growing, so the value
    // must survive that move.
    b.Add(a[0]);  // an element of the array itself
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b[2], CValue(5.5));
    EXPECT_FALSE(b == a);

    // Growing from 3 to 5 must fill the new places with empty values.
    b.Resize(5);
    EXPECT_EQ(b.GetCount(), 5);
    EXPECT_TRUE(b[4].IsEmpty());
    b.Resize(1);
    EXPECT_EQ(b.GetCount(), 1);
    // A negative count means zero elements, here and in the constructor below.
    b.Resize(-3);
    EXPECT_EQ(b.GetCount(), 0);
    b = a;
    EXPECT_TRUE(b == a);
    // Self-assignment must not release the elements before they are copied.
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
    // Emptying the source after the assignment shows that b does not depend on it.
    a.Clear();
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b[2], 9);
    // Index 9 is the last of the new elements, which must start at zero.
    b.Resize(10);
    EXPECT_EQ(b[9], 0);
    // Reads through the const form of the index operator, which the checks above do not use.
    const CLongArray& cb = b;
    EXPECT_EQ(cb[1], -7);
}

TEST(CDoubleArray, Basics) {
    CDoubleArray a;
    a.Add(0.5);
    a.Add(-2.25);
    CDoubleArray b(a);
    // Writing the copy must leave the 0.5 in the source.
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
    // Fetched after the Add, since growing may move the elements and leave an older pointer
    // dangling.
    CVector3* data = a.GetArray();
    ASSERT_NE(data, nullptr);
    // Comparing addresses, not values, is what proves that the elements lie one after another.
    for (long i = 0; i < a.GetCount(); ++i) EXPECT_EQ(&data[i], &a[i]);
    EXPECT_EQ(data[3], CVector3(4, 5, 6));
    data[1].PutY(9.0);
    EXPECT_EQ(a[1].GetY(), 9.0);

    const CVector3Array copy(a);
    // The copy starts out sharing, but GetArray on the non-const a hands out a writable pointer
    // and so must first give a elements of its own.
    EXPECT_NE(copy.GetArray(), a.GetArray());
    EXPECT_EQ(copy[0], CVector3(1, 2, 3));
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetArray(), nullptr);
    EXPECT_EQ(copy.GetCount(), 4);
}

// Copies share their elements until one of them is written: every way of writing gives
// the written array elements of its own and leaves every other copy as it was, whether
// the copy or the array it was copied from is written.
struct SharedWriteCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*write)(CVector3Array&);
    std::vector<CVector3> written;  // what the written array holds after
};

class CVector3ArrayCopies : public ::testing::TestWithParam<SharedWriteCase> {};

// The starting content for every write case; each expected list in the table is this one after its
// write.
const std::vector<CVector3> kThree{CVector3(1, 2, 3), CVector3(4, 5, 6), CVector3(7, 8, 9)};

CVector3Array ArrayOf(const std::vector<CVector3>& vectors) {
    CVector3Array a;
    for (const CVector3& v : vectors) a.Add(v);
    return a;
}

// The array is taken as const so that indexing only reads. Non-const indexing counts as a write
// and would separate the copies, which would defeat the sharing check that follows in the test. A
// wrong count ends this function before any element is read out of range.
void ExpectHolds(const CVector3Array& a, const std::vector<CVector3>& expected) {
    ASSERT_EQ(a.GetCount(), static_cast<long>(expected.size()));
    for (long i = 0; i < a.GetCount(); ++i) EXPECT_EQ(a[i], expected[static_cast<std::size_t>(i)]) << "element " << i;
}

TEST_P(CVector3ArrayCopies, AWriteThroughOneCopyDoesNotShowInAnother) {
    for (const bool write_the_source : {false, true}) {
        SCOPED_TRACE(write_the_source ? "writing the source" : "writing the copy");
        CVector3Array source = ArrayOf(kThree);
        CVector3Array copy(source);
        // A third owner, made by assignment instead of the copy constructor and never written. It
        // leaves two arrays sharing after one has been written.
        CVector3Array assigned;
        assigned = source;
        // A const view, because asking the non-const source for its pointer would end the sharing
        // that the next line checks.
        const CVector3Array& read = source;
        EXPECT_EQ(static_cast<const CVector3Array&>(copy).GetArray(), read.GetArray()) << "a copy shares";

        // Both names are references to the arrays above, so the same checks serve either
        // direction.
        CVector3Array& written = write_the_source ? source : copy;
        CVector3Array& other = write_the_source ? copy : source;
        GetParam().write(written);
        ExpectHolds(written, GetParam().written);
        ExpectHolds(other, kThree);
        ExpectHolds(assigned, kThree);
        EXPECT_EQ(static_cast<const CVector3Array&>(other).GetArray(),
                  static_cast<const CVector3Array&>(assigned).GetArray())
            << "the copies not written still share";
    }
}

// The rows cover changing an element in place, changing the count and replacing the content. In
// add_own_element the added value lives in the array being separated and grown, so it must outlast
// both steps.
INSTANTIATE_TEST_SUITE_P(
    Writes, CVector3ArrayCopies,
    ::testing::Values(
        SharedWriteCase{"index", [](CVector3Array& a) { a[1].PutY(-5.0); },
                        {CVector3(1, 2, 3), CVector3(4, -5, 6), CVector3(7, 8, 9)}},
        SharedWriteCase{"pointer", [](CVector3Array& a) { a.GetArray()[2].PutX(0.5); },
                        {CVector3(1, 2, 3), CVector3(4, 5, 6), CVector3(0.5, 8, 9)}},
        SharedWriteCase{"in_place_arithmetic", [](CVector3Array& a) { a[0] *= 2.0; },
                        {CVector3(2, 4, 6), CVector3(4, 5, 6), CVector3(7, 8, 9)}},
        SharedWriteCase{"add_own_element", [](CVector3Array& a) { a.Add(a[0]); },
                        {CVector3(1, 2, 3), CVector3(4, 5, 6), CVector3(7, 8, 9), CVector3(1, 2, 3)}},
        SharedWriteCase{"grow", [](CVector3Array& a) { a.Resize(4); },
                        {CVector3(1, 2, 3), CVector3(4, 5, 6), CVector3(7, 8, 9), CVector3()}},
        SharedWriteCase{"shrink", [](CVector3Array& a) { a.Resize(1); }, {CVector3(1, 2, 3)}},
        SharedWriteCase{"resize_to_zero", [](CVector3Array& a) { a.Resize(0); }, {}},
        SharedWriteCase{"clear", [](CVector3Array& a) { a.Clear(); }, {}},
        SharedWriteCase{"assign_another", [](CVector3Array& a) { a = ArrayOf({CVector3(-1, -1, -1)}); },
                        {CVector3(-1, -1, -1)}}),
    vorrel_test::CaseName());

// The last owner of shared elements frees them; the others keep reading them.
TEST(CVector3Array, SharedElementsOutliveTheArrayTheyWereCopiedFrom) {
    // On the heap so that it can be destroyed in the middle of the test, while the copy lives on.
    CVector3Array* source = new CVector3Array(ArrayOf(kThree));
    const CVector3Array copy(*source);
    delete source;
    ExpectHolds(copy, kThree);
    CVector3Array again(copy);
    // Here the elements have two owners, and assigning the array to itself must not upset that
    // ownership or lose them.
    again = again;
    ExpectHolds(again, kThree);
}
