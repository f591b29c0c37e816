// The settings property's parameters as the host stores them: order, types,
// classification, capabilities, names, descriptions, defaults and ranges.
#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "loaded_plugin.h"
#include "tq_perlin_noise.h"

namespace vorrel_test {
namespace {

// Turns host text into a std::wstring, so that comparing it with a wide literal compares
// characters and not pointers.
std::wstring Text(const XSI::CString& text) { return text.GetWideString(); }

// Numbers as the host must hold them: doubles widened from the single-precision values
// handed over, so 0.0001 arrives as the float nearest it.
struct Definition {
    // The fields follow the order in which the factory receives its arguments, which makes a table
    // row readable against ExpectHandedOver.
    const wchar_t* script_name;
    XSI::CValue::DataType type;
    long capabilities;
    const wchar_t* display_name;
    const wchar_t* description;
    // The minimum and maximum are the hard range that stored values are clamped to. The suggested
    // pair is the narrower or equal slider range and does not limit what can be stored.
    double default_value, minimum, maximum, suggested_minimum, suggested_maximum;
};

// Short names that keep each table row readable: B for booleans, U for unsigned 16-bit integers, D
// for doubles.
constexpr XSI::CValue::DataType B = XSI::CValue::siBool;
constexpr XSI::CValue::DataType U = XSI::CValue::siUInt2;
constexpr XSI::CValue::DataType D = XSI::CValue::siDouble;
// The other numbers in the tables, including 0.5 and 1e8, are exact in single precision, so this
// is the one that must be converted before an exact comparison can succeed.
const double c_min_frequency = static_cast<double>(0.0001f);

// These rows are parameters 0 to 3 of the settings property. Row order is part of what is tested,
// because the tests match rows to parameters by index.
const Definition c_settings[] = {
    {L"Mute", B, 2053, L"Mute", L"Mute", 0, 0, 1, 0, 1},
    {L"Displacement", D, 2053, L"Displacement", L"Displacement", 1, -1e8, 1e8, -5, 5},
    {L"Swim", B, 2053, L"Swim mode (Use global transform)", L"Swim mode (Use global transform)", 0, 0, 1,
     0, 1},
    {L"Surface_decay", U, 4, L"Surface decay", L"Surface decay", 0, 0, 10, 0, 10},
};

// Parameters 4 to 24 of the settings property, or 0 to 20 of a property holding only noise
// parameters. The capabilities do not follow from the type: Perlin_type and Perlin_complexity are
// both unsigned, yet one has 4 and the other 2053.
const Definition c_noise[] = {
    {L"Perlin_active", B, 2053, L"Active", L"Perlin noise active", 1, 0, 1, 0, 1},
    {L"Perlin_type", U, 4, L"Type", L"Type", 0, 0, 10, 0, 10},
    {L"Perlin_complexity", U, 2053, L"Complexity", L"Complexity", 3, 1, 9, 1, 5},
    {L"Perlin_decay", D, 2053, L"Decay", L"Decay", 0.5, 0, 10, 0, 1},
    {L"Perlin_frequency", D, 2053, L"Frequency", L"Frequency", 1, c_min_frequency, 512, c_min_frequency,
     16},
    {L"Perlin_frequency_mul", D, 2053, L"Frequency multiplier", L"Frequency multiplier", 2, 1, 512, 1, 8},
    {L"Perlin_time", D, 2053, L"Time", L"Time", 0, 0, 256, 0, 256},
    {L"Perlin_clamp_min", D, 2053, L"Min", L"Clamp min", 0, -1, 1, -1, 1},
    {L"Perlin_clamp_max", D, 2053, L"Max", L"Clamp max", 1, -1, 1, 0, 1},
    {L"Perlin_noise_min", D, 2053, L"Min", L"Noise min", 0, -1, 1, -1, 1},
    {L"Perlin_noise_max", D, 2053, L"Max", L"Noise max", 1, -1, 1, 0, 1},
    {L"Perlin_sclx", D, 2053, L"x", L"Scl x", 1, -256, 256, 0, 8},
    {L"Perlin_scly", D, 2053, L"y", L"Scl y", 1, -256, 256, 0, 8},
    {L"Perlin_sclz", D, 2053, L"z", L"Scl z", 1, -256, 256, 0, 8},
    {L"Perlin_rot_order", U, 4, L"Rotation order", L"Rotation order", 0, 0, 10, 0, 10},
    {L"Perlin_rotx", D, 2053, L"x", L"Rot x", 0, -360, 360, -360, 360},
    {L"Perlin_roty", D, 2053, L"y", L"Rot y", 0, -360, 360, -360, 360},
    {L"Perlin_rotz", D, 2053, L"z", L"Rot z", 0, -360, 360, -360, 360},
    {L"Perlin_posx", D, 2053, L"x", L"Pos x", 0, -256, 256, 0, 64},
    {L"Perlin_posy", D, 2053, L"y", L"Pos y", 0, -256, 256, 0, 64},
    {L"Perlin_posz", D, 2053, L"z", L"Pos z", 0, -256, 256, 0, 64},
};

// Checks one stored parameter against its row. The default is passed separately because that of
// Perlin_active depends on the caller's flag. A fatal failure leaves only this helper, so the
// caller's loop still goes on to the remaining parameters.
void ExpectDefinition(const XSI::Parameter& parameter, const Definition& d, double default_value) {
    // Puts the parameter's name into each failure message, narrowed character by character, which
    // suits these ASCII names.
    SCOPED_TRACE(std::string(d.script_name, d.script_name + std::wcslen(d.script_name)));
    ASSERT_TRUE(parameter.IsValid());
    EXPECT_EQ(Text(parameter.GetScriptName()), d.script_name);
    EXPECT_EQ(parameter.GetValueType(), d.type);
    EXPECT_EQ(parameter.GetClassification(), 16449);
    EXPECT_EQ(parameter.GetCapabilities(), d.capabilities);
    EXPECT_EQ(Text(parameter.GetName()), d.display_name);
    EXPECT_EQ(Text(parameter.GetDescription()), d.description);
    EXPECT_EQ(static_cast<double>(parameter.GetDefault()), default_value);
    EXPECT_EQ(static_cast<double>(parameter.GetMin()), d.minimum);
    EXPECT_EQ(static_cast<double>(parameter.GetMax()), d.maximum);
    EXPECT_EQ(static_cast<double>(parameter.GetSuggestedMin()), d.suggested_minimum);
    EXPECT_EQ(static_cast<double>(parameter.GetSuggestedMax()), d.suggested_maximum);
    // The current value must still be the default, so this helper is meant for a property whose
    // values have not been changed yet.
    EXPECT_EQ(static_cast<double>(parameter.GetValue()), default_value);
}

// The eleven values of one definition as the factory received them: the data type and
// both codes as 32-bit integers, the numbers as booleans, 32-bit integers, or the
// single-precision floats of double parameters.
void ExpectHandedOver(const XSI::CValueArray& args, const Definition& d, double default_value) {
    SCOPED_TRACE(std::string(d.script_name, d.script_name + std::wcslen(d.script_name)));
    ASSERT_EQ(args.GetCount(), 11);
    EXPECT_EQ(Text(args[0]), d.script_name);
    // The types are checked before the values, because the casts below would accept other numeric
    // forms as well.
    for (long i = 1; i <= 3; ++i) EXPECT_EQ(args[i].GetType(), XSI::CValue::siInt4) << i;
    EXPECT_EQ(static_cast<long>(args[1]), static_cast<long>(d.type));
    EXPECT_EQ(static_cast<long>(args[2]), 16449);
    EXPECT_EQ(static_cast<long>(args[3]), d.capabilities);
    EXPECT_EQ(Text(args[4]), d.display_name);
    EXPECT_EQ(Text(args[5]), d.description);

    // Float is the starting choice and stays for double parameters; booleans and unsigned
    // parameters replace it. An unsigned 16-bit parameter therefore has its numbers sent as 32-bit
    // integers.
    XSI::CValue::DataType form = XSI::CValue::siFloat;
    if (d.type == XSI::CValue::siBool) form = XSI::CValue::siBool;
    if (d.type == XSI::CValue::siUInt2) form = XSI::CValue::siInt4;
    // Same order as arguments 6 to 10. In the messages they are counted from one, so k = 0 reads
    // args[6] and is reported as value 7.
    const double numbers[5] = {default_value, d.minimum, d.maximum, d.suggested_minimum, d.suggested_maximum};
    for (long k = 0; k < 5; ++k) {
        const XSI::CValue& value = args[6 + k];
        EXPECT_EQ(value.GetType(), form) << "value " << 7 + k;
        // Booleans are compared as truth values: a minimum of 0 must be false and a maximum of 1
        // true. The other forms are widened to double, which is exact for both floats and 32-bit
        // integers.
        if (form == XSI::CValue::siBool)
            EXPECT_EQ(static_cast<bool>(value), numbers[k] != 0.0) << "value " << 7 + k;
        else
            EXPECT_EQ(static_cast<double>(value), numbers[k]) << "value " << 7 + k;
    }
}

using SettingsProperty = PluginWithSettings;

TEST_F(SettingsProperty, HasTheTwentyFiveDefinitionsInOrder) {
    const XSI::CParameterRefArray parameters = property.GetParameters();
    // Fatal on a mismatch, since the loops below index 4 + 21 = 25 parameters.
    ASSERT_EQ(parameters.GetCount(), 25);
    for (long i = 0; i < 4; ++i)
        ExpectDefinition(parameters[i], c_settings[i], c_settings[i].default_value);
    for (long i = 0; i < 21; ++i) ExpectDefinition(parameters[4 + i], c_noise[i], c_noise[i].default_value);
}

// Every definition through a factory handler of its own, with the values in their forms.
TEST_F(SettingsProperty, HandsTheFactoryElevenValuesPerDefinition) {
    // Cleared first so that the counts below cover only the property added on the next line.
    host.ClearLogAndJournal();
    owner.AddProperty(L"tq_xsiVorrel_property", false, L"Vorrel");

    std::vector<XSI::CValueArray> definitions;
    long handlers = 0;
    for (const standin::AutomationCall& call : host.AutomationCalls()) {
        // Handler creations are counted while the definitions' arguments are collected in call
        // order. Equal totals of 25 show that handlers are not shared between definitions, and the
        // order lets each argument list be matched to its table row.
        if (call.member == L"CreateInstance") {
            EXPECT_EQ(call.object, L"XSI.Factory");
            ++handlers;
        } else if (call.member == L"CreateParamDef") {
            definitions.push_back(call.args);
        }
    }
    ASSERT_EQ(definitions.size(), 25u);
    EXPECT_EQ(handlers, 25);
    for (std::size_t i = 0; i < 4; ++i)
        ExpectHandedOver(definitions[i], c_settings[i], c_settings[i].default_value);
    for (std::size_t i = 0; i < 21; ++i)
        ExpectHandedOver(definitions[4 + i], c_noise[i], c_noise[i].default_value);
}

// The first check guards the test itself: if the float and the double 0.0001 were equal, the other
// two could not tell which had been handed over.
TEST_F(SettingsProperty, FrequencyMinimumIsTheFloatNearestOneTenThousandth) {
    const XSI::Parameter frequency = property.GetParameter(L"Perlin_frequency");
    EXPECT_NE(static_cast<double>(frequency.GetMin()), 0.0001);
    EXPECT_EQ(static_cast<double>(frequency.GetMin()), static_cast<double>(0.0001f));
    EXPECT_EQ(static_cast<double>(frequency.GetSuggestedMin()), static_cast<double>(0.0001f));
}

// The value written and the value that should be read back; they differ where the host clamps.
struct StoredCase {
    const wchar_t* script_name;
    double put, stored;
};

// The fixture already derives from the test base class, so only the parameter interface is added.
// Deriving from TestWithParam would bring in that base a second time.
class SettingsPropertyStores : public SettingsProperty,
                               public ::testing::WithParamInterface<StoredCase> {};

// Values beyond the page's choices or the slider still fit the hard range; beyond
// the hard range the host clamps, which shows which range it was given.
TEST_P(SettingsPropertyStores, ValuesWithinTheHardRange) {
    const StoredCase& c = GetParam();
    property.PutParameterValue(c.script_name, c.put);
    EXPECT_EQ(static_cast<double>(property.GetParameterValue(c.script_name)), c.stored);
}

// Perlin_rot_order accepts 7 but turns 11 into 10. Displacement keeps 1e8 although its slider ends
// at 5, and -3e8 becomes -1e8. A frequency of 0 is raised to the float minimum, not to the double
// 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SettingsPropertyStores,
    ::testing::Values(StoredCase{L"Perlin_rot_order", 7, 7}, StoredCase{L"Perlin_type", 3, 3},
                      StoredCase{L"Perlin_rot_order", 11, 10}, StoredCase{L"Surface_decay", 3, 3},
                      StoredCase{L"Displacement", 1e8, 1e8}, StoredCase{L"Displacement", -3e8, -1e8},
                      StoredCase{L"Perlin_frequency", 0.0, c_min_frequency}));

// A property of the tests' own, made only of the noise parameters, for the caller's flag.
XSI::CStatus DefineNoiseOff(XSI::CRef& context) {
    // The callback receives nothing but the context, so the flag cannot be passed in. Hence one
    // function for each value of it.
    XSI::CustomProperty property(XSI::Context(context).GetSource());
    tq_xsi::Perlin_noise_add_paramters_to_property(property, false);
    return XSI::CStatus::OK;
}

XSI::CStatus DefineNoiseOn(XSI::CRef& context) {
    XSI::CustomProperty property(XSI::Context(context).GetSource());
    tq_xsi::Perlin_noise_add_paramters_to_property(property, true);
    return XSI::CStatus::OK;
}

class NoiseParametersFor : public ::testing::TestWithParam<bool> {};

TEST_P(NoiseParametersFor, TheCallersFlagIsTheDefaultOfPerlinActiveOnly) {
    const bool active = GetParam();
    standin::Host host;
    // The definition callback is chosen by the flag, and registered before the property that needs
    // it is added.
    host.RegisterCallback(L"noise_only_Define", active ? DefineNoiseOn : DefineNoiseOff);
    host.RegisterItem({standin::RegisteredItem::Property, L"noise_only"});
    XSI::X3DObject owner = host.AddObject(L"holder", L"null");
    const XSI::Property property = owner.AddProperty(L"noise_only", false, L"Noise");

    const XSI::CParameterRefArray parameters = property.GetParameters();
    ASSERT_EQ(parameters.GetCount(), 21);
    // Row 0 is the only one whose default is replaced by the flag: 1 when on, 0 when off. The
    // remaining twenty must match the table in both runs, which shows that the flag does not leak
    // into them.
    ExpectDefinition(parameters[0], c_noise[0], active ? 1.0 : 0.0);
    for (long i = 1; i < 21; ++i) ExpectDefinition(parameters[i], c_noise[i], c_noise[i].default_value);
}

INSTANTIATE_TEST_SUITE_P(Flag, NoiseParametersFor, ::testing::Bool());

}  // namespace
}  // namespace vorrel_test
