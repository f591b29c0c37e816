// `vorrel params` against the parameters and the page of the loaded plug-in's own
// settings property, which the test reads for itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "loaded_plugin.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace vorrel_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Json = nlohmann::json;

// Each wchar_t is cut down to a char, not encoded, so a label or description with a character
// beyond ASCII would come out altered and fail its comparison.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }  // the names are ASCII

// The parameter's value as JSON holds it for its type.
Json Expected(const XSI::Parameter& p, const XSI::CValue& v) {
    // Booleans need their own branch because nlohmann::json holds true and 1 unequal, while an
    // integer and a floating-point number of the same value compare equal.
    if (p.GetValueType() == XSI::CValue::siBool) return static_cast<bool>(v);
    if (p.GetValueType() == XSI::CValue::siDouble) return static_cast<double>(v);
    // The remaining types are read as a double and cut toward zero, so 4.0 is expected as the
    // integer 4.
    return static_cast<long long>(static_cast<double>(v));
}

// Each control's tab, group, label and choices, as the page lays them out.
struct OnPage {
    // Empty strings mean no tab, no group or no label of its own. The choices start as [] because
    // a default Json is null, which does not equal an empty array.
    std::string tab, group, label;
    Json choices = Json::array();
};

// Walks the items once in page order, carrying the current tab and group along and stamping them
// on each control. A name laid out twice keeps its last place and label, but its choices add up.
std::map<std::string, OnPage> Controls(const standin::Page& page, const XSI::CustomProperty& property) {
    std::map<std::string, OnPage> controls;
    std::string tab, group;
    for (const standin::PageItem& item : page.items) {
        // The comma puts both steps under the if: a new tab also ends the group before it, even
        // one that was not closed.
        if (item.kind == standin::PageItem::Tab) tab = Narrow(item.label), group.clear();
        if (item.kind == standin::PageItem::Group) group = Narrow(item.label);
        if (item.kind == standin::PageItem::EndGroup) group.clear();
        // Layout items have done their work by here. Letting them through would add entries that
        // match no parameter and upset the final count of controls.
        if (item.kind != standin::PageItem::Item && item.kind != standin::PageItem::EnumControl) continue;
        OnPage& c = controls[Narrow(item.name)];
        c.tab = tab;
        c.group = group;
        c.label = Narrow(item.label);
        const XSI::Parameter parameter = property.GetParameter(XSI::CString(item.name.c_str()));
        // The choices are a flat list of label, value, label, value: six choices make 12 entries,
        // read at k = 0, 2, ... 10. A last label without a value is passed over.
        for (long k = 0; k + 1 < item.choices.GetCount(); k += 2)
            c.choices.push_back({{"label", Narrow(static_cast<XSI::CString>(item.choices[k]).GetWideString())},
                                 {"value", Expected(parameter, item.choices[k + 1])}});
    }
    return controls;
}

using VorrelParams = PluginWithSettings;

TEST_F(VorrelParams, JsonHoldsEveryParameterOfTheProperty) {
    ScratchFolder folder;
    const RunResult r = RunVorrel({"params", "--json"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Json listed = Json::parse(r.out);
    const XSI::CustomProperty settings(property);
    const XSI::CParameterRefArray parameters = settings.GetParameters();
    // Rows are matched to parameters by position, so the sizes must agree before the loop indexes
    // the listing.
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(parameters.GetCount()));
    const std::map<std::string, OnPage> controls = Controls(host.BuildPage(property), settings);
    std::size_t with_choices = 0, on_page = 0;
    for (long i = 0; i < parameters.GetCount(); ++i) {
        const XSI::Parameter p(parameters[i]);
        const Json& row = listed[static_cast<std::size_t>(i)];
        const std::string name = Narrow(p.GetScriptName().GetWideString());
        EXPECT_EQ(row["name"], name);
        const auto control = controls.find(name);
        const bool shown = control != controls.end();
        // A label set on the page wins over the parameter's display name, which serves when the
        // control is absent or its label is empty.
        const std::string label = shown && !control->second.label.empty() ? control->second.label
                                                                          : Narrow(p.GetDisplayName().GetWideString());
        EXPECT_EQ(row["label"], label) << name;
        EXPECT_EQ(row["description"], Narrow(p.GetDescription().GetWideString())) << name;
        EXPECT_EQ(row["type"], p.GetValueType() == XSI::CValue::siBool     ? "boolean"
                               : p.GetValueType() == XSI::CValue::siDouble ? "number"
                                                                           : "integer")
            << name;
        // The default and all four limits go through the parameter's own type, so the limits of a
        // boolean are expected as true or false, not as 0 and 1.
        EXPECT_EQ(row["default"], Expected(p, p.GetDefault())) << name;
        EXPECT_EQ(row["min"], Expected(p, p.GetMin())) << name;
        EXPECT_EQ(row["max"], Expected(p, p.GetMax())) << name;
        EXPECT_EQ(row["soft_min"], Expected(p, p.GetSuggestedMin())) << name;
        EXPECT_EQ(row["soft_max"], Expected(p, p.GetSuggestedMax())) << name;
        // A parameter that is not on the page still has its tab, group and choices in the row, as
        // empty values.
        EXPECT_EQ(row["tab"], shown ? control->second.tab : "") << name;
        EXPECT_EQ(row["group"], shown ? control->second.group : "") << name;
        EXPECT_EQ(row["choices"], shown ? control->second.choices : Json::array()) << name;
        with_choices += !row["choices"].empty();
        on_page += shown;
    }
    // The combos and the controls of the page are all there to compare.
    EXPECT_EQ(with_choices, 3u);
    // A control whose name matches no parameter would leave on_page below the size of the map.
    EXPECT_EQ(on_page, controls.size());
}

// `vorrel params`'s table: the parameters, then after a blank line the host's options.
struct ParamsTable {
    std::string out;
    std::vector<std::string> parameters;  // the heading and a line a parameter
    std::vector<std::string> host;        // the heading and a line a host option
};

// Uses EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. After a failure the callers still get a table.
ParamsTable RunParamsTable() {
    ScratchFolder folder;
    const RunResult r = RunVorrel({"params"}, folder.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> all = Lines(r.out);
    const auto blank = std::find(all.begin(), all.end(), std::string());
    EXPECT_NE(blank, all.end()) << r.out;
    // With no blank line, every line counts as a parameter line and host stays empty.
    ParamsTable table{r.out, {all.begin(), blank}, {}};
    // The guard keeps blank + 1 from stepping past the end.
    if (blank != all.end()) table.host.assign(blank + 1, all.end());
    return table;
}

TEST_F(VorrelParams, TableHasALineForEachParameter) {
    const ParamsTable table = RunParamsTable();
    const std::vector<std::string>& lines = table.parameters;
    const XSI::CParameterRefArray parameters = XSI::CustomProperty(property).GetParameters();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(parameters.GetCount()) + 1);
    EXPECT_THAT(lines[0], StartsWith("NAME "));
    for (long i = 0; i < parameters.GetCount(); ++i)
        EXPECT_THAT(lines[static_cast<std::size_t>(i) + 1],
                    StartsWith(Narrow(XSI::Parameter(parameters[i]).GetScriptName().GetWideString()) + " "));
    // A line as a person reads it: the choices with their values, the place on the page.
    const auto rot_order = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Perlin_rot_order ", 0) == 0; });
    ASSERT_NE(rot_order, lines.end());
    // The spaces on both sides pin a whole cell: " 0..10 " does not match a range of 0..100.
    EXPECT_THAT(*rot_order, HasSubstr(" integer "));
    EXPECT_THAT(*rot_order, HasSubstr(" 0..10 "));
    EXPECT_THAT(*rot_order, HasSubstr(" Transform "));
    EXPECT_THAT(*rot_order, HasSubstr("XYZ=0, XZY=1, YXZ=2, YZX=3, ZXY=4, ZYX=5"));
}

TEST_F(VorrelParams, TableListsTheHostsOptionsAndTheirPresetNames) {
    const ParamsTable table = RunParamsTable();
    ASSERT_FALSE(table.host.empty()) << table.out;
    EXPECT_THAT(table.host[0], StartsWith("HOST OPTION "));
    for (const char* option : {"--weights NAME ", "--invert-weights ", "--falloff sphere:", "--falloff box:", "--falloff plane:",
                               "--direction attribute:NAME "}) {
        // rfind from position 0 can match only at the start of the line, so an option mentioned
        // within another line's text does not count.
        const auto line = std::find_if(table.host.begin(), table.host.end(),
                                       [&](const std::string& l) { return l.rfind(option, 0) == 0; });
        EXPECT_NE(line, table.host.end()) << option << " in\n" << table.out;
    }
    EXPECT_THAT(table.out, HasSubstr("\"invert_weights\": true"));
}

}  // namespace
}  // namespace vorrel_test
