// Property pages: the model that layout callbacks build, rebuilding after Clear, the
// printer, and the pages of items without a layout callback and of operators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin_test_support.h"

using standin::Page;
using standin::PageItem;
using standin_test::Text;

namespace {

// Callbacks are plain functions without access to the fixture, so a test steers the layout
// callback through this global. SetUp puts it back to true, which keeps a test that clears it from
// affecting the next.
bool g_clearFirst = true;

XSI::CStatus PageDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    // The default has more digits than the three decimals the layout asks for, so the printed
    // 0.123 shows that the attribute was applied.
    p.AddParameterFromDef(standin_test::DoubleDef(L"Amount", 0.123456, -10.0, 10.0));
    p.AddParameterFromDef(standin_test::MakeDef(
        {L"Mode", XSI::CValue::siInt4, 0, 1, L"Mode", L"", 1L, 0L, 3L, 0L, 3L}));
    p.AddParameterFromDef(standin_test::MakeDef(
        {L"Flag", XSI::CValue::siBool, 0, 1, L"Flag", L"", true, false, true, false, true}));
    return XSI::CStatus::OK;
}

XSI::CStatus PageDefineLayout(XSI::CRef& in_context) {
    XSI::PPGLayout layout(XSI::Context(in_context).GetSource());
    // The layout outlives a single build, so the callback has to empty it first or its entries are
    // added to those of the previous build.
    if (g_clearFirst) layout.Clear();
    layout.AddTab(L"Main");
    layout.AddGroup(L"Settings", true, 0);
    XSI::PPGItem amount = layout.AddItem(L"Amount");
    amount.PutAttribute(XSI::siUIDecimals, 3L);
    XSI::CValueArray modes;
    for (const wchar_t* label : {L"Low", L"Mid", L"High"}) {
        modes.Add(label);
        // The value is worked out after its label has been added, when the count is 1, 3 and 5.
        // Integer halves give 0, 1 and 2, so the array reads Low, 0, Mid, 1, High, 2. Adding the
        // value before the label would break the pairing.
        modes.Add(static_cast<long>(modes.GetCount() / 2));
    }
    layout.AddEnumControl(L"Mode", modes, L"Quality", XSI::siControlCombo);
    layout.AddItem(L"Flag", L"Enabled");
    // PageDefine adds no parameter of this name. The layout takes the entry all the same, and the
    // printer reports the gap.
    layout.AddItem(L"Missing");
    layout.EndGroup();
    layout.AddTab(L"About");
    layout.AddGroup(L"Info", false, 120);
    layout.AddStaticText(L"line one\nline two", 350, 40);
    layout.EndGroup();
    return XSI::CStatus::OK;
}

// Both names are parameters that no callback here defines; the operator gets them from the host.
XSI::CStatus OperatorDefineLayout(XSI::CRef& in_context) {
    XSI::PPGLayout layout(XSI::Context(in_context).GetSource());
    layout.Clear();
    layout.AddGroup(L"Op", true, 0);
    layout.AddItem(L"mute");
    layout.AddItem(L"alwaysevaluate");
    layout.EndGroup();
    return XSI::CStatus::OK;
}

XSI::CStatus PlainDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"A", 1.0, 0.0, 2.0));
    p.AddParameterFromDef(standin_test::DoubleDef(L"B", 2.0, 0.0, 2.0));
    return XSI::CStatus::OK;
}

XSI::CStatus OperatorUpdate(XSI::CRef&) { return XSI::CStatus::OK; }

class PageTest : public ::testing::Test {
protected:
    // The property type has to be registered before AddProperty asks for it by name. The flag is
    // reset first, before a callback can read it.
    void SetUp() override {
        g_clearFirst = true;
        standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"pg_settings",
                                   {{L"Define", &PageDefine}, {L"DefineLayout", &PageDefineLayout}});
        object = host.AddPointCloud(L"cloud", {{0, 0, 0}});
        property = object.AddProperty(L"pg_settings", false, L"Settings");
    }

    standin::Host host;
    XSI::X3DObject object;
    XSI::Property property;
};

TEST_F(PageTest, TheModelHoldsEveryEntryInOrderWithWhatTheCallbackGave) {
    const Page page = host.BuildPage(property);
    // Two tabs, two groups with their two ends, three items, one enum control and one static text
    // make 11. The checks below index into the page, so a wrong count stops the test here.
    ASSERT_EQ(page.items.size(), 11u);
    const std::vector<PageItem::Kind> kinds = {PageItem::Tab,  PageItem::Group,    PageItem::Item,
                                               PageItem::EnumControl, PageItem::Item, PageItem::Item,
                                               PageItem::EndGroup, PageItem::Tab,  PageItem::Group,
                                               PageItem::StaticText, PageItem::EndGroup};
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(page.items[i].kind, kinds[i]) << "entry " << i;
    EXPECT_EQ(page.items[0].label, L"Main");
    EXPECT_EQ(page.items[1].label, L"Settings");
    EXPECT_TRUE(page.items[1].border);
    EXPECT_EQ(page.items[2].name, L"Amount");
    EXPECT_EQ(page.items[2].label, L"") << "labels are kept as given";
    ASSERT_EQ(page.items[2].attributes.size(), 1u);
    EXPECT_EQ(page.items[2].attributes[0].first, XSI::siUIDecimals);
    EXPECT_EQ(static_cast<long>(page.items[2].attributes[0].second), 3);

    const PageItem& combo = page.items[3];
    EXPECT_EQ(combo.name, L"Mode");
    EXPECT_EQ(combo.label, L"Quality");
    EXPECT_EQ(combo.controlType, XSI::siControlCombo);
    // Choices are a flat list of label and value in turn, so three choices take 6 entries and the
    // last pair is at 4 and 5.
    ASSERT_EQ(combo.choices.GetCount(), 6);
    EXPECT_EQ(Text(combo.choices[4].GetAsText()), L"High");
    EXPECT_EQ(static_cast<long>(combo.choices[5]), 2);

    EXPECT_EQ(page.items[4].label, L"Enabled");
    EXPECT_FALSE(page.items[8].border);
    EXPECT_EQ(page.items[8].width, 120);
    // A static text keeps its content in the name field, line break included; splitting it into
    // lines is left to the printer.
    EXPECT_EQ(page.items[9].name, L"line one\nline two");
    EXPECT_EQ(page.items[9].controlType, L"") << "a static text is given no control type";
    EXPECT_EQ(page.items[9].width, 350);
    EXPECT_EQ(page.items[9].height, 40);
}

TEST_F(PageTest, APageBuiltTwiceAfterClearIsTheSamePage) {
    const Page first = host.BuildPage(property);
    const Page second = host.BuildPage(property);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(second.items.size(), 11u);
}

TEST_F(PageTest, TheLayoutIsKeptBetweenBuildsSoWithoutClearEntriesPileUp) {
    g_clearFirst = false;
    const Page first = host.BuildPage(property);
    const Page second = host.BuildPage(property);
    EXPECT_FALSE(first == second);
    // The second page holds 22 entries. The first still holds 11, because a built page is a copy
    // and does not grow with the layout.
    EXPECT_EQ(second.items.size(), 2 * first.items.size());
}

TEST_F(PageTest, PagesDifferingInOneAttributeAreNotTheSame) {
    Page a = host.BuildPage(property);
    Page b = a;
    b.items[2].attributes[0].second = 4L;
    EXPECT_FALSE(a == b);
    // Starting again from an equal copy makes the changed choice the only difference in the second
    // comparison.
    b = a;
    b.items[3].choices[1] = 7L;
    EXPECT_FALSE(a == b);
}

TEST_F(PageTest, AnItemOfAClearedLayoutTakesNoAttribute) {
    XSI::PPGLayout layout;
    XSI::PPGItem item;
    // The lambda captures nothing, and a static local can be used without a capture, so this is
    // how the layout gets out of the callback.
    static XSI::CRef s_layout;
    host.RegisterCallback(L"pg_settings_DefineLayout", [](XSI::CRef& in_context) -> XSI::CStatus {
        s_layout = XSI::Context(in_context).GetSource();
        // Each PPGLayout here is a short-lived handle on the same layout, so the item is added to
        // the one just cleared.
        XSI::PPGLayout(s_layout).Clear();
        XSI::PPGLayout(s_layout).AddItem(L"Amount");
        return XSI::CStatus::OK;
    });
    host.BuildPage(property);
    layout = s_layout;
    // A static lives until the program ends, so it is emptied here to avoid keeping a reference
    // beyond the test's host.
    s_layout = XSI::CRef();
    ASSERT_EQ(layout.GetCount(), 1);
    item = layout.GetItem(0);
    EXPECT_EQ(Text(item.GetName()), L"Amount");
    EXPECT_EQ(item.PutAttribute(XSI::siUIDecimals, 2L), XSI::CStatus::OK);
    layout.Clear();
    // The same call succeeded while the item was in the layout. After Clear the handle still
    // exists but no longer leads to an entry, so the call is refused.
    EXPECT_EQ(item.PutAttribute(XSI::siUIDecimals, 2L), XSI::CStatus::InvalidArgument);
    EXPECT_FALSE(layout.GetItem(0).IsValid());
}

TEST_F(PageTest, ThePrinterShowsTabsGroupsLabelsCurrentValuesAndChoices) {
    // Mode 2 pairs with High, so the printer must turn the stored number back into its label.
    property.PutParameterValue(L"Mode", 2L);
    // An entry without a label prints its parameter name, as Amount does, and one with a label
    // prints that, as Quality does for Mode. Entries inside a group are indented by two spaces.
    const std::wstring expected =
        L"[Main]\n"
        L"Settings\n"
        L"  Amount: 0.123\n"
        L"  Quality: High (Low | Mid | High)\n"
        L"  Enabled: True\n"
        L"  Missing: (no such parameter)\n"
        L"[About]\n"
        L"Info\n"
        L"  \"line one\"\n"
        L"  \"line two\"\n";
    EXPECT_EQ(host.PrintPage(property), expected);
}

TEST_F(PageTest, ThePrinterShowsValuesAtTheCurrentFrame) {
    XSI::Parameter amount = property.GetParameter(L"Amount");
    // Keys of 0 at frame 0 and 5 at frame 10 give 2.5 halfway, printed as 2.500 because of the
    // three decimals.
    ASSERT_TRUE(host.SetKey(amount, 0.0, 0.0));
    ASSERT_TRUE(host.SetKey(amount, 10.0, 5.0));
    host.SetFrame(5.0);
    EXPECT_NE(host.PrintPage(property).find(L"  Amount: 2.500\n"), std::wstring::npos) << host.PrintPage(property);
}

TEST_F(PageTest, WithoutALayoutCallbackThePageListsEveryParameter) {
    standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"pg_plain", {{L"Define", &PlainDefine}});
    const XSI::Property plain = object.AddProperty(L"pg_plain");
    const Page page = host.BuildPage(plain);
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_TRUE(page.items[0].kind == PageItem::Item && page.items[0].name == L"A");
    EXPECT_TRUE(page.items[1].kind == PageItem::Item && page.items[1].name == L"B");
    // With no layout there is no group to indent under and no decimals attribute, so 1.0 prints as
    // a bare 1.
    EXPECT_EQ(host.PrintPage(plain), L"A: 1\nB: 2\n");
}

TEST_F(PageTest, AnOperatorsPageShowsTheHostsOwnMuteAndAlwaysEvaluate) {
    standin_test::RegisterItem(host, standin::RegisteredItem::Operator, L"pg_op",
                               {{L"Update", &OperatorUpdate}, {L"DefineLayout", &OperatorDefineLayout}});
    const XSI::CustomOperator op(XSI::Application().GetFactory().CreateObject(L"pg_op"));
    ASSERT_TRUE(op.IsValid());
    EXPECT_EQ(Text(op.GetParameters().GetAsText()), L"pg_op.mute,pg_op.alwaysevaluate");
    EXPECT_EQ(host.PrintPage(op), L"Op\n  mute: False\n  alwaysevaluate: True\n");
    // The write goes through the operator's parameter, and the next print shows it because values
    // are read at printing time.
    op.GetParameter(L"mute").PutValue(true);
    EXPECT_EQ(host.PrintPage(op), L"Op\n  mute: True\n  alwaysevaluate: True\n");
}

// A scene object and an empty reference both yield a page with no entries, not an error, and the
// printer turns that into an empty string.
TEST_F(PageTest, ThingsThatHaveNoPageGiveAnEmptyOne) {
    EXPECT_TRUE(host.BuildPage(object).items.empty());
    EXPECT_TRUE(host.BuildPage(XSI::CRef()).items.empty());
    EXPECT_EQ(host.PrintPage(object), L"");
}

}  // namespace
