// The command wrappers against the stand-in host: each runs one command whose
// journal entry shows every argument slot with its type and value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standin.h"
#include "tq_commands.h"
#include "tq_string.h"

namespace {

using XSI::CValue;

// Runs each command wrapper and compares the host's journal entry with the expected command name
// and arguments. The main test is a table of deferred calls run one at a time, with the journal
// cleared before each. The other tests cover what a journal entry cannot show: values written to
// out arguments, return values, and changes to the scene. They share two meshes: one stays as a
// target, while the other is the one that gets picked, found or deleted.
std::vector<XSI::MATH::CVector3> triangle_points() {
    return {XSI::MATH::CVector3(0, 0, 0), XSI::MATH::CVector3(1, 0, 0),
            XSI::MATH::CVector3(0, 1, 0)};
}

// The host comes first because both meshes are created through it. Their names start differently,
// which lets the pattern "do*" match only one of them.
class CommandWrapperTest : public ::testing::Test {
protected:
    standin::Host host;
    XSI::X3DObject mesh = host.AddPolygonMesh(L"mesh", triangle_points(), {{0, 1, 2}});
    XSI::X3DObject doomed = host.AddPolygonMesh(L"doomed", triangle_points(), {{0, 1, 2}});

    // The one command run since the log and journal were last cleared.
    const standin::JournalEntry& only_entry() {
        // EXPECT is used because GoogleTest's ASSERT macros work only in functions that return
        // void. The result refers into the host's journal, so finish with it before the next
        // clear.
        EXPECT_EQ(host.Journal().size(), 1u);
        return host.Journal().back();
    }
};

// The call is stored rather than made when the table is built, so it can run after the journal has
// been cleared. An empty slot list means that the command must get no arguments at all.
struct SlotCase {
    const char* wrapper;
    std::function<void()> run;
    std::wstring command;
    std::vector<CValue> slots;  // each compared by type and value
};

TEST_F(CommandWrapperTest, JournalShowsEachSlotWithItsTypeAndValue) {
    // PickElement overwrites these three, yet its row expects the values set here: the journal has
    // to show the arguments as they went in, not as they came out.
    XSI::CRef picked = mesh.GetRef();
    CValue button(3L);
    CValue modifier(L"shift");
    XSI::CRefArray created;
    created.Add(doomed.GetRef());

    // Values within a row differ from one another, so swapped arguments cannot go unnoticed. Enum
    // arguments arrive as longs: siBranchPropagation as 2, siSelectNode and siImmediateOperation
    // as 1. CreateText takes no arguments but runs CreatePrim with two fixed texts. The DeleteObj
    // row removes an object that the ApplyOp row still refers to, so keep it after that row.
    const SlotCase cases[] = {
        {"GetMarking", [] { tq_xsi::GetMarking(); }, L"GetMarking", {}},
        {"MakeLocal", [&] { tq_xsi::MakeLocal(CValue(mesh.GetRef()), XSI::siBranchPropagation); },
         L"SIMakeLocal", {CValue(mesh.GetRef()), CValue(2L)}},
        {"FreezeObj", [] { tq_xsi::FreezeObj(L"mesh"); }, L"FreezeObj", {CValue(L"mesh")}},
        {"MoveOperatorBefore", [] { tq_xsi::MoveOperatorBefore(L"mesh", L"twist", L"bend"); },
         L"MoveOperatorBefore", {CValue(L"mesh"), CValue(L"twist"), CValue(L"bend")}},
        {"MoveOperatorAfter", [] { tq_xsi::MoveOperatorAfter(L"grid", L"bend", L"twist"); },
         L"MoveOperatorAfter", {CValue(L"grid"), CValue(L"bend"), CValue(L"twist")}},
        {"FindObjects", [] { tq_xsi::FindObjects(L"*", L"{5FC0CCAE}"); }, L"FindObjects",
         {CValue(L"*"), CValue(L"{5FC0CCAE}")}},
        {"PickElement",
         [&] {
             tq_xsi::PickElement(L"object", L"Pick an object", L"Cancel", picked, button,
                                 CValue(true), modifier);
         },
         L"PickElement",
         {CValue(L"object"), CValue(L"Pick an object"), CValue(L"Cancel"), CValue(mesh.GetRef()),
          CValue(3L), CValue(true), CValue(L"shift")}},
        {"SelectObj", [&] { tq_xsi::SelectObj(CValue(mesh.GetRef()), XSI::siSelectNode, true); },
         L"SelectObj", {CValue(mesh.GetRef()), CValue(1L), CValue(true)}},
        {"ApplyOp",
         [&] {
             tq_xsi::ApplyOp(L"Twist", L"mesh", CValue(3L), XSI::siImmediateOperation, created,
                             CValue(false));
         },
         L"ApplyOp",
         {CValue(L"Twist"), CValue(L"mesh"), CValue(3L), CValue(1L), CValue(created),
          CValue(false)}},
        {"CreateText", [] { tq_xsi::CreateText(); }, L"CreatePrim",
         {CValue(L"Text"), CValue(L"NurbsCurve")}},
        {"DeleteObj", [&] { tq_xsi::DeleteObj(CValue(L"doomed")); }, L"DeleteObj",
         {CValue(L"doomed")}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.wrapper);
        host.ClearLogAndJournal();
        c.run();
        const standin::JournalEntry& entry = only_entry();
        EXPECT_EQ(entry.command, c.command);
        // Must hold before the loop, which uses the entry's argument count to index the expected
        // slots.
        ASSERT_EQ(entry.args.GetCount(), static_cast<long>(c.slots.size()));
        for (long i = 0; i < entry.args.GetCount(); ++i) {
            SCOPED_TRACE(i);
            const CValue& expected = c.slots[static_cast<std::size_t>(i)];
            // The type is checked on its own so that a slot converted to another type is reported
            // even where the values might compare equal.
            EXPECT_EQ(entry.args[i].GetType(), expected.GetType());
            EXPECT_TRUE(entry.args[i] == expected)
                << tq_xsi::cs2s(entry.args[i].GetAsText()) << " is not "
                << tq_xsi::cs2s(expected.GetAsText());
        }
        // None of the wrappers logs anything.
        EXPECT_TRUE(host.Log().empty());
    }
}

TEST_F(CommandWrapperTest, PickElementWritesItsThreeOutArguments) {
    // The out arguments start with values that differ from the expected results (the other mesh, 7
    // and "shift"), so one left unwritten fails its check.
    host.Select({doomed.GetRef()});
    XSI::CRef picked = mesh.GetRef();
    CValue button(7L);
    CValue modifier(L"shift");
    tq_xsi::PickElement(L"object", L"Pick", L"Cancel", picked, button, CValue(), modifier);
    // The stand-in picks the first selected item with the left button (1), no modifier (0).
    EXPECT_TRUE(picked == doomed.GetRef()) << tq_xsi::cs2s(picked.GetAsText());
    EXPECT_TRUE(button == CValue(1L)) << tq_xsi::cs2s(button.GetAsText());
    EXPECT_TRUE(modifier == CValue(0L)) << tq_xsi::cs2s(modifier.GetAsText());

    // The second call starts from the results of the first. With nothing selected, the old
    // reference must become invalid and the button must go from 1 to 0.
    host.ClearSelection();
    tq_xsi::PickElement(L"object", L"Pick", L"Cancel", picked, button, CValue(), modifier);
    EXPECT_FALSE(picked.IsValid());
    EXPECT_TRUE(button == CValue(0L));
}

TEST_F(CommandWrapperTest, ApplyOpReplacesTheReferenceArray) {
    host.RegisterItem({standin::RegisteredItem::Operator, L"test_push", 0});
    XSI::CRefArray created;
    // Two entries are put in beforehand so that replacing can be told from appending: replacing
    // leaves 1 entry, appending would leave 3.
    created.Add(doomed.GetRef());
    created.Add(doomed.GetRef());
    tq_xsi::ApplyOp(L"test_push", L"mesh", CValue(), XSI::siPersistentOperation, created, CValue());
    ASSERT_EQ(created.GetCount(), 1);
    EXPECT_TRUE(created[0].IsA(XSI::siOperatorID)) << tq_xsi::cs2s(created[0].GetClassIDName());
    const XSI::CRefArray on_mesh = tq_xsi::GetOperators(mesh);
    ASSERT_EQ(on_mesh.GetCount(), 1);
    // The returned reference must be the operator that now sits on the mesh, not merely some
    // operator.
    EXPECT_TRUE(created[0] == on_mesh[0]);

    // An unknown operator type: the host writes nothing, and that replaces the contents too.
    tq_xsi::ApplyOp(L"no_such_op", L"mesh", CValue(), XSI::siPersistentOperation, created, CValue());
    // The array still held the operator from the first call, so a count of 0 shows that it was
    // emptied and not left alone.
    EXPECT_EQ(created.GetCount(), 0);
}

TEST_F(CommandWrapperTest, ReturnsWhatTheCommandReturns) {
    host.SetMarking({L"kine.local.posx", L"Radius"});
    // The wrapper returns a plain CValue. The caller has to know what it holds and cast it, here
    // to a value array and below to reference arrays or a single reference.
    const XSI::CValueArray marking = static_cast<XSI::CValueArray>(tq_xsi::GetMarking());
    ASSERT_EQ(marking.GetCount(), 2);
    EXPECT_TRUE(marking[0] == CValue(L"kine.local.posx"));
    EXPECT_TRUE(marking[1] == CValue(L"Radius"));

    // Only "doomed" matches the pattern, so the single result also shows that the other mesh was
    // left out.
    const XSI::CRefArray found = static_cast<XSI::CRefArray>(tq_xsi::FindObjects(L"do*", L"polymsh"));
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_TRUE(found[0] == doomed.GetRef());

    const XSI::CRef display = mesh.GetProperties().GetItem(L"display");
    const XSI::CRefArray made_local =
        static_cast<XSI::CRefArray>(tq_xsi::MakeLocal(CValue(display), XSI::siBranchPropagation));
    ASSERT_EQ(made_local.GetCount(), 1);
    // Making the property local must give back a reference equal to the one passed in, so
    // references held before the call still compare equal.
    EXPECT_TRUE(made_local[0] == display);

    const XSI::X3DObject text(static_cast<XSI::CRef>(tq_xsi::CreateText()));
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(std::wstring(text.GetType().GetWideString()), L"crvlist");

    // A command that fails leaves the return value empty.
    EXPECT_TRUE(tq_xsi::MakeLocal(CValue(L"nothing_here"), XSI::siNodePropagation).IsEmpty());
}

TEST_F(CommandWrapperTest, SceneCommandsTakeEffect) {
    // No earlier selection is made in this test, so the single selected item can only come from
    // this call.
    tq_xsi::SelectObj(CValue(mesh.GetRef()), XSI::siSelectNode, false);
    ASSERT_EQ(host.Selection().GetCount(), 1);
    EXPECT_TRUE(host.Selection()[0] == mesh.GetRef());

    // The object is given as a reference here, while the journal table passes its name as text.
    tq_xsi::DeleteObj(CValue(doomed.GetRef()));
    XSI::CRef gone;
    // Looking the name up again must fail, which shows that the object has left the scene and not
    // just the selection.
    EXPECT_FALSE(gone.Set(L"doomed").Succeeded());
}

}  // namespace
