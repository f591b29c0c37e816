// The settings property's page, and the noise layout with its on/off item.
#include <gtest/gtest.h>

#include <cwchar>

#include "loaded_plugin.h"
#include "tq_common.h"
#include "tq_perlin_noise.h"

namespace vorrel_test {
namespace {

using SettingsPage = PluginWithSettings;

// The second build is compared with the first, so a layout that appended to the old page instead
// of starting afresh would show up as doubled items.
TEST_F(SettingsPage, IsTheThreeTabPageAndTheSameWhenBuiltAgain) {
    const standin::Page first = host.BuildPage(property);
    ExpectSamePage(first, ExpectedSettingsPage());
    ExpectSamePage(host.BuildPage(property), first);
}

TEST_F(SettingsPage, AboutTabTexts) {
    const standin::Page page = host.BuildPage(property);
    std::vector<std::wstring> texts;
    for (const standin::PageItem& item : page.items)
        if (item.kind == standin::PageItem::StaticText) texts.push_back(item.name);
    ASSERT_EQ(texts.size(), 2u);
    // The first text is split at its first line break. The opening of the first line and the whole
    // rest after the break are checked; what follows the 12-character prefix on the first line is
    // left open.
    const std::size_t line_break = texts[0].find(L'\n');
    ASSERT_NE(line_break, std::wstring::npos);
    EXPECT_EQ(texts[0].compare(0, 12, L"Vorrel v1 - "), 0);
    EXPECT_EQ(texts[0].substr(line_break + 1), L"Tested on host version 5.1");
    // Only the length of the second text is pinned, so any edit that changes its character count
    // needs this number changed too.
    EXPECT_EQ(texts[1].size(), 1225u);
}

// The controls as a person reads them: the definitions' display names, except the
// three combos' own labels.
TEST_F(SettingsPage, ShowsEachControlUnderItsLabel) {
    const std::wstring printed = host.PrintPage(property);
    const wchar_t* const labels[] = {
        L"Mute", L"Displacement", L"Swim mode (Use global transform)", L"Nurbs surface decay",
        L"Type", L"Complexity", L"Decay", L"Frequency", L"Frequency multiplier", L"Time",
        L"Rotation order", L"V inverse", L"Perlin", L"ZYX"};
    // Each label is searched for as a substring of the printed page, so position and order are not
    // checked here. The wide label is narrowed character by character for the failure message,
    // which works because the labels are plain ASCII.
    for (const wchar_t* label : labels)
        EXPECT_NE(printed.find(label), std::wstring::npos) << std::string(label, label + std::wcslen(label));
    // "Active" is the display name of Perlin_active, so its absence shows that the plugin's own
    // page leaves that control out.
    EXPECT_EQ(printed.find(L"Active"), std::wstring::npos);
}

// A page of the tests' own, laid out by the two noise layout operations with the
// on/off item shown.
XSI::CStatus DefineNoise(XSI::CRef& context) {
    XSI::CustomProperty property(XSI::Context(context).GetSource());
    tq_xsi::Perlin_noise_add_paramters_to_property(property, true);
    return XSI::CStatus::OK;
}

XSI::CStatus LayoutNoiseWithActive(XSI::CRef& context) {
    XSI::PPGLayout layout(XSI::Context(context).GetSource());
    // Clearing first makes the callback repeatable: each build starts from an empty layout. The
    // feature part must be added before the transform part to match the order the test expects.
    layout.Clear();
    tq_xsi::Perlin_noise_add_paramters_to_layout_1_features(layout, true);
    tq_xsi::Perlin_noise_add_paramters_to_layout_2_transform(layout);
    return XSI::CStatus::OK;
}

TEST(NoiseLayout, WithTheFlagPerlinActiveComesFirstOutsideTheGroups) {
    standin::Host host;
    // The callback names are the item's name followed by _Define and _DefineLayout. Both are in
    // place before the property is added and its page built.
    host.RegisterCallback(L"noise_page_Define", DefineNoise);
    host.RegisterCallback(L"noise_page_DefineLayout", LayoutNoiseWithActive);
    host.RegisterItem({standin::RegisteredItem::Property, L"noise_page"});
    XSI::X3DObject owner = host.AddObject(L"holder", L"null");
    const XSI::Property property = owner.AddProperty(L"noise_page", false, L"Noise");

    standin::Page expected;
    // Perlin_active is expected as a plain item ahead of the feature and transform items. Those
    // come from the same helpers that describe the noise part of a page, so the flag may add this
    // one item and change nothing else.
    expected.items.push_back(plain(L"Perlin_active"));
    const std::vector<standin::PageItem> features = ExpectedNoiseFeatures();
    const std::vector<standin::PageItem> transform = ExpectedNoiseTransform();
    expected.items.insert(expected.items.end(), features.begin(), features.end());
    expected.items.insert(expected.items.end(), transform.begin(), transform.end());
    ExpectSamePage(host.BuildPage(property), expected);
}

}  // namespace
}  // namespace vorrel_test
