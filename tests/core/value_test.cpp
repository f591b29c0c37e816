// CValue: type codes, conversions (saturating, NaN to 0, never undefined), text forms.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "host_object.h"
#include "xsi_value.h"

using XSI::CRef;
using XSI::CRefArray;
using XSI::CString;
using XSI::CValue;
using XSI::CValueArray;

namespace {

// Copies the characters into a std::wstring, so EXPECT_EQ compares contents rather than addresses,
// and the result outlives the temporary CString.
std::wstring Text(const CValue& v) { return v.GetAsText().GetWideString(); }

// NaN is unequal even to itself, so a row that expects it must be checked with std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Smallest host object the reference tests need: its only state is the name that FullName hands
// back, so the expected text of a reference is known exactly.
class Named : public XSI::HostObject {
public:
    explicit Named(const wchar_t* in_name) : m_name(in_name) {}
    XSI::siClassID ClassID() const override { return XSI::siX3DObjectID; }
    CString FullName() const override { return m_name; }

private:
    CString m_name;
};

}  // namespace

// The codes are compared with literal numbers, so renumbering the enum fails here even if the rest
// of the code stays consistent with itself. The reference and array codes are not pinned by this
// test.
TEST(CValue, TypeCodesAreTheHostNumbering) {
    EXPECT_EQ(CValue::siEmpty, 0);
    EXPECT_EQ(CValue::siInt2, 2);
    EXPECT_EQ(CValue::siInt4, 3);
    EXPECT_EQ(CValue::siFloat, 4);
    EXPECT_EQ(CValue::siDouble, 5);
    EXPECT_EQ(CValue::siString, 8);
    EXPECT_EQ(CValue::siBool, 11);
    EXPECT_EQ(CValue::siUInt2, 18);
    EXPECT_EQ(CValue::siUInt4, 19);
}

// The stored type follows from the static C++ type of the argument, not from its value. That is
// why the casts and suffixes matter: 3, 3L, 3u and short(3) hold the same number, yet choose
// between three different codes.
TEST(CValue, ConstructorsStoreTheirTypes) {
    EXPECT_EQ(CValue().GetType(), CValue::siEmpty);
    EXPECT_TRUE(CValue().IsEmpty());
    EXPECT_EQ(CValue(true).GetType(), CValue::siBool);
    EXPECT_EQ(CValue(short(-3)).GetType(), CValue::siInt2);
    EXPECT_EQ(CValue((unsigned short)3).GetType(), CValue::siUInt2);
    EXPECT_EQ(CValue(3).GetType(), CValue::siInt4);
    // long has no code of its own and is stored as siInt4, even on platforms where it has 64 bits;
    // CValue.LongKeepsLowThirtyTwoBits covers the bits that do not fit.
    EXPECT_EQ(CValue(3L).GetType(), CValue::siInt4);
    EXPECT_EQ(CValue(3u).GetType(), CValue::siUInt4);
    EXPECT_EQ(CValue(1.5f).GetType(), CValue::siFloat);
    EXPECT_EQ(CValue(1.5).GetType(), CValue::siDouble);
    // A wide literal needs a constructor that takes it directly. With only the bool and CString
    // ones, C++ would prefer the built-in pointer-to-bool conversion, and the value would become a
    // siBool.
    EXPECT_EQ(CValue(L"x").GetType(), CValue::siString);
    EXPECT_EQ(CValue(CString(L"x")).GetType(), CValue::siString);
    EXPECT_EQ(CValue(CRef()).GetType(), CValue::siRef);
    EXPECT_EQ(CValue(CRefArray()).GetType(), CValue::siRefArray);
    EXPECT_EQ(CValue(CValueArray()).GetType(), CValue::siArray);
    CValue v(2.0);
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
}

TEST(CValue, LongKeepsLowThirtyTwoBits) {
    EXPECT_EQ(static_cast<long>(CValue(-5L)), -5L);
    EXPECT_EQ(static_cast<long>(CValue(2147483647L)), 2147483647L);
    // The casts below would overflow a 32-bit long, which is undefined behaviour, so they run only
    // where long is wider.
    if (sizeof(long) > 4) {
        // Only where long is wider: 2^32 + 7 keeps 7, 2^31 becomes -2^31.
        const long big = static_cast<long>(4294967296.0) + 7;
        // An oversized long wraps, unlike an oversized double, which saturates: CValue(1e10) gives
        // 2147483647 in the conversion table.
        EXPECT_EQ(static_cast<int>(CValue(big)), 7);
        // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
        // negating that literal would give a wider type.
        EXPECT_EQ(static_cast<int>(CValue(static_cast<long>(2147483648.0))), -2147483647 - 1);
    }
}

// One row: a value and what each conversion must give.
struct ConversionCase {
    // Shown through SCOPED_TRACE when a check fails, since the test's own name holds just the row
    // index.
    const char* label;
    CValue value;
    // The rows fill these fields by position, so adding or moving one changes what the later
    // columns of the table mean.
    bool b;
    short s;
    unsigned short us;
    int i;
    long l;
    unsigned int ui;
    // A NaN here means that the conversion to double must also give NaN.
    double d;
};

class CValueConversion : public ::testing::TestWithParam<ConversionCase> {};

// Applies each numeric conversion to the same value. For -2.9 the signed types drop the fraction
// and give -2, the unsigned ones clamp to 0, bool is true and double keeps -2.9.
TEST_P(CValueConversion, ToEveryNumberType) {
    const ConversionCase& c = GetParam();
    SCOPED_TRACE(c.label);
    // bool is decided on the value before truncation: -0.5 is true although its int is 0. NaN is
    // false, although a plain C++ cast of NaN to bool gives true.
    EXPECT_EQ(static_cast<bool>(c.value), c.b);
    EXPECT_EQ(static_cast<short>(c.value), c.s);
    EXPECT_EQ(static_cast<unsigned short>(c.value), c.us);
    EXPECT_EQ(static_cast<int>(c.value), c.i);
    EXPECT_EQ(static_cast<long>(c.value), c.l);
    EXPECT_EQ(static_cast<unsigned int>(c.value), c.ui);
    // NaN and infinities pass through to double unchanged; the integer conversions are the ones
    // that replace or clamp them.
    const double d = static_cast<double>(c.value);
    if (std::isnan(c.d)) {
        EXPECT_TRUE(std::isnan(d));
    } else {
        EXPECT_EQ(d, c.d);
    }
}

// Truncation comes before the range check, so 32767.9 is a valid short and 2147483647.5 is a valid
// int. The long column stays within 32 bits even where long is wider. Strings may have a sign, an
// exponent and surrounding spaces, but the whole text must be a number or a truth word: "12abc"
// gives 0, not 12. References and arrays give zero everywhere.
INSTANTIATE_TEST_SUITE_P(
    Table, CValueConversion,
    ::testing::Values(
        ConversionCase{"empty", CValue(), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"true", CValue(true), true, 1, 1, 1, 1, 1u, 1.0},
        ConversionCase{"false", CValue(false), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"2.9", CValue(2.9), true, 2, 2, 2, 2, 2u, 2.9},
        ConversionCase{"-2.9 truncates toward zero", CValue(-2.9), true, -2, 0, -2, -2, 0u, -2.9},
        ConversionCase{"-0.5", CValue(-0.5), true, 0, 0, 0, 0, 0u, -0.5},
        ConversionCase{"1e10 saturates", CValue(1e10), true, 32767, 65535, 2147483647, 2147483647,
                       4294967295u, 1e10},
        ConversionCase{"-1e10 saturates", CValue(-1e10), true, -32768, 0, -2147483647 - 1,
                       -2147483647L - 1, 0u, -1e10},
        ConversionCase{"+inf", CValue(kInf), true, 32767, 65535, 2147483647, 2147483647,
                       4294967295u, kInf},
        ConversionCase{"-inf", CValue(-kInf), true, -32768, 0, -2147483647 - 1, -2147483647L - 1,
                       0u, -kInf},
        ConversionCase{"NaN gives 0", CValue(kNaN), false, 0, 0, 0, 0, 0u, kNaN},
        ConversionCase{"float NaN", CValue(std::numeric_limits<float>::quiet_NaN()), false, 0, 0,
                       0, 0, 0u, kNaN},
        ConversionCase{"32767.9", CValue(32767.9), true, 32767, 32767, 32767, 32767, 32767u,
                       32767.9},
        ConversionCase{"2147483647.5", CValue(2147483647.5), true, 32767, 65535, 2147483647,
                       2147483647, 2147483647u, 2147483647.5},
        ConversionCase{"-2147483648.5", CValue(-2147483648.5), true, -32768, 0, -2147483647 - 1,
                       -2147483647L - 1, 0u, -2147483648.5},
        ConversionCase{"int 70000", CValue(70000), true, 32767, 65535, 70000, 70000, 70000u,
                       70000.0},
        ConversionCase{"int -1", CValue(-1), true, -1, 0, -1, -1, 0u, -1.0},
        ConversionCase{"uint max", CValue(4294967295u), true, 32767, 65535, 2147483647,
                       2147483647, 4294967295u, 4294967295.0},
        ConversionCase{"short -7", CValue(short(-7)), true, -7, 0, -7, -7, 0u, -7.0},
        ConversionCase{"ushort 65535", CValue((unsigned short)65535), true, 32767, 65535, 65535,
                       65535, 65535u, 65535.0},
        ConversionCase{"float 2.5", CValue(2.5f), true, 2, 2, 2, 2, 2u, 2.5},
        ConversionCase{"float 3e38", CValue(3e38f), true, 32767, 65535, 2147483647, 2147483647,
                       4294967295u, static_cast<double>(3e38f)},
        ConversionCase{"string 42", CValue(L"42"), true, 42, 42, 42, 42, 42u, 42.0},
        ConversionCase{"string  -3.75 ", CValue(L" -3.75 "), true, -3, 0, -3, -3, 0u, -3.75},
        ConversionCase{"string +1e3", CValue(L"+1e3"), true, 1000, 1000, 1000, 1000, 1000u,
                       1000.0},
        ConversionCase{"string 99999999999", CValue(L"99999999999"), true, 32767, 65535,
                       2147483647, 2147483647, 4294967295u, 99999999999.0},
        ConversionCase{"string True", CValue(L"True"), true, 1, 1, 1, 1, 1u, 1.0},
        ConversionCase{"string false", CValue(L"false"), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"string abc", CValue(L"abc"), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"string 12abc", CValue(L"12abc"), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"empty string", CValue(L""), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"reference", CValue(CRef()), false, 0, 0, 0, 0, 0u, 0.0},
        ConversionCase{"array", CValue(CValueArray(3)), false, 0, 0, 0, 0, 0u, 0.0}),
    [](const ::testing::TestParamInfo<ConversionCase>& row) {
        // GoogleTest allows only letters, digits and underscores in these names, which rules out
        // the labels. Inserting a row in the middle renames the tests after it.
        return "row" + std::to_string(row.index);
    });

// A finite double beyond the float range becomes the nearest finite float, because a plain C++
// cast of it would be undefined.
TEST(CValue, FloatConversionSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(static_cast<float>(CValue(1e300)), FLT_MAX);
    EXPECT_EQ(static_cast<float>(CValue(-1e300)), -FLT_MAX);
    // Infinity is representable as a float, so it stays infinite and does not become FLT_MAX.
    EXPECT_EQ(static_cast<float>(CValue(kInf)), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(static_cast<float>(CValue(kNaN))));
    EXPECT_EQ(static_cast<float>(CValue(0.1)), 0.1f);
    EXPECT_EQ(static_cast<float>(CValue(7)), 7.0f);
}

struct TextCase {
    CValue value;
    // Must not be null, because the test builds a std::wstring from it.
    const wchar_t* text;
};

class CValueText : public ::testing::TestWithParam<TextCase> {};

// Text can be had through GetAsText or the CString conversion; both must give the same characters
// for every row.
TEST_P(CValueText, GetAsText) {
    EXPECT_EQ(Text(GetParam().value), std::wstring(GetParam().text));
    EXPECT_EQ(std::wstring(static_cast<CString>(GetParam().value).GetWideString()),
              std::wstring(GetParam().text));
}

// Numbers are written with just the digits their own precision needs: one third takes 16 digits as
// a double and 8 as a float, and 0.1f gives "0.1" rather than its widened double value. Whole
// doubles have no decimal point, so 100.0 reads "100", while negative zero keeps its sign. Empty
// values, null references and empty arrays give empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, CValueText,
    ::testing::Values(TextCase{CValue(), L""}, TextCase{CValue(true), L"True"},
                      TextCase{CValue(false), L"False"}, TextCase{CValue(0), L"0"},
                      TextCase{CValue(-42), L"-42"}, TextCase{CValue(-1L), L"-1"},
                      TextCase{CValue(4294967295u), L"4294967295"},
                      TextCase{CValue(short(-32768)), L"-32768"},
                      TextCase{CValue((unsigned short)65535), L"65535"},
                      TextCase{CValue(0.1f), L"0.1"}, TextCase{CValue(0.1), L"0.1"},
                      TextCase{CValue(1.0 / 3.0), L"0.3333333333333333"},
                      TextCase{CValue(1.0f / 3.0f), L"0.33333334"},
                      TextCase{CValue(2.5), L"2.5"}, TextCase{CValue(100.0), L"100"},
                      TextCase{CValue(-0.0), L"-0"}, TextCase{CValue(1e300), L"1e+300"},
                      TextCase{CValue(1.7976931348623157e308), L"1.7976931348623157e+308"},
                      TextCase{CValue(L"text"), L"text"}, TextCase{CValue(CRef()), L""},
                      TextCase{CValue(CValueArray()), L""}));

// Each element is turned into text by its own type's rules and joined with a bare comma, without
// spaces, quotes or brackets.
TEST(CValue, ArrayTextJoinsElements) {
    CValueArray a;
    a.Add(CValue(1));
    a.Add(CValue(L"two"));
    a.Add(CValue(3.5));
    a.Add(CValue(true));
    EXPECT_EQ(Text(CValue(a)), L"1,two,3.5,True");
}

// A reference takes its text from the object's FullName, and a reference array joins those names
// just as a value array joins its elements.
TEST(CValue, ReferenceTextIsFullName) {
    CRef r(new Named(L"sphere.Vorrel"));
    EXPECT_EQ(Text(CValue(r)), L"sphere.Vorrel");
    CRefArray refs;
    refs.Add(r);
    refs.Add(CRef(new Named(L"grid")));
    EXPECT_EQ(Text(CValue(refs)), L"sphere.Vorrel,grid");
}

// Goes from references to values and back, checking that order and object identity survive both
// ways. Sources of an unsuitable type give an invalid reference or an empty array.
TEST(CValue, ReferenceAndArrayConversions) {
    CRef a(new Named(L"a"));
    CRef b(new Named(L"b"));
    CRefArray refs;
    refs.Add(a);
    refs.Add(b);

    // A reference array gives one reference value per element.
    const CValueArray values = static_cast<CValueArray>(CValue(refs));
    // Stops the test here on a wrong count, because the lines below index both elements.
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values[0].GetType(), CValue::siRef);
    EXPECT_EQ(static_cast<CRef>(values[1]), b);

    // An array converts each element to a reference.
    const CRefArray back = static_cast<CRefArray>(CValue(values));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[0], a);
    EXPECT_EQ(back[1], b);

    EXPECT_EQ(static_cast<CRef>(CValue(a)), a);
    // A number is no reference, so the result is a null one; the caller has to check IsValid, as
    // nothing else reports the mismatch.
    EXPECT_FALSE(static_cast<CRef>(CValue(3)).IsValid());
    EXPECT_EQ(static_cast<CRefArray>(CValue(2.0)).GetCount(), 0);
    EXPECT_EQ(static_cast<CValueArray>(CValue(L"x")).GetCount(), 0);
}

struct ChangeCase {
    CValue from;
    CValue::DataType to;
    // When false, ChangeType must report failure and leave the value as it was; expected is then
    // ignored.
    bool succeeds;
    CValue expected;  // when it succeeds
};

class CValueChangeType : public ::testing::TestWithParam<ChangeCase> {};

// Changes a copy, so that the row's source stays available for the comparison after a failure.
TEST_P(CValueChangeType, ChangesOrLeavesUnchanged) {
    const ChangeCase& c = GetParam();
    CValue v(c.from);
    const XSI::CStatus st = v.ChangeType(c.to);
    EXPECT_EQ(st.Succeeded(), c.succeeds) << Text(c.from);
    if (c.succeeds) {
        EXPECT_EQ(v.GetType(), c.to);
        EXPECT_EQ(v, c.expected) << Text(v) << " vs " << Text(c.expected);
    } else {
        // Equality covers type and value, so this catches a half-done change. A failing row cannot
        // use NaN as its source, since it would never compare equal.
        EXPECT_EQ(v, c.from);
    }
}

// ChangeType is stricter than the casts: "seven" casts to 0 but fails here, and an array has text
// but cannot become a siString. Numbers still saturate, so 70000 becomes 65535 as siUInt2. An
// empty value changes to 0, and changing to siEmpty clears the value.
INSTANTIATE_TEST_SUITE_P(
    Table, CValueChangeType,
    ::testing::Values(
        ChangeCase{CValue(2.75), CValue::siInt4, true, CValue(2)},
        ChangeCase{CValue(-1e20), CValue::siInt4, true, CValue(-2147483647 - 1)},
        ChangeCase{CValue(kNaN), CValue::siInt2, true, CValue(short(0))},
        ChangeCase{CValue(70000), CValue::siUInt2, true, CValue((unsigned short)65535)},
        ChangeCase{CValue(-3), CValue::siUInt4, true, CValue(0u)},
        ChangeCase{CValue(3), CValue::siDouble, true, CValue(3.0)},
        ChangeCase{CValue(0.1), CValue::siFloat, true, CValue(0.1f)},
        ChangeCase{CValue(5), CValue::siBool, true, CValue(true)},
        ChangeCase{CValue(0.0), CValue::siBool, true, CValue(false)},
        ChangeCase{CValue(true), CValue::siDouble, true, CValue(1.0)},
        ChangeCase{CValue(L"12.5"), CValue::siDouble, true, CValue(12.5)},
        ChangeCase{CValue(L"True"), CValue::siBool, true, CValue(true)},
        ChangeCase{CValue(L"7"), CValue::siInt4, true, CValue(7)},
        ChangeCase{CValue(L"seven"), CValue::siInt4, false, CValue()},
        ChangeCase{CValue(12), CValue::siString, true, CValue(L"12")},
        ChangeCase{CValue(0.5f), CValue::siString, true, CValue(L"0.5")},
        ChangeCase{CValue(false), CValue::siString, true, CValue(L"False")},
        ChangeCase{CValue(), CValue::siInt4, true, CValue(0)},
        ChangeCase{CValue(4), CValue::siEmpty, true, CValue()},
        ChangeCase{CValue(4), CValue::siInt4, true, CValue(4)},
        ChangeCase{CValue(4), CValue::siRef, false, CValue()},
        ChangeCase{CValue(CValueArray(2)), CValue::siDouble, false, CValue()},
        ChangeCase{CValue(CValueArray(2)), CValue::siString, false, CValue()},
        ChangeCase{CValue(4), static_cast<CValue::DataType>(7), false, CValue()}));

// No numeric promotion takes place in comparisons. Code that wants 3 and 3.0 to match has to
// convert one side first.
TEST(CValue, EqualityComparesTypeAndValue) {
    EXPECT_EQ(CValue(3), CValue(3));
    EXPECT_NE(CValue(3), CValue(3.0));  // same number, other type
    EXPECT_NE(CValue(3), CValue(4));
    EXPECT_EQ(CValue(L"a"), CValue(CString(L"a")));
    EXPECT_NE(CValue(L"a"), CValue(L"b"));
    EXPECT_EQ(CValue(), CValue());
    EXPECT_NE(CValue(kNaN), CValue(kNaN));
    CValueArray a, b;
    // The plain int becomes a CValue implicitly, with type siInt4.
    a.Add(1);
    b.Add(1);
    // The two arrays were filled separately, so equality has to look at the elements and not at
    // shared storage.
    EXPECT_EQ(CValue(a), CValue(b));
    b.Add(2);
    EXPECT_NE(CValue(a), CValue(b));
}

TEST(CValue, CopyAndSelfContainedAssignment) {
    CValueArray inner;
    inner.Add(CValue(L"kept"));
    CValue v(inner);
    CValue copy(v);
    EXPECT_EQ(copy, v);
    // Self-assignment must not release the array before copying from it.
    v = v;
    EXPECT_EQ(copy, v);
    // A value assigned from an element of its own array keeps that element.
    CValueArray outer;
    outer.Add(CValue(inner));
    CValue nested(outer);
    CValueArray view = static_cast<CValueArray>(nested);
    // The source lies inside the array that the target holds, so dropping the old content first
    // could destroy the element being assigned. Afterwards nested holds inner, whose single
    // element gives the text "kept".
    nested = view[0];
    EXPECT_EQ(Text(nested), L"kept");
}
