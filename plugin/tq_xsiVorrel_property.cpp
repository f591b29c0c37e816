// The settings property: the four deformer settings and the noise parameters, and
// its three-tab page.
#include "tq_xsiVorrel_common.h"

#include "tq_commands.h"
#include "tq_perlin_noise.h"
#include "xsi_context.h"
#include "xsi_export.h"
#include "xsi_ppglayout.h"
#include "xsi_sceneitem.h"

namespace {

// Shared by the four deformer settings through add_parameter; the noise parameters are defined
// elsewhere.
constexpr int c_classification = 16449;
// Passed for Mute, Displacement and Swim; Surface_decay takes c_caps_list instead.
constexpr int c_caps_plain = 2053;
constexpr int c_caps_list = 4;

// Each of the four settings is described by its display name.
void add_parameter(XSI::CustomProperty& property, const wchar_t* script_name,
                   XSI::CValue::DataType type, int capabilities, const wchar_t* display_name,
                   XSI::CValue default_value, XSI::CValue minimum, XSI::CValue maximum,
                   XSI::CValue suggested_minimum, XSI::CValue suggested_maximum) {
    // The last four values are two ranges: minimum and maximum limit what the parameter accepts,
    // the suggested pair only sets the span of its slider.
    property.AddParameterFromDef(tq_xsi::tq_CreateParamDef(
        script_name, type, XSI::CValue(c_classification), XSI::CValue(capabilities), display_name,
        display_name, default_value, minimum, maximum, suggested_minimum, suggested_maximum));
}

}  // namespace

// The script names given here are the keys by which the operator's update reads the values and the
// page places its controls, so a rename has to be made in all three places.
XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_property_Define(XSI::CRef& in_context) {
    const XSI::Context context(in_context);
    XSI::CustomProperty property(context.GetSource());

    // The host takes a double parameter's numbers in single precision.
    add_parameter(property, L"Mute", XSI::CValue::siBool, c_caps_plain, L"Mute", false, false, true,
                  false, true);
    // The slider spans -5 to 5 while far larger values can still be entered. A negative value
    // moves the points against their normals.
    add_parameter(property, L"Displacement", XSI::CValue::siDouble, c_caps_plain, L"Displacement",
                  1.0f, -100000000.0f, 100000000.0f, -5.0f, 5.0f);
    add_parameter(property, L"Swim", XSI::CValue::siBool, c_caps_plain,
                  L"Swim mode (Use global transform)", false, false, true, false, true);
    // The update fades for any value above 0 and reverses the direction only for 2. A script that
    // sets 3 to 10 therefore gets the same fade as 1, although the page offers 0, 1 and 2 only.
    add_parameter(property, L"Surface_decay", XSI::CValue::siUInt2, c_caps_list, L"Surface decay",
                  0, 0, 10, 0, 10);

    // The noise parameters join the same property, so the operator needs just one property port to
    // read everything.
    const bool noise_active = true;
    tq_xsi::Perlin_noise_add_paramters_to_property(property, noise_active);
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_property_DefineLayout(XSI::CRef& in_context) {
    const XSI::Context context(in_context);
    XSI::PPGLayout layout;
    layout = context.GetSource();
    // Starting from an empty layout keeps a repeated call from adding the same controls again.
    layout.Clear();

    // A flat list of label and value in turn. The values must match what the update tests: 0 for
    // no decay, 2 for the count from the far end.
    XSI::CValueArray decay_choices;
    decay_choices.Add(XSI::CValue(L"None"));
    decay_choices.Add(XSI::CValue(0));
    decay_choices.Add(XSI::CValue(L"V"));
    decay_choices.Add(XSI::CValue(1));
    decay_choices.Add(XSI::CValue(L"V inverse"));
    decay_choices.Add(XSI::CValue(2));

    // Each tab takes the controls added after it until the next AddTab, so the order of the calls
    // is the order on the page.
    layout.AddTab(L"Overview");
    layout.AddGroup(L"Settings", true, 0);
    layout.AddItem(L"Mute", L"", L"");
    layout.AddItem(L"Displacement", L"", L"");
    layout.AddItem(L"Swim", L"", L"");
    layout.AddEnumControl(L"Surface_decay", decay_choices, L"Nurbs surface decay",
                          XSI::siControlCombo);
    layout.EndGroup();
    // Perlin_active keeps its value but gets no control here: the deformer has "Mute".
    const bool show_active = false;
    tq_xsi::Perlin_noise_add_paramters_to_layout_1_features(layout, show_active);

    layout.AddTab(L"Transform");
    tq_xsi::Perlin_noise_add_paramters_to_layout_2_transform(layout);

    layout.AddTab(L"About");
    layout.AddGroup(L"Info", true, 0);
    // The adjacent literals are joined before the + applies, so the tool comment starts on the
    // line after the break.
    layout.AddStaticText(L"Vorrel v1 - a fractal 4D Perlin noise deformer, moving points along "
                         L"their normals\n" +
                             tq_xsi::gc_oTool_comment,
                         350, 40);
    layout.EndGroup();
    layout.AddGroup(L"Disclaimer", true, 0);
    layout.AddStaticText(tq_xsi::gc_oDisclaimer, 350, 420);
    layout.EndGroup();
    return XSI::CStatus::OK;
}
