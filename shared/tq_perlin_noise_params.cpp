// The noise parameters on a host property: their definitions, their place on the
// property page, and reading them back into an evaluator.
#include <cstdint>

#include "tq_commands.h"
#include "tq_common.h"
#include "tq_perlin_noise.h"
#include "xsi_parameter.h"

namespace tq_xsi {

namespace {

// Handed to every parameter alike in Perlin_noise_add_paramters_to_property, so a change here
// reaches the whole table.
constexpr int c_classification = 16449;
constexpr int c_caps_plain = 2053;
// For the two parameters that the layout functions draw as combo boxes, Perlin_type and
// Perlin_rot_order. Perlin_complexity is an integer too, but it is a plain number and takes
// c_caps_plain.
constexpr int c_caps_list = 4;

// One row of the schema. Numbers are kept as floats because the host is handed the
// double parameters' values in single precision; the others are exact in a float.
struct NoiseParamRow {
    // The key that ties the code together: the layout functions and GetParameters look parameters
    // up by the same literal, so a rename has to be made in all of them.
    const wchar_t* script_name;
    // Also decides, through schema_value, in which form the default and the four bounds are handed
    // over.
    XSI::CValue::DataType type;
    int capabilities;
    const wchar_t* display_name;
    const wchar_t* description;
    // The first pair of bounds limits the value, the suggested pair is the narrower or equal range
    // offered for everyday use: complexity may be 1 to 9, but 1 to 5 is suggested.
    float default_value, minimum, maximum, suggested_minimum, suggested_maximum;
};

constexpr XSI::CValue::DataType c_bool = XSI::CValue::siBool;
constexpr XSI::CValue::DataType c_uint16 = XSI::CValue::siUInt2;
constexpr XSI::CValue::DataType c_double = XSI::CValue::siDouble;

// The default of Perlin_active, the first row, is the caller's flag instead of its own.
const NoiseParamRow c_noise_params[] = {
    {L"Perlin_active", c_bool, c_caps_plain, L"Active", L"Perlin noise active", 0, 0, 1, 0, 1},
    {L"Perlin_type", c_uint16, c_caps_list, L"Type", L"Type", 0, 0, 10, 0, 10},
    {L"Perlin_complexity", c_uint16, c_caps_plain, L"Complexity", L"Complexity", 3, 1, 9, 1, 5},
    {L"Perlin_decay", c_double, c_caps_plain, L"Decay", L"Decay", 0.5f, 0, 10, 0, 1},
    {L"Perlin_frequency", c_double, c_caps_plain, L"Frequency", L"Frequency", 1, 0.0001f, 512,
     0.0001f, 16},
    {L"Perlin_frequency_mul", c_double, c_caps_plain, L"Frequency multiplier",
     L"Frequency multiplier", 2, 1, 512, 1, 8},
    {L"Perlin_time", c_double, c_caps_plain, L"Time", L"Time", 0, 0, 256, 0, 256},
    {L"Perlin_clamp_min", c_double, c_caps_plain, L"Min", L"Clamp min", 0, -1, 1, -1, 1},
    {L"Perlin_clamp_max", c_double, c_caps_plain, L"Max", L"Clamp max", 1, -1, 1, 0, 1},
    {L"Perlin_noise_min", c_double, c_caps_plain, L"Min", L"Noise min", 0, -1, 1, -1, 1},
    {L"Perlin_noise_max", c_double, c_caps_plain, L"Max", L"Noise max", 1, -1, 1, 0, 1},
    {L"Perlin_sclx", c_double, c_caps_plain, L"x", L"Scl x", 1, -256, 256, 0, 8},
    {L"Perlin_scly", c_double, c_caps_plain, L"y", L"Scl y", 1, -256, 256, 0, 8},
    {L"Perlin_sclz", c_double, c_caps_plain, L"z", L"Scl z", 1, -256, 256, 0, 8},
    {L"Perlin_rot_order", c_uint16, c_caps_list, L"Rotation order", L"Rotation order", 0, 0, 10, 0,
     10},
    {L"Perlin_rotx", c_double, c_caps_plain, L"x", L"Rot x", 0, -360, 360, -360, 360},
    {L"Perlin_roty", c_double, c_caps_plain, L"y", L"Rot y", 0, -360, 360, -360, 360},
    {L"Perlin_rotz", c_double, c_caps_plain, L"z", L"Rot z", 0, -360, 360, -360, 360},
    {L"Perlin_posx", c_double, c_caps_plain, L"x", L"Pos x", 0, -256, 256, 0, 64},
    {L"Perlin_posy", c_double, c_caps_plain, L"y", L"Pos y", 0, -256, 256, 0, 64},
    {L"Perlin_posz", c_double, c_caps_plain, L"z", L"Pos z", 0, -256, 256, 0, 64},
};

// A schema number in the form the host expects for the parameter's type: a boolean,
// a 32-bit integer, or a single-precision float.
XSI::CValue schema_value(XSI::CValue::DataType type, float number) {
    // The bounds 0 and 1 of Perlin_active become false and true.
    if (type == c_bool) return XSI::CValue(number != 0.0f);
    // The cast cuts off any fraction, so integer rows must hold whole numbers; 10.0f arrives as
    // 10.
    if (type == c_uint16) return XSI::CValue(static_cast<int>(number));
    return XSI::CValue(number);
}

// A combo list is one flat array of label, value, label, value. These two helpers make the two
// kinds of entry, and callers must add them in that order.
XSI::CValue choice_label(const wchar_t* label) { return XSI::CValue(label); }
XSI::CValue choice_value(int value) { return XSI::CValue(value); }

// The pointer does not carry the array's length, so count must not exceed it. Items appear on the
// page in array order.
void add_items(XSI::PPGLayout& layout, const wchar_t* const* script_names, int count) {
    for (int i = 0; i < count; ++i) layout.AddItem(script_names[i], L"", L"");
}

}  // namespace

// Adds one parameter per row, in table order. GetParameters reads these same names, so the
// property needs them before it can be read back.
void Perlin_noise_add_paramters_to_property(XSI::CustomProperty& property, const bool& active) {
    for (const NoiseParamRow& row : c_noise_params) {
        // The first row is recognised by its address, not by its name. Were Perlin_type moved to
        // the front, it would get the caller's boolean as its default and Perlin_active would fall
        // back to the 0 of its row.
        const XSI::CValue default_value =
            &row == &c_noise_params[0] ? XSI::CValue(active) : schema_value(row.type, row.default_value);
        property.AddParameterFromDef(tq_CreateParamDef(
            row.script_name, row.type, XSI::CValue(c_classification), XSI::CValue(row.capabilities),
            row.display_name, row.description, default_value, schema_value(row.type, row.minimum),
            schema_value(row.type, row.maximum), schema_value(row.type, row.suggested_minimum),
            schema_value(row.type, row.suggested_maximum)));
    }
}

// With show_active false only the page item is left out: the parameter is still on the property,
// and GetParameters still reads it.
void Perlin_noise_add_paramters_to_layout_1_features(XSI::PPGLayout& layout, const bool& show_active) {
    // The list holds a single pair, the label Perlin with the stored value 0, which is also the
    // default of Perlin_type.
    XSI::CValueArray types;
    types.Add(choice_label(L"Perlin"));
    types.Add(choice_value(0));

    // Added before any group is opened, so it stands above the groups.
    if (show_active) layout.AddItem(L"Perlin_active", L"", L"");

    // Items belong to the group that is open when they are added, so each AddGroup needs its
    // EndGroup before the next group starts.
    layout.AddGroup(L"Features", true, 0);
    layout.AddEnumControl(L"Perlin_type", types, L"Type", XSI::siControlCombo);
    layout.AddItem(L"Perlin_complexity", L"", L"");
    layout.AddItem(L"Perlin_decay", L"", L"");
    // The returned item is kept to set its decimals: the smallest frequency is 0.0001, which would
    // show as zero with three decimals or fewer.
    XSI::PPGItem frequency = layout.AddItem(L"Perlin_frequency", L"", L"");
    frequency.PutAttribute(XSI::siUIDecimals, XSI::CValue(5));
    layout.AddItem(L"Perlin_frequency_mul", L"", L"");
    layout.AddItem(L"Perlin_time", L"", L"");
    layout.EndGroup();

    // The range and clamp items share the display names Min and Max, so only the group titles tell
    // them apart on the page.
    const wchar_t* const range[] = {L"Perlin_noise_min", L"Perlin_noise_max"};
    layout.AddGroup(L"Range", true, 0);
    add_items(layout, range, 2);
    layout.EndGroup();

    const wchar_t* const clamp[] = {L"Perlin_clamp_min", L"Perlin_clamp_max"};
    layout.AddGroup(L"Clamp", true, 0);
    add_items(layout, clamp, 2);
    layout.EndGroup();
}

void Perlin_noise_add_paramters_to_layout_2_transform(XSI::PPGLayout& layout) {
    const wchar_t* const orders[] = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
    XSI::CValueArray rotation_orders;
    // The stored value is the position in orders, and GetParameters casts it straight to the
    // host's RotationOrder. YZX is stored as 3, for example, so reordering the names would change
    // which rotation a saved value selects.
    for (int i = 0; i < 6; ++i) {
        rotation_orders.Add(choice_label(orders[i]));
        rotation_orders.Add(choice_value(i));
    }

    // The three groups of this page all label their items x, y and z; the group title says which
    // transform they belong to.
    const wchar_t* const scaling[] = {L"Perlin_sclx", L"Perlin_scly", L"Perlin_sclz"};
    layout.AddGroup(L"Scaling", true, 0);
    add_items(layout, scaling, 3);
    layout.EndGroup();

    const wchar_t* const rotation[] = {L"Perlin_rotx", L"Perlin_roty", L"Perlin_rotz"};
    layout.AddGroup(L"Rotation", true, 0);
    add_items(layout, rotation, 3);
    layout.AddEnumControl(L"Perlin_rot_order", rotation_orders, L"Rotation order",
                          XSI::siControlCombo);
    layout.EndGroup();

    const wchar_t* const position[] = {L"Perlin_posx", L"Perlin_posy", L"Perlin_posz"};
    layout.AddGroup(L"Position", true, 0);
    add_items(layout, position, 3);
    layout.EndGroup();
}

// Reads the whole parameter set into the members and turns scaling, rotation and position into one
// matrix. The frame is used only when current is false. The members are assigned afresh from the
// property, so the call can be repeated after a parameter changes.
void tq_cPerlin_noise::GetParameters(XSI::Property& property, bool current, float& frame) {
    // One parameter object, reassigned for every read. At a frame, the value is taken
    // from a fresh object bound to the parameter's full name.
    XSI::Parameter parameter;
    // Captures by reference, so property, current and frame are those of this call. The result
    // stays a CValue, and each caller casts it to the type it needs.
    const auto read = [&](const wchar_t* script_name) -> XSI::CValue {
        parameter = property.GetParameter(script_name);
        if (current) return parameter.GetValue(XSI::siCurrentTime);
        // The right side is evaluated first, so the full name still comes from the property's own
        // parameter before the variable is rebound.
        parameter = GetParamViaCRef(parameter.GetFullName());
        return parameter.GetValue(static_cast<double>(frame));
    };

    active = static_cast<bool>(read(L"Perlin_active"));
    // Goes through long, whose width differs between platforms, and is then fixed at 32 bits.
    type = static_cast<std::int32_t>(static_cast<long>(read(L"Perlin_type")));
    complexity = static_cast<int>(read(L"Perlin_complexity"));
    decay = static_cast<double>(read(L"Perlin_decay"));
    // Read anew before it is scaled, so repeated calls do not compound the factor: a parameter
    // value of 1 always ends as 0.256, and 512 as 131.072.
    frequency = static_cast<double>(read(L"Perlin_frequency"));
    // 256 lattice cells per 1000 units at frequency 1.
    frequency = frequency * 0.256;
    frequency_mul = static_cast<double>(read(L"Perlin_frequency_mul"));
    time = static_cast<double>(read(L"Perlin_time"));
    clamp_min = static_cast<double>(read(L"Perlin_clamp_min"));
    clamp_max = static_cast<double>(read(L"Perlin_clamp_max"));
    noise_min = static_cast<double>(read(L"Perlin_noise_min"));
    noise_max = static_cast<double>(read(L"Perlin_noise_max"));

    // Scaling, angles and position are needed only to build the matrix and are not kept as members
    // of their own.
    tq_sVec3<double> scaling;
    scaling.x = static_cast<double>(read(L"Perlin_sclx"));
    scaling.y = static_cast<double>(read(L"Perlin_scly"));
    scaling.z = static_cast<double>(read(L"Perlin_sclz"));

    // Always the current rotation order, even when the rest is read at a frame.
    const std::int32_t rotation_order = static_cast<short>(
        property.GetParameterValue(L"Perlin_rot_order", XSI::siCurrentTime));

    // Still in degrees here; they are converted where the rotation is set.
    tq_sVec3<double> angles;
    angles.x = static_cast<double>(read(L"Perlin_rotx"));
    angles.y = static_cast<double>(read(L"Perlin_roty"));
    angles.z = static_cast<double>(read(L"Perlin_rotz"));

    tq_sVec3<double> position;
    position.x = static_cast<double>(read(L"Perlin_posx"));
    position.y = static_cast<double>(read(L"Perlin_posy"));
    position.z = static_cast<double>(read(L"Perlin_posz"));

    // pi / 180 rounded to single precision, as the angles have always been converted.
    const float degrees_to_radians = 0.0174532924f;
    XSI::MATH::CTransformation transform;
    transform.SetScalingFromValues(scaling.x, scaling.y, scaling.z);
    // The products are computed in double, but the factor carries only single precision: 90
    // degrees becomes about 1.57079631 instead of 1.57079633. A more exact factor would shift
    // existing rotated patterns slightly.
    transform.SetRotationFromXYZAnglesValues(
        angles.x * degrees_to_radians, angles.y * degrees_to_radians, angles.z * degrees_to_radians,
        static_cast<XSI::MATH::CRotation::RotationOrder>(rotation_order));
    transform.SetTranslationFromValues(position.x, position.y, position.z);

    // Sample points are carried into noise space, so the pattern follows the transform.
    XSI::MATH::CMatrix4 inverse = transform.GetMatrix4();
    // With a position of 10 along x and nothing else set, the sample point x = 10 maps to 0 in
    // noise space, so the pattern moves by +10. With a scaling of 2, the point 2 maps to 1, so
    // features become twice as large. The uninverted matrix would do the opposite.
    inverse.InvertInPlace();
    matrix = inverse;
}

}  // namespace tq_xsi
