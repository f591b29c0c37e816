// Parameters made through the factory's "CreateParamDef": the eleven values read back,
// clamping to the hard range, keys and the current time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "standin_test_support.h"

using standin_test::Def;
using standin_test::Text;
using XSI::CValue;

namespace {

// Rows handed to the factory exactly as a plug-in hands them: ranges of double
// parameters as single precision, data types as their numbers.
const std::vector<Def>& Rows() {
    // The order matters: parameters are added and compared by position, and tests pick "Frequency"
    // as row 0 and "Octaves" as row 2. After the texts come the default, the hard range and the
    // suggested range. "Label" leaves both ranges empty, which must also survive the round trip.
    static const std::vector<Def> rows = {
        {L"Frequency", CValue::siDouble, 16449, 2053, L"Frequency", L"Noise frequency", 1.0f, 0.0001f, 100.0f,
         0.0001f, 10.0f},
        {L"Active", CValue::siBool, 16449, 2053, L"Active", L"Active", true, false, true, false, true},
        {L"Octaves", CValue::siInt4, 16449, 2053, L"Complexity", L"Octave count", 3L, 1L, 16L, 1L, 8L},
        {L"Order", CValue::siUInt2, 16449, 4, L"Rotation order", L"Order of the rotations", 0L, 0L, 10L, 0L,
         10L},
        {L"Label", CValue::siString, 0, 0, L"Label", L"", L"none", CValue(), CValue(), CValue(), CValue()},
    };
    return rows;
}

// The callback that fills a new property. The context's source is the property being made, and the
// parameters are added to it in row order.
XSI::CStatus RowsDefine(XSI::CRef& in_context) {
    XSI::CustomProperty property(XSI::Context(in_context).GetSource());
    for (const Def& d : Rows()) property.AddParameterFromDef(standin_test::MakeDef(d));
    return XSI::CStatus::OK;
}

class ParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before AddProperty, which looks the property up by this name
        // and relies on the callback to give it its parameters.
        standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"pt_rows", {{L"Define", &RowsDefine}});
        object = host.AddPolygonMesh(L"mesh", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 2}});
        property = object.AddProperty(L"pt_rows", false, L"Rows");
    }

    XSI::Parameter Param(const wchar_t* name) const { return property.GetParameter(name); }

    standin::Host host;
    XSI::X3DObject object;
    XSI::CustomProperty property;
};

// A value read back equals the value handed over, in the parameter's type.
void ExpectSame(const CValue& actual, const CValue& given, CValue::DataType type, const char* what) {
    SCOPED_TRACE(what);
    if (given.IsEmpty()) {
        EXPECT_TRUE(actual.IsEmpty());
        return;
    }
    EXPECT_EQ(actual.GetType(), type);
    if (type == CValue::siString) EXPECT_EQ(Text(actual.GetAsText()), Text(given.GetAsText()));
    else EXPECT_EQ(static_cast<double>(actual), static_cast<double>(given));
}

TEST_F(ParameterTest, EveryOneOfTheElevenValuesReadsBackUnchanged) {
    const XSI::CParameterRefArray all = property.GetParameters();
    // Asserted so that the loop can index the collection by row.
    ASSERT_EQ(all.GetCount(), static_cast<long>(Rows().size()));
    for (std::size_t i = 0; i < Rows().size(); ++i) {
        const Def& d = Rows()[i];
        // Narrows the name one character at a time, which is enough for the plain ASCII names used
        // in these rows.
        SCOPED_TRACE(std::string(d.name, d.name + std::wcslen(d.name)));
        const XSI::Parameter p(all[static_cast<long>(i)]);
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(Text(p.GetScriptName()), d.name);
        EXPECT_EQ(p.GetValueType(), d.type);
        EXPECT_EQ(p.GetClassification(), d.classification);
        EXPECT_EQ(p.GetCapabilities(), d.capabilities);
        EXPECT_EQ(Text(p.GetDisplayName()), d.display);
        EXPECT_EQ(Text(p.GetName()), d.display) << "a parameter's name is its display name";
        EXPECT_EQ(Text(p.GetDescription()), d.description);
        ExpectSame(p.GetDefault(), d.def, d.type, "default");
        ExpectSame(p.GetMin(), d.min, d.type, "minimum");
        ExpectSame(p.GetMax(), d.max, d.type, "maximum");
        ExpectSame(p.GetSuggestedMin(), d.suggestedMin, d.type, "suggested minimum");
        ExpectSame(p.GetSuggestedMax(), d.suggestedMax, d.type, "suggested maximum");
        // A new parameter starts at its default.
        ExpectSame(p.GetValue(), d.def, d.type, "value");
        EXPECT_EQ(Text(p.GetFullName()), L"mesh.Rows." + std::wstring(d.name));
    }
}

TEST_F(ParameterTest, ASinglePrecisionRangeKeepsItsSinglePrecisionValue) {
    const XSI::Parameter frequency = Param(L"Frequency");
    // Widening a float to double is exact, so equality can be asked for. 0.0001 has no exact
    // binary form, and its float and double versions differ, which the next check relies on.
    EXPECT_EQ(static_cast<double>(frequency.GetMin()), static_cast<double>(0.0001f));
    EXPECT_NE(static_cast<double>(frequency.GetMin()), 0.0001) << "not rounded to the nearest double";
}

TEST_F(ParameterTest, GetParameterValueIsTheParametersValueAtThatTime) {
    // With no time given, the call reads the default, 3, and after PutValue it must show the new
    // value.
    EXPECT_EQ(static_cast<long>(property.GetParameterValue(L"Octaves")), 3);
    ASSERT_EQ(Param(L"Octaves").PutValue(5L), XSI::CStatus::OK);
    EXPECT_EQ(static_cast<long>(property.GetParameterValue(L"Octaves", XSI::siCurrentTime)), 5);
    EXPECT_EQ(static_cast<long>(Param(L"Octaves").GetValue(12.0)), 5) << "an unanimated value at any time";
}

// A value to store in a named parameter, and the number expected back. The result is a double so
// that one field serves every numeric type and booleans.
struct ClampCase {
    const char* name;
    const wchar_t* parameter;
    CValue given;
    double stored;
};

// A row prints as its name in test reports.
void PrintTo(const ClampCase& row, std::ostream* os) { *os << row.name; }

// Inherits the registered property from ParameterTest, so each row starts with parameters at their
// defaults.
class ClampTest : public ParameterTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, AValueOutsideTheHardRangeIsClampedToIt) {
    XSI::Parameter p = Param(GetParam().parameter);
    // Clamping is not an error: the call reports OK, and only reading back shows that the value
    // was changed.
    ASSERT_EQ(p.PutValue(GetParam().given), XSI::CStatus::OK);
    const CValue value = p.GetValue();
    // The input may be text or a number of another type; what is stored has the parameter's own
    // type.
    EXPECT_EQ(value.GetType(), p.GetValueType());
    EXPECT_EQ(static_cast<double>(value), GetParam().stored);
}

// The limits are those of the hard range: 250 becomes 100 and not the suggested 10, and 40 octaves
// become 16 and not 8. Fractions are cut off, so 4.75 gives 4, and the text "6" is read as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Values, ClampTest,
    ::testing::Values(ClampCase{"double_above", L"Frequency", 250.0, 100.0},
                      ClampCase{"double_below", L"Frequency", -1.0, static_cast<double>(0.0001f)},
                      ClampCase{"double_inside", L"Frequency", 2.5, 2.5},
                      ClampCase{"int_above", L"Octaves", 40L, 16.0},
                      ClampCase{"int_below", L"Octaves", 0L, 1.0},
                      ClampCase{"int_from_double_truncates", L"Octaves", 4.75, 4.0},
                      ClampCase{"uint2_in_range_beyond_the_page", L"Order", 7L, 7.0},
                      ClampCase{"uint2_above", L"Order", 12L, 10.0},
                      ClampCase{"bool_from_number", L"Active", 0L, 0.0},
                      ClampCase{"number_from_text", L"Octaves", L"6", 6.0}),
    vorrel_test::CaseName());

TEST_F(ParameterTest, AValueWithNoFormOfTheTypeIsRefusedAndChangesNothing) {
    XSI::Parameter octaves = Param(L"Octaves");
    EXPECT_EQ(octaves.PutValue(L"many"), XSI::CStatus::InvalidArgument);
    // An object reference has no numeric form either, so it is turned down like the text, and the
    // default 3 is still there afterwards.
    EXPECT_EQ(octaves.PutValue(object.GetRef()), XSI::CStatus::InvalidArgument);
    EXPECT_EQ(static_cast<long>(octaves.GetValue()), 3);
}

TEST_F(ParameterTest, KeysInterpolateLinearlyAndHoldBeforeTheFirstAndAfterTheLast) {
    XSI::Parameter frequency = Param(L"Frequency");
    ASSERT_TRUE(host.SetKey(frequency, 10.0, 2.0));
    ASSERT_TRUE(host.SetKey(frequency, 20.0, 4.0));
    ASSERT_TRUE(host.SetKey(frequency, 30.0, 1.0));
    // At 12.5 a quarter of the way from 2 to 4 gives 2.5, and at 25 half of the way from 4 to 1
    // gives 2.5. Frames 0 and 99 lie outside the keys.
    const struct {
        double frame, value;
    } expected[] = {{0, 2}, {10, 2}, {12.5, 2.5}, {15, 3}, {20, 4}, {25, 2.5}, {30, 1}, {99, 1}};
    for (const auto& e : expected) {
        EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(e.frame)), e.value) << "frame " << e.frame;
        // Each value is read twice, once by explicit time and once through the current frame, and
        // both routes must agree.
        host.SetFrame(e.frame);
        EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(XSI::siCurrentTime)), e.value)
            << "current frame " << e.frame;
    }
}

TEST_F(ParameterTest, KeysOfAnIntegerHoldThePreviousKey) {
    XSI::Parameter octaves = Param(L"Octaves");
    ASSERT_TRUE(host.SetKey(octaves, 0.0, 2L));
    ASSERT_TRUE(host.SetKey(octaves, 10.0, 8L));
    // Linear interpolation would give 7.94 at 9.9. An integer keeps the 2 until the next key is
    // reached.
    EXPECT_EQ(static_cast<long>(octaves.GetValue(9.9)), 2);
    EXPECT_EQ(static_cast<long>(octaves.GetValue(10.0)), 8);
}

TEST_F(ParameterTest, PuttingAValueOnAnAnimatedParameterSetsAKeyAtThatTime) {
    XSI::Parameter frequency = Param(L"Frequency");
    ASSERT_TRUE(host.SetKey(frequency, 0.0, 1.0));
    ASSERT_TRUE(host.SetKey(frequency, 10.0, 3.0));
    // PutValue below gets no time, so the current frame decides where the new key goes.
    host.SetFrame(5.0);
    ASSERT_EQ(frequency.PutValue(7.0), XSI::CStatus::OK);
    EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(5.0)), 7.0);
    // Frame 2.5 is halfway between the key 1 at frame 0 and the new 7 at frame 5, hence 4. Without
    // the new key it would be 1.5.
    EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(2.5)), 4.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(10.0)), 3.0);
    // A key already exists at frame 10, so this one replaces its value.
    ASSERT_TRUE(host.SetKey(frequency, 10.0, 500.0));
    EXPECT_DOUBLE_EQ(static_cast<double>(frequency.GetValue(10.0)), 100.0) << "a key is clamped too";
}

TEST_F(ParameterTest, KeysAtNoFrameOrWithNoFormOfTheTypeAreRefused) {
    XSI::Parameter octaves = Param(L"Octaves");
    // siCurrentTime is so large that ten times it overflows to infinity, which is not a frame a
    // key can be placed at.
    EXPECT_FALSE(host.SetKey(octaves, XSI::siCurrentTime * 10.0, 2L)) << "an infinite frame";
    EXPECT_FALSE(host.SetKey(octaves, 1.0, L"many"));
    EXPECT_FALSE(host.SetKey(XSI::Parameter(), 1.0, 2L));
    // Reading the default at the very frame of a refused key shows that no key was left behind.
    EXPECT_EQ(static_cast<long>(octaves.GetValue(1.0)), 3) << "still unanimated";
}

struct BadDefCase {
    const char* name;
    long count;  // arguments handed to "CreateParamDef"
};

// A row prints as its name in test reports.
void PrintTo(const BadDefCase& row, std::ostream* os) { *os << row.name; }

class BadDefinitionTest : public ParameterTest, public ::testing::WithParamInterface<BadDefCase> {};

TEST_P(BadDefinitionTest, AWrongArgumentCountFailsWithAnEmptyValue) {
    XSI::CComAPIHandler factory;
    ASSERT_EQ(factory.CreateInstance(L"XSI.Factory"), XSI::CStatus::OK);
    // Starts from a row that is valid in full, so the count is the only thing wrong. Resizing to
    // 10 drops the last argument and 12 adds one too many.
    XSI::CValueArray args = standin_test::DefArguments(Rows()[0]);
    args.Resize(GetParam().count);
    // Filled beforehand, so that finding it empty shows the failed call cleared it.
    CValue result(1.0);
    EXPECT_FALSE(factory.Call(L"CreateParamDef", result, args).Succeeded());
    EXPECT_TRUE(result.IsEmpty());
    // The empty result is then used as a definition, as a caller that skips the status check would
    // do; it must add nothing to the property.
    EXPECT_FALSE(property.AddParameterFromDef(result).IsValid());
    EXPECT_EQ(property.GetParameters().GetCount(), static_cast<long>(Rows().size()));
    EXPECT_FALSE(host.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, BadDefinitionTest,
                         ::testing::Values(BadDefCase{"none", 0}, BadDefCase{"ten", 10}, BadDefCase{"twelve", 12}),
                         vorrel_test::CaseName());

TEST_F(ParameterTest, ADefinitionWithoutAUsableScriptNameIsRefused) {
    // A dot separates the parts of a full name such as mesh.Rows.Octaves, so it cannot be part of
    // a script name.
    for (const wchar_t* name : {L"", L"a.b"}) {
        // A copy is changed, because the rows are shared by all tests.
        Def d = Rows()[0];
        d.name = name;
        EXPECT_FALSE(standin_test::MakeDef(d).IsValid()) << "\"" << name << "\"";
    }
}

TEST_F(ParameterTest, ADefinitionOfATypeNoParameterHoldsIsRefused) {
    for (long type : {0L, 1L, 1000L, 8192L, -5L, 100000L}) {
        XSI::CValueArray args = standin_test::DefArguments(Rows()[0]);
        // Argument 1 is the data type. The others stay valid, so a refusal can only be due to the
        // type.
        args[1] = type;
        XSI::CComAPIHandler factory;
        factory.CreateInstance(L"XSI.Factory");
        CValue result;
        EXPECT_EQ(factory.Call(L"CreateParamDef", result, args), XSI::CStatus::InvalidArgument) << type;
        EXPECT_TRUE(result.IsEmpty()) << type;
    }
}

TEST_F(ParameterTest, AddingASecondParameterOfTheSameNameIsRefusedAndRecorded) {
    // Row 2 is "Octaves", which the set-up has already added, so the definition itself is valid
    // and only the name clashes.
    EXPECT_FALSE(property.AddParameterFromDef(standin_test::MakeDef(Rows()[2])).IsValid());
    EXPECT_EQ(property.GetParameters().GetCount(), static_cast<long>(Rows().size()));
    // Exactly one error also means that the set-up recorded none, and it guards the index in the
    // next check.
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"mesh.Rows: a parameter named \"Octaves\" already exists");
}

}  // namespace
