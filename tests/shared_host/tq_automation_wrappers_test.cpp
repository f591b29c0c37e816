// The automation and SDK-object wrappers against real stand-in scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "standin.h"
#include "tq_commands.h"
#include "tq_string.h"

namespace {

using XSI::CRef;
using XSI::CValue;

std::vector<XSI::MATH::CVector3> square_points() {
    return {XSI::MATH::CVector3(0, 0, 0), XSI::MATH::CVector3(1, 0, 0),
            XSI::MATH::CVector3(1, 1, 0), XSI::MATH::CVector3(0, 1, 0)};
}

// The array's order is kept, so a comparison with the result checks order as well as content.
// Names are compared instead of references so that a failure prints something readable.
std::vector<std::wstring> full_names(const XSI::CRefArray& refs) {
    std::vector<std::wstring> names;
    for (long i = 0; i < refs.GetCount(); ++i) names.push_back(refs[i].GetAsText().GetWideString());
    return names;
}

// Matches on the member name alone, in recorded order. Different objects can share a member such
// as "Item", so callers still have to check the object. The calls are returned as copies and
// outlive a later clear of the host.
std::vector<standin::AutomationCall> calls_of(const standin::Host& host, const std::wstring& member) {
    std::vector<standin::AutomationCall> found;
    for (const standin::AutomationCall& call : host.AutomationCalls())
        if (call.member == member) found.push_back(call);
    return found;
}

// A collection walk reads "Item" as a property (flags 1) with each index from 0, as a long.
void expect_walked(const standin::Host& host, const std::wstring& collection, long count) {
    // Indices are gathered in call order, so a skipped, repeated or reordered read makes the final
    // comparison fail. A count of 3 expects exactly 0, 1, 2, and a count of 0 expects no "Item"
    // read on this collection at all.
    std::vector<long> indices;
    for (const standin::AutomationCall& call : calls_of(host, L"Item")) {
        if (call.object != collection) continue;
        EXPECT_EQ(call.flags, 1);
        // Guards the args[0] reads below. A failed ASSERT leaves only this helper, and the calling
        // test carries on.
        ASSERT_EQ(call.args.GetCount(), 1);
        EXPECT_EQ(call.args[0].GetType(), CValue::siInt4);
        indices.push_back(static_cast<long>(call.args[0]));
    }
    std::vector<long> expected;
    for (long i = 0; i < count; ++i) expected.push_back(i);
    EXPECT_EQ(indices, expected) << "items walked of " << tq_xsi::ws2s(collection);
}

// The host must be declared before the mesh, because the mesh's initialiser creates it through the
// host. GoogleTest builds a new fixture for each test, so no scene or call record carries over.
class AutomationWrapperTest : public ::testing::Test {
protected:
    standin::Host host;
    XSI::X3DObject mesh = host.AddPolygonMesh(L"mesh", square_points(), {{0, 1, 2, 3}});

    XSI::X3DObject add_primitive(const wchar_t* type, const wchar_t* name) {
        // AddPrimitive hands the new object back through its last argument. Its result is not
        // looked at here, so a failed creation would only show in the checks of the calling test.
        XSI::X3DObject object;
        host.Root().AddPrimitive(type, name, object);
        return object;
    }
};

// --- FindObjectsByMarkingAndCapabilities -----------------------------------------------------

TEST_F(AutomationWrapperTest, FindsTheParametersOfEveryJoinedMarking) {
    const XSI::X3DObject ball = add_primitive(L"Sphere", L"ball");
    const XSI::X3DObject tube = add_primitive(L"Cylinder", L"tube");
    XSI::CRefArray primitives;
    primitives.Add(ball.GetActivePrimitive().GetRef());
    primitives.Add(tube.GetActivePrimitive().GetRef());

    // One row gives the markings to pass, the single text they must be joined into, and the full
    // names expected back in order.
    struct Case {
        const char* name;
        std::vector<CValue> markings;
        std::wstring joined;
        std::vector<std::wstring> found;
    };
    // Results follow the objects and their parameters, not the order of the markings:
    // "Height,Radius" still yields the ball's Radius first, then the tube's Radius and Height. A
    // marking that matches nothing, such as Length on these two primitives, stays in the joined
    // text but adds no result.
    const Case cases[] = {
        {"one marking, no comma", {CValue(L"Height")}, L"Height", {L"tube.cylinder.Height"}},
        {"two markings joined by one comma",
         {CValue(L"Height"), CValue(L"Radius")},
         L"Height,Radius",
         {L"ball.sphere.Radius", L"tube.cylinder.Radius", L"tube.cylinder.Height"}},
        {"three markings", {CValue(L"Length"), CValue(L"Height"), CValue(L"Radius")},
         L"Length,Height,Radius",
         {L"ball.sphere.Radius", L"tube.cylinder.Radius", L"tube.cylinder.Height"}},
        // Each marking's text form, whatever its type.
        {"a marking that is not a text", {CValue(L"Radius"), CValue(7L)}, L"Radius,7",
         {L"ball.sphere.Radius", L"tube.cylinder.Radius"}},
        {"no parameter of that name", {CValue(L"ULength")}, L"ULength", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XSI::CValueArray markings;
        for (const CValue& m : c.markings) markings.Add(m);
        // Without this, the calls of the previous row would still be recorded and the checks for
        // exactly one call would fail from the second row on.
        host.ClearLogAndJournal();
        const XSI::CParameterRefArray found =
            tq_xsi::FindObjectsByMarkingAndCapabilities(primitives, markings);
        EXPECT_EQ(full_names(found), c.found);

        // A new collection, the objects added as one array, then the joined markings
        // with capability 1; both are methods (flags 0).
        const std::vector<standin::AutomationCall> created = calls_of(host, L"CreateInstance");
        // Each size is asserted before element 0 is read. A failure here ends the whole test, so
        // the remaining rows do not run.
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].object, L"XSI.Collection");
        const std::vector<standin::AutomationCall> added = calls_of(host, L"AddItems");
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].flags, 0);
        ASSERT_EQ(added[0].args.GetCount(), 1);
        // Both primitives travel in one argument as an array, so a single AddItems call is enough
        // however many objects there are.
        EXPECT_TRUE(added[0].args[0] == CValue(primitives));
        const std::vector<standin::AutomationCall> finds =
            calls_of(host, L"FindObjectsByMarkingAndCapabilities");
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_EQ(finds[0].flags, 0);
        ASSERT_EQ(finds[0].args.GetCount(), 2);
        EXPECT_EQ(finds[0].args[0].GetType(), CValue::siString);
        EXPECT_EQ(std::wstring(finds[0].args[0].GetAsText().GetWideString()), c.joined);
        // Type and value are checked separately, so a failure tells a number passed in the wrong
        // type from a wrong number.
        EXPECT_EQ(finds[0].args[1].GetType(), CValue::siInt4);
        EXPECT_TRUE(finds[0].args[1] == CValue(1L));
        // The collection must be read exactly as often as there are results. The row that finds
        // nothing therefore allows no "Item" read.
        expect_walked(host, L"Collection", static_cast<long>(c.found.size()));
    }
}

// Each input is left empty in turn and then both together, so neither check can hide behind the
// other. The filled inputs are a sphere and "Radius", a pair that does give a result in the test
// above.
TEST_F(AutomationWrapperTest, EmptyObjectsOrMarkingsGiveAnEmptyResult) {
    const XSI::X3DObject ball = add_primitive(L"Sphere", L"ball");
    XSI::CRefArray objects;
    objects.Add(ball.GetActivePrimitive().GetRef());
    XSI::CValueArray markings;
    markings.Add(CValue(L"Radius"));
    XSI::CRefArray no_objects;
    XSI::CValueArray no_markings;

    host.ClearLogAndJournal();
    EXPECT_EQ(tq_xsi::FindObjectsByMarkingAndCapabilities(no_objects, markings).GetCount(), 0);
    EXPECT_EQ(tq_xsi::FindObjectsByMarkingAndCapabilities(objects, no_markings).GetCount(), 0);
    EXPECT_EQ(tq_xsi::FindObjectsByMarkingAndCapabilities(no_objects, no_markings).GetCount(), 0);
    // Returned before any automation object was made.
    EXPECT_TRUE(host.AutomationCalls().empty());
    EXPECT_TRUE(host.Errors().empty());
}

// --- GetIndicesFromSubComponent --------------------------------------------------------------

TEST_F(AutomationWrapperTest, IndicesOfASubComponentInItsOrder) {
    // The first list is deliberately unsorted: 2, 0, 3 must come back as 2, 0, 3, which a sorting
    // implementation would turn into 0, 2, 3. The last is a sub-component with no points, which
    // must give an empty array and no item reads.
    const std::vector<std::vector<long>> cases = {{2, 0, 3}, {1}, {}};
    for (const std::vector<long>& indices : cases) {
        CValue sub_component(host.PointSubComponent(mesh, indices));
        host.ClearLogAndJournal();
        const XSI::CLongArray found = tq_xsi::GetIndicesFromSubComponent(sub_component);
        std::vector<long> got;
        // Copied into a standard vector so that length, order and values are compared in one step
        // and printed on failure.
        for (long i = 0; i < found.GetCount(); ++i) got.push_back(found[i]);
        EXPECT_EQ(got, indices);
        expect_walked(host, L"ComponentCollection", static_cast<long>(indices.size()));
    }
}

// --- GetOperators ------------------------------------------------------------------------------

TEST_F(AutomationWrapperTest, OperatorsOfTheConstructionHistoryTopFirst) {
    // The operator type has to be known to the host before ApplyOp can create one. The call after
    // it confirms that a mesh without operators gives an empty array.
    host.RegisterItem({standin::RegisteredItem::Operator, L"test_push", 0});
    EXPECT_EQ(tq_xsi::GetOperators(mesh).GetCount(), 0);

    XSI::CRefArray first, second;
    // The two applications are identical except for the array that receives the operator. Keeping
    // the references apart is the only way to tell later which one was applied last.
    tq_xsi::ApplyOp(L"test_push", L"mesh", CValue(), XSI::siPersistentOperation, first, CValue());
    tq_xsi::ApplyOp(L"test_push", L"mesh", CValue(), XSI::siPersistentOperation, second, CValue());
    // Both arrays are read at index 0 below, so each application must have produced its operator
    // first.
    ASSERT_EQ(first.GetCount(), 1);
    ASSERT_EQ(second.GetCount(), 1);

    host.ClearLogAndJournal();
    const XSI::CRefArray operators = tq_xsi::GetOperators(mesh);
    ASSERT_EQ(operators.GetCount(), 2);
    // The operator applied last sits on top of the history and comes back at index 0. The first
    // one applied follows at index 1.
    EXPECT_TRUE(operators[0] == second[0]);
    EXPECT_TRUE(operators[1] == first[0]);

    // Filtered by the family in slot 1 of three, the other slots left empty.
    const std::vector<standin::AutomationCall> filters = calls_of(host, L"Filter");
    // One filter call shows that the host does the selecting and that the wrapper only walks the
    // filtered collection, which holds two items here.
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].object, L"ConstructionHistory");
    EXPECT_EQ(filters[0].flags, 0);
    ASSERT_EQ(filters[0].args.GetCount(), 3);
    EXPECT_TRUE(filters[0].args[0].IsEmpty());
    EXPECT_TRUE(filters[0].args[1] == CValue(L"Operators"));
    EXPECT_TRUE(filters[0].args[2].IsEmpty());
    expect_walked(host, L"Collection", 2);
}

// --- tq_GetSelectionList -------------------------------------------------------------------------

TEST_F(AutomationWrapperTest, SelectionListGivesSubComponentsInPlaceOfTheirEntries) {
    const XSI::X3DObject ball = add_primitive(L"Sphere", L"ball");
    const CRef points = host.PointSubComponent(mesh, {0, 3});
    ASSERT_TRUE(points.IsValid());

    // The selected references serve as both the input and the expected list, since the wrapper
    // must keep their number and order.
    struct Case {
        const char* name;
        std::vector<CRef> selected;
    };
    // The third row puts the sub-component between two objects, so it has to come back at index 1.
    // Appending sub-components after the objects would pass the other rows but fail this one.
    const Case cases[] = {
        {"nothing selected", {}},
        {"objects only", {ball.GetRef(), mesh.GetRef()}},
        {"a sub-component between objects", {ball.GetRef(), points, mesh.GetRef()}},
        {"a sub-component alone", {points}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is made before the clear so that only the wrapper's own calls are counted.
        // Each selection has to replace the last, or the count checks below would fail.
        host.Select(c.selected);
        host.ClearLogAndJournal();
        const XSI::CValueArray list = tq_xsi::tq_GetSelectionList();
        expect_walked(host, L"Selection", static_cast<long>(c.selected.size()));
        // The loop indexes the expected references by the returned list's length, so the two
        // lengths must match before it starts.
        ASSERT_EQ(list.GetCount(), static_cast<long>(c.selected.size()));
        for (long i = 0; i < list.GetCount(); ++i) {
            // An entry has to hold a reference even for a sub-component; the cast on the next line
            // relies on that.
            EXPECT_EQ(list[i].GetType(), CValue::siRef);
            EXPECT_TRUE(static_cast<CRef>(list[i]) == c.selected[static_cast<std::size_t>(i)])
                << tq_xsi::cs2s(list[i].GetAsText());
        }
    }
}

// --- tq_Get_Environment_Variable ---------------------------------------------------------------

TEST_F(AutomationWrapperTest, EnvironmentVariableThatIsSet) {
    // The expected value comes from the test process's own environment. PATH must be set, because
    // comparing a string with a null pointer is undefined.
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(tq_xsi::cs2s(tq_xsi::tq_Get_Environment_Variable(L"PATH")), path);

    // A new utilities object; the variable read as the environment's "Item" property.
    const std::vector<standin::AutomationCall> created = calls_of(host, L"CreateInstance");
    // Nothing is cleared beforehand, so the counts of one here also cover the fixture's setup,
    // which has to make no such calls itself.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].object, L"XSI.Utils");
    const std::vector<standin::AutomationCall> items = calls_of(host, L"Item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].object, L"Environment");
    EXPECT_EQ(items[0].flags, 1);
    ASSERT_EQ(items[0].args.GetCount(), 1);
    EXPECT_TRUE(items[0].args[0] == CValue(L"PATH"));
}

TEST_F(AutomationWrapperTest, EnvironmentVariableThatIsNotSetIsEmptyNotAnError) {
    // If the variable happened to exist, the checks below would prove nothing, so its absence is
    // asserted first.
    ASSERT_EQ(std::getenv("VORREL_TEST_NEVER_SET_7F3A"), nullptr);
    EXPECT_TRUE(tq_xsi::tq_Get_Environment_Variable(L"VORREL_TEST_NEVER_SET_7F3A").IsEmpty());
    EXPECT_TRUE(host.Errors().empty());
}

// --- GetX3DObjectFromSubComponent --------------------------------------------------------------

TEST_F(AutomationWrapperTest, ObjectOfASubComponentDropsExactlyFiveCharacters) {
    // "a" is what a six-character cut of "ab.pnts" would name, "ab." a four-character one.
    const XSI::X3DObject a = host.AddPolygonMesh(L"a", square_points(), {{0, 1, 2, 3}});
    const XSI::X3DObject ab = host.AddPolygonMesh(L"ab", square_points(), {{0, 1, 2, 3}});
    // The five characters dropped are ".pnts": "a.pnts" has six and leaves "a", "ab.pnts" has
    // seven and leaves "ab", and "mesh.pnts" has nine and leaves "mesh".
    for (const XSI::X3DObject& object : {a, ab, mesh}) {
        SCOPED_TRACE(tq_xsi::cs2s(object.GetFullName()));
        XSI::SubComponent sub_component(host.PointSubComponent(object, {0}));
        ASSERT_TRUE(sub_component.IsValid());
        const XSI::X3DObject found = tq_xsi::GetX3DObjectFromSubComponent(sub_component);
        // Validity alone would not be enough. Both "a" and "ab" exist, so cutting one character
        // too many from "ab.pnts" would still find a valid object, only the wrong one.
        EXPECT_TRUE(found.GetRef() == object.GetRef()) << tq_xsi::cs2s(found.GetFullName());
    }
}

// No nested object: its empty name is five characters or fewer, so the reference is
// set from an empty text (and not from characters before the name's start).
TEST_F(AutomationWrapperTest, SubComponentWithoutANestedNameGivesNoObject) {
    XSI::SubComponent nothing;
    EXPECT_FALSE(tq_xsi::GetX3DObjectFromSubComponent(nothing).IsValid());
    // The whole list is compared, so the lookup with the empty text must have happened exactly
    // once and no other error may be logged.
    EXPECT_EQ(host.Errors(), std::vector<std::wstring>{L"CRef::Set: nothing is named \"\""});
}

// --- tq_AddImplicit ------------------------------------------------------------------------------

TEST_F(AutomationWrapperTest, AddImplicitSizesMakesDisplayLocalAndColoursIt) {
    struct Case {
        const wchar_t* type;
        const wchar_t* object_type;
        // Each size parameter of the primitive with the value it must end with.
        std::vector<std::pair<std::wstring, double>> sizes;
        // The type the sizes are handed over in: the float they are given as, if put at all.
        XSI::CValue::DataType given;
    };
    // 2.5 has an exact binary form, so widening it from float to double changes nothing and the
    // sizes can be compared with plain equality.
    const float size = 2.5f;
    const Case cases[] = {
        {L"Sphere", L"sphere", {{L"Radius", 2.5}}, XSI::CValue::siFloat},
        {L"Cube", L"cube", {{L"Length", 2.5}}, XSI::CValue::siFloat},
        // Neither a sphere nor a cube: its own defaults stay.
        {L"Cylinder", L"cylinder", {{L"Radius", 1.0}, {L"Height", 4.0}}, XSI::CValue::siEmpty},
    };
    // Raised before each row, giving 101, 102 and 103. A colour left from an earlier row cannot
    // pass, and none of them equals the 0 expected on the shared display.
    long colour = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(tq_xsi::ws2s(c.type));
        ++colour;
        host.ClearLogAndJournal();
        const std::wstring name = std::wstring(L"implicit_") + c.object_type;
        const XSI::X3DObject object = tq_xsi::tq_AddImplicit(name.c_str(), c.type, colour, size);
        ASSERT_TRUE(object.IsValid());
        EXPECT_EQ(std::wstring(object.GetName().GetWideString()), name);
        EXPECT_EQ(std::wstring(object.GetType().GetWideString()), c.object_type);
        EXPECT_TRUE(object.GetParent() == host.Root().GetRef());

        const XSI::Primitive primitive = object.GetActivePrimitive();
        for (const auto& [parameter, value] : c.sizes) {
            // Reads the value back from the primitive. For the cylinder this means its own 1.0 and
            // 4.0, although a size of 2.5 was passed in.
            EXPECT_EQ(static_cast<double>(primitive.GetParameterValue(parameter.c_str())), value)
                << tq_xsi::ws2s(parameter);
            // Tells a size that was never put from one put with the same value: the cylinder's
            // parameters must report siEmpty, the other two siFloat.
            EXPECT_EQ(host.GivenValueType(primitive.GetParameter(parameter.c_str())), c.given)
                << tq_xsi::ws2s(parameter);
        }

        // Made local with branch propagation, then coloured.
        const XSI::Property display = object.GetProperties().GetItem(L"display");
        // Making the display local is the only command allowed in the journal. The size and colour
        // must be set without adding entries of their own.
        ASSERT_EQ(host.Journal().size(), 1u);
        EXPECT_EQ(host.Journal()[0].command, L"SIMakeLocal");
        ASSERT_EQ(host.Journal()[0].args.GetCount(), 2);
        EXPECT_TRUE(static_cast<CRef>(host.Journal()[0].args[0]) == display.GetRef());
        // 2 is the value of siBranchPropagation, passed as a long.
        EXPECT_TRUE(host.Journal()[0].args[1] == CValue(2L));
        EXPECT_EQ(static_cast<long>(display.GetParameterValue(L"wirecol")), colour);

        // The colour went on the object's own copy, not on the display the others share.
        const XSI::Property shared = mesh.GetProperties().GetItem(L"display");
        // The mesh never had its display made local, so it still uses the shared one. Setting the
        // colour without the local copy would change the value read here.
        EXPECT_EQ(static_cast<long>(shared.GetParameterValue(L"wirecol")), 0);
    }
}

}  // namespace
