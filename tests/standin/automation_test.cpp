// The automation objects reached through CComAPIHandler: creation by name, the
// selection and its sub-components, collections, the environment and construction
// histories, and calls that name no member or pass the wrong arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "case_name.h"
#include "standin_test_support.h"

using standin_test::Text;
using XSI::CComAPIHandler;
using XSI::CStatus;
using XSI::CValue;
using XSI::CValueArray;

namespace {

// Succeeds without writing any output, so the history test can connect "at_op" operators without a
// result of their own to account for.
CStatus NoUpdate(XSI::CRef&) { return CStatus::OK; }

// Defines the two parameters that the capability search tells apart by the third value of each
// definition. 2053 is 2048 + 4 + 1, so "Amount" answers to capability 1 and to 4, while "Kind"
// holds 4 alone.
CStatus MarkedDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::MakeDef(
        {L"Amount", XSI::CValue::siDouble, 0, 2053, L"Amount", L"", 1.0, 0.0, 2.0, 0.0, 2.0}));
    p.AddParameterFromDef(standin_test::MakeDef(
        {L"Kind", XSI::CValue::siInt4, 0, 4, L"Kind", L"", 0L, 0L, 2L, 0L, 2L}));
    return CStatus::OK;
}

class AutomationTest : public ::testing::Test {
protected:
    // The types must be registered before a test calls AddProperty or CreateObject with their
    // names. Mesh and cloud are added here, so each test can name them in full paths such as
    // "mesh.A.Amount".
    void SetUp() override {
        standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"at_marked",
                                   {{L"Define", &MarkedDefine}});
        standin_test::RegisterItem(host, standin::RegisteredItem::Operator, L"at_op", {{L"Update", &NoUpdate}});
        mesh = host.AddPolygonMesh(L"mesh", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 2}});
        cloud = host.AddPointCloud(L"cloud", {{0, 0, 0}});
    }

    // Reads one item by passing the index as the only argument of a property get. The status is
    // dropped, so a failed lookup reaches the caller as an empty value and not as an error.
    static CValue Item(CComAPIHandler& collection, long index) {
        CValueArray args;
        args.Add(index);
        CValue item;
        collection.Invoke(L"Item", CComAPIHandler::PropertyGet, item, args);
        return item;
    }

    // Declared before the object handles, so it is constructed first and destroyed last, and no
    // handle outlives the host it came from.
    standin::Host host;
    XSI::X3DObject mesh, cloud;
};

TEST_F(AutomationTest, AnUnknownObjectNameBindsNothingAndIsRecorded) {
    CComAPIHandler handler;
    EXPECT_EQ(handler.CreateInstance(L"XSI.Teapot"), CStatus::NotFound);
    EXPECT_FALSE(handler.IsValid());
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"CComAPIHandler::CreateInstance: no object named \"XSI.Teapot\"");
    // Starts with a value, so the emptiness check below proves that the failed call cleared it.
    CValue out(1L);
    // A handler that never got bound reports Fail for a member call, where the failed creation
    // reported NotFound.
    EXPECT_EQ(handler.Call(L"Anything", out), CStatus::Fail);
    EXPECT_TRUE(out.IsEmpty());
}

// One bad call on an object that can be created. The flags go to Invoke as they are: the rows use
// 0 for methods, 1 for reads, 2 for the put and 9 for a value that is none of these.
struct MemberCase {
    const char* name;
    const wchar_t* progId;
    const wchar_t* member;
    long flags;
    long argumentCount;
};

// A row prints as its name in test reports.
void PrintTo(const MemberCase& row, std::ostream* os) { *os << row.name; }

// Each row gets its own fixture and so its own host, which is why the error count can be compared
// with exactly 1.
class BadMemberTest : public AutomationTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(BadMemberTest, FailsLeavesTheResultEmptyAndIsRecorded) {
    CComAPIHandler handler;
    // An assertion of its own, so that a wrong object name cannot pass for the member failure that
    // the row is about.
    ASSERT_EQ(handler.CreateInstance(GetParam().progId), CStatus::OK);
    CValueArray args;
    // Every filler argument is the text "x". For "Item" with one argument this makes the call well
    // formed, and it fails because no item has that name.
    for (long i = 0; i < GetParam().argumentCount; ++i) args.Add(L"x");
    // A value other than empty, so a call that fails without clearing its result is caught.
    CValue out(7L);
    EXPECT_FALSE(handler.Invoke(GetParam().member, GetParam().flags, out, args).Succeeded());
    EXPECT_TRUE(out.IsEmpty());
    // Exactly one entry: the creation above recorded nothing, and the failed call is recorded once
    // and not again by an outer layer.
    EXPECT_EQ(host.Errors().size(), 1u);
}

// The rows on "Count" differ from a correct read in a single respect each: an extra argument, the
// put flag, or a flag value that is not known. "Item" fails both with no argument and with a name
// that matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Members, BadMemberTest,
    ::testing::Values(MemberCase{"factory_unknown_method", L"XSI.Factory", L"CreateTeapot", 0, 0},
                      MemberCase{"factory_paramdef_one_argument", L"XSI.Factory", L"CreateParamDef", 0, 1},
                      MemberCase{"collection_count_with_argument", L"XSI.Collection", L"Count", 1, 1},
                      MemberCase{"collection_item_without_argument", L"XSI.Collection", L"Item", 1, 0},
                      MemberCase{"collection_item_of_no_name", L"XSI.Collection", L"Item", 1, 1},
                      MemberCase{"collection_find_one_argument", L"XSI.Collection",
                                 L"FindObjectsByMarkingAndCapabilities", 0, 1},
                      MemberCase{"utils_unknown_property", L"XSI.Utils", L"Teapot", 1, 0},
                      MemberCase{"put_of_a_readonly_property", L"XSI.Collection", L"Count", 2, 1},
                      MemberCase{"unknown_flags", L"XSI.Collection", L"Count", 9, 0}),
    vorrel_test::CaseName());

TEST_F(AutomationTest, TheSelectionListsItsItemsAndTheSubComponentsOfPartialOnes) {
    // The indices are out of order on purpose: the components must come back as 2 then 0, so
    // sorting them anywhere on the way would fail the checks below.
    const XSI::CRef points = host.PointSubComponent(mesh, {2, 0});
    // One object selected whole and one in part. Both count as a single item, so the count is 2
    // and not 1 + 2 points.
    host.Select({cloud.GetRef(), points});
    CComAPIHandler application(CValue(XSI::Application().GetRef()));
    CComAPIHandler selection(application.GetProperty(L"Selection"));
    ASSERT_TRUE(selection.IsValid());
    EXPECT_EQ(static_cast<long>(selection.GetProperty(L"Count")), 2);

    CComAPIHandler whole(Item(selection, 0));
    EXPECT_EQ(static_cast<XSI::CRef>(whole.GetRef()), cloud.GetRef());
    // An empty value is the normal answer for a whole object, which is how a caller tells it from
    // a partial one. The check for no errors at the end covers this read too.
    EXPECT_TRUE(whole.GetProperty(L"Subcomponent").IsEmpty()) << "selected as a whole";

    CComAPIHandler partial(Item(selection, 1));
    const CValue sub = partial.GetProperty(L"Subcomponent");
    EXPECT_EQ(static_cast<XSI::CRef>(sub), points);

    CComAPIHandler components(CComAPIHandler(sub).GetProperty(L"ComponentCollection"));
    ASSERT_EQ(static_cast<long>(components.GetProperty(L"Count")), 2);
    // "Index" is the point's number on the mesh, while the argument of Item is the position in the
    // collection: position 0 holds point 2.
    EXPECT_EQ(static_cast<long>(CComAPIHandler(Item(components, 0)).GetProperty(L"Index")), 2);
    EXPECT_EQ(static_cast<long>(CComAPIHandler(Item(components, 1)).GetProperty(L"Index")), 0);
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(AutomationTest, ASubComponentsNestedObjectIsNamedAsItsObjectWithPntsAfter) {
    const XSI::SubComponent points(host.PointSubComponent(mesh, {1}));
    ASSERT_TRUE(points.IsValid());
    const XSI::CRefArray nested = points.GetNestedObjects();
    ASSERT_EQ(nested.GetCount(), 1);
    EXPECT_EQ(Text(XSI::SIObject(nested[0]).GetFullName()), L"mesh.pnts");
    EXPECT_EQ(points.GetElements().GetCount(), 1);
    // An object handle that refers to nothing gives an invalid reference back, which callers can
    // test with IsValid.
    EXPECT_FALSE(host.PointSubComponent(XSI::X3DObject(), {0}).IsValid());
}

TEST_F(AutomationTest, ACollectionFindsTheMarkedParametersOfItsItemsByCapability) {
    const XSI::Property a = mesh.AddProperty(L"at_marked", false, L"A");
    const XSI::Property b = cloud.AddProperty(L"at_marked", false, L"B");
    CComAPIHandler collection;
    ASSERT_EQ(collection.CreateInstance(L"XSI.Collection"), CStatus::OK);
    XSI::CRefArray items;
    items.Add(a);
    items.Add(b);
    CValue ignored;
    CValueArray add;
    // The whole reference array goes in as one argument. AddItems therefore gets one argument
    // holding two references, and the count below becomes 2.
    add.Add(items);
    ASSERT_EQ(collection.Invoke(L"AddItems", CComAPIHandler::Method, ignored, add), CStatus::OK);
    EXPECT_EQ(static_cast<long>(collection.GetProperty(L"Count")), 2);
    EXPECT_EQ(static_cast<XSI::CRef>(Item(collection, 1)), b.GetRef());

    // The capabilities are a bit mask tested against each parameter's own. With 1, "Amount" passes
    // (2053 & 1 is 1) and "Kind" drops out (4 & 1 is 0); with 4 both pass; 0 filters nothing.
    // "A.Kind" also finds cloud.B.Kind, so the property name in a marking does not limit the
    // match.
    const struct {
        const wchar_t* markings;
        long capabilities;
        const wchar_t* found;
    } cases[] = {
        {L"Amount,Kind", 1, L"mesh.A.Amount,cloud.B.Amount"},  // Kind is not animatable
        {L"Amount,Kind", 4, L"mesh.A.Amount,mesh.A.Kind,cloud.B.Amount,cloud.B.Kind"},
        {L"A.Kind", 0, L"mesh.A.Kind,cloud.B.Kind"},
        {L"Nothing", 0, L""},
    };
    for (const auto& c : cases) {
        CValueArray args;
        args.Add(c.markings);
        args.Add(c.capabilities);
        CValue found;
        ASSERT_EQ(collection.Invoke(L"FindObjectsByMarkingAndCapabilities", CComAPIHandler::Method, found, args),
                  CStatus::OK);
        CComAPIHandler result(found);
        std::wstring names;
        const long n = static_cast<long>(result.GetProperty(L"Count"));
        // Joins the names with commas in the order found: item by item, and within an item in
        // marking order. A search without matches gives a collection with Count 0, so the loop
        // adds nothing and the text stays empty.
        for (long i = 0; i < n; ++i) names += (i ? L"," : L"") + Text(Item(result, i).GetAsText());
        EXPECT_EQ(names, c.found) << Text(XSI::CString(c.markings)) << " / " << c.capabilities;
    }
}

TEST_F(AutomationTest, TheEnvironmentGivesVariablesAndEmptyTextForUnsetOnes) {
    CComAPIHandler utils;
    ASSERT_EQ(utils.CreateInstance(L"XSI.Utils"), CStatus::OK);
    CComAPIHandler environment(utils.GetProperty(L"Environment"));
    const char* path = std::getenv("PATH");
    // Must come before the loop, whose list builds a std::string from this pointer, which is
    // undefined for null.
    ASSERT_NE(path, nullptr);
    for (const auto& name : {std::pair<const wchar_t*, std::string>{L"PATH", path},
                             std::pair<const wchar_t*, std::string>{L"VORREL_STANDIN_UNSET_VARIABLE", ""}}) {
        CValueArray args;
        args.Add(name.first);
        CValue value;
        // OK is expected for the unset variable as well: being unset shows as empty text, not as a
        // failed read.
        ASSERT_EQ(environment.Invoke(L"Item", CComAPIHandler::PropertyGet, value, args), CStatus::OK);
        EXPECT_EQ(Text(value.GetAsText()), std::wstring(name.second.begin(), name.second.end()));
    }
}

TEST_F(AutomationTest, AConstructionHistoryListsTheOperatorsTopFirstAndFiltersThem) {
    const XSI::Factory factory = XSI::Application().GetFactory();
    XSI::CustomOperator lower(factory.CreateObject(L"at_op"));
    XSI::CustomOperator upper(factory.CreateObject(L"at_op"));
    upper.PutName(L"upper");
    // The order of connecting sets the stack: "lower" goes on first and "upper" on top of it, so
    // the history lists "upper" as item 0.
    for (XSI::CustomOperator* op : {&lower, &upper}) {
        op->AddIOPort(mesh.GetActivePrimitive(), L"Geom");
        ASSERT_EQ(op->Connect(), CStatus::OK);
    }
    CComAPIHandler primitive(CValue(mesh.GetActivePrimitive().GetRef()));
    CComAPIHandler history(primitive.GetProperty(L"ConstructionHistory"));
    EXPECT_EQ(static_cast<long>(history.GetProperty(L"Count")), 2);

    // Filter takes three arguments and only the middle one is set here; the other two stay empty
    // and so restrict nothing.
    CValueArray filter(3);
    filter[1] = L"Operators";
    CValue filtered;
    ASSERT_EQ(history.Call(L"Filter", filtered, filter), CStatus::OK);
    CComAPIHandler operators(filtered);
    ASSERT_EQ(static_cast<long>(operators.GetProperty(L"Count")), 2);
    EXPECT_EQ(static_cast<XSI::CRef>(Item(operators, 0)), upper.GetRef());
    EXPECT_EQ(static_cast<XSI::CRef>(Item(operators, 1)), lower.GetRef());

    // The same argument array and result are used again. A kind that no entry has must still
    // return OK and replace the earlier result with a collection of Count 0.
    filter[1] = L"Shaders";
    ASSERT_EQ(history.Call(L"Filter", filtered, filter), CStatus::OK);
    EXPECT_EQ(static_cast<long>(CComAPIHandler(filtered).GetProperty(L"Count")), 0);
}

TEST_F(AutomationTest, SceneObjectsAnswerTheirCommonMembers) {
    CComAPIHandler object(CValue(mesh.GetRef()));
    EXPECT_EQ(Text(object.GetProperty(L"Name").GetAsText()), L"mesh");
    EXPECT_EQ(Text(object.GetProperty(L"FullName").GetAsText()), L"mesh");
    EXPECT_EQ(Text(object.GetProperty(L"Type").GetAsText()), L"polymsh");
    // A top-level object has the scene root as its parent, yet its full name is just "mesh": the
    // root adds no prefix.
    EXPECT_EQ(static_cast<XSI::CRef>(object.GetProperty(L"Parent")), host.Root().GetRef());
    // Reading an unknown member through GetProperty gives no status, so the empty value is all the
    // caller has to go by.
    EXPECT_TRUE(object.GetProperty(L"Teapot").IsEmpty());
}

}  // namespace
