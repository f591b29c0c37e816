// Objects alike share what they hold alike (the pages and parameter descriptions of
// properties of one type): a change to one of them is that one's alone, descriptions that
// differ in a single bit are each kept, and the record of automation calls keeps the
// latest calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "standin_test_support.h"

using standin_test::Text;

namespace {

// Filled by AlikeDefineLayout on each BuildPage call. The callbacks are plain functions with no
// access to the fixture, so the list sits at file level. After SetUp, index 0 is the first
// property's page and index 1 the second's.
std::vector<XSI::CRef> g_layouts;  // of each page built, in order

// ExpectSecondParametersAsDefined repeats these numbers: Amount starts at 0.25 within -10 to 10,
// Mode at 1 within 0 to 3. Change both places together.
XSI::CStatus AlikeDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"Amount", 0.25, -10.0, 10.0));
    p.AddParameterFromDef(standin_test::MakeDef(
        {L"Mode", XSI::CValue::siInt4, 0, 1, L"Mode", L"The mode", 1L, 0L, 3L, 0L, 3L}));
    return XSI::CStatus::OK;
}

// Same script name, another range and default: must not take the first type's.
XSI::CStatus OtherDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"Amount", 0.5, -1.0, 1.0));
    return XSI::CStatus::OK;
}

// Differs from AlikeDefine's Amount in the sign bit of the default alone.
XSI::CStatus NegativeZeroDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"Zero", -0.0, -10.0, 10.0));
    return XSI::CStatus::OK;
}

// The counterpart of NegativeZeroDefine. Since -0.0 == 0.0 is true, a comparison of the two
// descriptions with == would take them for the same.
XSI::CStatus PositiveZeroDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"Zero", 0.0, -10.0, 10.0));
    return XSI::CStatus::OK;
}

// The page has four entries, and the tests address them by index: 0 opens the group, 1 is Amount,
// 2 is Mode, 3 closes the group.
XSI::CStatus AlikeDefineLayout(XSI::CRef& in_context) {
    XSI::PPGLayout layout(XSI::Context(in_context).GetSource());
    // Keeping the reference lets a test open this very page later without running the callback
    // again, which would write the page anew.
    g_layouts.push_back(layout.GetRef());
    layout.Clear();
    layout.AddGroup(L"Settings", true, 0);
    layout.AddItem(L"Amount", L"Amount").PutAttribute(XSI::siUIDecimals, 3L);
    layout.AddItem(L"Mode", L"Mode");
    layout.EndGroup();
    return XSI::CStatus::OK;
}

// Puts a property of the same type on each of two point clouds. The tests change one and then
// check that the other still reads as the callbacks defined it.
class AlikeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list outlives each fixture object, so pages of an earlier test would otherwise shift
        // the indices.
        g_layouts.clear();
        standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"alike",
                                   {{L"Define", &AlikeDefine}, {L"DefineLayout", &AlikeDefineLayout}});
        first = host.AddPointCloud(L"first", {{0, 0, 0}}).AddProperty(L"alike", false, L"Settings");
        second = host.AddPointCloud(L"second", {{1, 0, 0}}).AddProperty(L"alike", false, L"Settings");
        // The order of these two builds decides which index in g_layouts belongs to which
        // property.
        host.BuildPage(first);
        host.BuildPage(second);
    }
    // Runs before the fixture's members are destroyed, so the references are dropped while the
    // host still exists.
    void TearDown() override { g_layouts.clear(); }

    // The second property's page as its own layout holds it, without building it again.
    void ExpectSecondPageAsBuilt() {
        // Guards the access to index 1 below. A failed ASSERT leaves only this helper; the calling
        // test carries on.
        ASSERT_EQ(g_layouts.size(), 2u);
        const XSI::PPGLayout layout(g_layouts[1]);
        ASSERT_EQ(layout.GetCount(), 4);
        EXPECT_EQ(static_cast<long>(layout.GetItem(1).GetAttribute(XSI::siUIDecimals)), 3);
        EXPECT_EQ(Text(layout.GetItem(1).GetLabel()), L"Amount");
        EXPECT_EQ(Text(layout.GetItem(2).GetName()), L"Mode");
    }

    // Amount is read at times 1 and 10 because the "keys" change puts keys on the first property
    // at just those times. A key that reached the second would show as 2.0 or 4.0 in place of
    // 0.25.
    void ExpectSecondParametersAsDefined() {
        const XSI::Parameter amount = second.GetParameter(L"Amount");
        EXPECT_EQ(static_cast<double>(amount.GetValue(1.0)), 0.25);
        EXPECT_EQ(static_cast<double>(amount.GetValue(10.0)), 0.25) << "no keys";
        EXPECT_EQ(static_cast<double>(amount.GetMin()), -10.0);
        EXPECT_EQ(static_cast<long>(second.GetParameterValue(L"Mode")), 1);
        EXPECT_EQ(Text(second.GetParameter(L"Mode").GetDescription()), L"The mode");
    }

    // Declared before the properties, so it is destroyed after them.
    standin::Host host;
    XSI::Property first, second;
};

// One way to change a page. The changed check proves that the change took effect; without it, a
// change that did nothing would leave the second page intact and pass.
struct PageChange {
    const char* what;
    std::function<void(XSI::PPGLayout&)> change;
    long count_after;  // entries of the changed page
    std::function<bool(const XSI::PPGLayout&)> changed;  // seen in the changed page
};

TEST_F(AlikeTest, AChangeToOnePageLeavesThePageAlikeAsItWas) {
    const std::vector<PageChange> changes = {
        {"an attribute", [](XSI::PPGLayout& l) { l.GetItem(1).PutAttribute(XSI::siUIDecimals, 6L); }, 4,
         [](const XSI::PPGLayout& l) { return static_cast<long>(l.GetItem(1).GetAttribute(XSI::siUIDecimals)) == 6; }},
        {"a new attribute", [](XSI::PPGLayout& l) { l.GetItem(2).PutAttribute(L"NoSlider", true); }, 4,
         [](const XSI::PPGLayout& l) { return static_cast<bool>(l.GetItem(2).GetAttribute(L"NoSlider")); }},
        {"a label", [](XSI::PPGLayout& l) { l.GetItem(1).PutLabel(L"Changed"); }, 4,
         [](const XSI::PPGLayout& l) { return Text(l.GetItem(1).GetLabel()) == L"Changed"; }},
        {"an entry added", [](XSI::PPGLayout& l) { l.AddItem(L"Extra"); }, 5,
         [](const XSI::PPGLayout& l) { return Text(l.GetItem(4).GetName()) == L"Extra"; }},
        {"cleared", [](XSI::PPGLayout& l) { l.Clear(); }, 0,
         [](const XSI::PPGLayout& l) { return !l.GetItem(0).IsValid(); }},
    };
    for (const PageChange& c : changes) {
        SCOPED_TRACE(c.what);
        // Each row starts from two freshly built pages. Without the clear, indices 0 and 1 would
        // still name the pages of the round before, and the size check would fail.
        g_layouts.clear();
        host.BuildPage(first);
        host.BuildPage(second);
        ASSERT_EQ(g_layouts.size(), 2u);
        XSI::PPGLayout changed(g_layouts[0]);
        c.change(changed);
        EXPECT_EQ(changed.GetCount(), c.count_after);
        EXPECT_TRUE(c.changed(changed));
        ExpectSecondPageAsBuilt();
    }
}

// Built again after its change, the first page is shared once more; a change to the
// second is then the second's alone.
TEST_F(AlikeTest, APageBuiltAgainAfterAChangeStaysApartFromTheNextChange) {
    // The temporary layout is only a handle: the label is written to the page behind the
    // reference, which is what the rebuild must replace.
    XSI::PPGLayout(g_layouts[0]).GetItem(1).PutLabel(L"First");
    host.BuildPage(first);
    // The list is not cleared here, so SetUp's two pages stay at 0 and 1 and the rebuilt first
    // page is at 2.
    ASSERT_EQ(g_layouts.size(), 3u);
    XSI::PPGLayout first_layout(g_layouts[2]);
    EXPECT_EQ(Text(first_layout.GetItem(1).GetLabel()), L"Amount") << "built again from the callback";
    // Index 1 is the second property's page. The label and the attribute are both changed, then
    // both read back from the first page, which must still give "Amount" and 3.
    XSI::PPGLayout(g_layouts[1]).GetItem(1).PutLabel(L"Second");
    XSI::PPGLayout(g_layouts[1]).GetItem(1).PutAttribute(XSI::siUIDecimals, 1L);
    EXPECT_EQ(Text(first_layout.GetItem(1).GetLabel()), L"Amount");
    EXPECT_EQ(static_cast<long>(first_layout.GetItem(1).GetAttribute(XSI::siUIDecimals)), 3);
    EXPECT_EQ(Text(XSI::PPGLayout(g_layouts[1]).GetItem(1).GetLabel()), L"Second");
    EXPECT_TRUE(host.BuildPage(first) == host.BuildPage(second)) << "both built again alike";
}

// The change receives the host as well as the property, because keys are set through the host.
struct ParameterChange {
    const char* what;
    std::function<void(standin::Host&, XSI::Property&)> change;
};

// The rows run one after another on the same first property, so their changes add up, and the
// second property is checked after each.
TEST_F(AlikeTest, AChangeToOneParameterLeavesTheParameterAlikeAsItWas) {
    const std::vector<ParameterChange> changes = {
        {"a value", [](standin::Host&, XSI::Property& p) { p.PutParameterValue(L"Amount", 7.5); }},
        {"a clamped value", [](standin::Host&, XSI::Property& p) { p.PutParameterValue(L"Amount", 99.0); }},
        {"an integer", [](standin::Host&, XSI::Property& p) { p.PutParameterValue(L"Mode", 3L); }},
        {"keys", [](standin::Host& h, XSI::Property& p) {
             // ASSERT inside a lambda returns from the lambda alone, so a failed key does not stop
             // the loop over the changes.
             ASSERT_TRUE(h.SetKey(p.GetParameter(L"Amount"), 1.0, 2.0));
             ASSERT_TRUE(h.SetKey(p.GetParameter(L"Amount"), 10.0, 4.0));
         }},
    };
    for (const ParameterChange& c : changes) {
        SCOPED_TRACE(c.what);
        c.change(host, first);
        ExpectSecondParametersAsDefined();
    }
    // These show that the changes reached the first property: 4.0 is the key at time 10, not the
    // 7.5 or 99.0 put earlier, and Mode still holds the 3 of the third row.
    EXPECT_EQ(static_cast<double>(first.GetParameter(L"Amount").GetValue(10.0)), 4.0);
    EXPECT_EQ(static_cast<long>(first.GetParameterValue(L"Mode")), 3);
}

TEST_F(AlikeTest, ADescriptionThatDiffersKeepsItsOwn) {
    standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"other", {{L"Define", &OtherDefine}});
    const XSI::Property other = host.AddPointCloud(L"third", {{2, 0, 0}}).AddProperty(L"other");
    const XSI::Parameter amount = other.GetParameter(L"Amount");
    // No value was put, so this reads the default: 0.5 from OtherDefine, where the other type has
    // 0.25 for the same script name.
    EXPECT_EQ(static_cast<double>(amount.GetValue()), 0.5);
    EXPECT_EQ(static_cast<double>(amount.GetMin()), -1.0);
    EXPECT_EQ(static_cast<double>(amount.GetMax()), 1.0);
    ExpectSecondParametersAsDefined();
    // Made after the other type's, a property of the first type still gets its own range.
    const XSI::Property fourth = host.AddPointCloud(L"fourth", {{3, 0, 0}}).AddProperty(L"alike");
    EXPECT_EQ(static_cast<double>(fourth.GetParameter(L"Amount").GetMax()), 10.0);
}

TEST_F(AlikeTest, DefaultsThatDifferInTheSignOfZeroAreNotShared) {
    standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"negative",
                               {{L"Define", &NegativeZeroDefine}});
    standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"positive",
                               {{L"Define", &PositiveZeroDefine}});
    const XSI::Property negative = host.AddPointCloud(L"n", {{2, 0, 0}}).AddProperty(L"negative");
    const XSI::Property positive = host.AddPointCloud(L"p", {{3, 0, 0}}).AddProperty(L"positive");
    // signbit is needed because EXPECT_EQ on the two zeros would pass whichever sign came back.
    EXPECT_TRUE(std::signbit(static_cast<double>(negative.GetParameter(L"Zero").GetDefault())));
    EXPECT_FALSE(std::signbit(static_cast<double>(positive.GetParameter(L"Zero").GetDefault())));
}

TEST(AutomationRecord, KeepsTheLatestCallsOldestFirst) {
    standin::Host host;
    XSI::CComAPIHandler factory;
    ASSERT_EQ(factory.CreateInstance(L"XSI.Factory"), XSI::CStatus::OK);
    const long calls = 5000;
    // Each call carries its own number in the name, so a kept entry tells which call it came from.
    for (long i = 0; i < calls; ++i) {
        const std::wstring name = L"P" + std::to_wstring(i);
        XSI::CValue made;
        factory.Call(L"CreateParamDef", made,
                     standin_test::DefArguments({name.c_str(), XSI::CValue::siDouble, 0, 1, L"", L"", 0.0, 0.0,
                                                 1.0, 0.0, 1.0}));
    }
    const auto& kept = host.AutomationCalls();
    // CreateInstance is recorded too, which makes 5001 calls. With 4096 kept, 905 are dropped:
    // CreateInstance and P0 to P903.
    ASSERT_EQ(kept.size(), 4096u);
    // The CreateInstance and the first 904 calls are gone.
    EXPECT_EQ(kept.front().member, L"CreateParamDef");
    EXPECT_EQ(Text(kept.front().args[0].GetAsText()), L"P904");
    EXPECT_EQ(Text(kept.back().args[0].GetAsText()), L"P4999");
    // Entry i must be P(904 + i), up to i = 4095 for P4999. ASSERT stops at the first mismatch, so
    // a shifted record does not report thousands of failures.
    for (std::size_t i = 1; i < kept.size(); ++i)
        ASSERT_EQ(Text(kept[i].args[0].GetAsText()), L"P" + std::to_wstring(904 + i)) << "call " << i;
    // Clearing the log and journal empties the record of automation calls as well.
    host.ClearLogAndJournal();
    EXPECT_TRUE(host.AutomationCalls().empty());
}

}  // namespace
