// Commands: registered ones with their arguments and return value, the host's built-in
// commands and their journal, scripts, and menus whose entries run commands.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "standin_test_support.h"

using standin_test::Text;
using XSI::CStatus;
using XSI::CValue;
using XSI::CValueArray;
using XSI::MATH::CVector3;

namespace {

// Counts runs of CmdInit. SetUp zeroes it before registering the command, so a value of 1 stands
// for that one registration.
long g_initCalls = 0;
// The arguments as CmdExecute last saw them, kept so that a test can inspect them after the
// command has returned.
CValueArray g_arguments;
std::vector<std::wstring> g_updates;  // operator types in the order they ran
bool g_menuSourceWasAMenu = false;

// The order of the two declarations matters: CmdExecute reads the objects at index 0 and the scale
// at index 1.
CStatus CmdInit(XSI::CRef& in_context) {
    ++g_initCalls;
    XSI::Command command(XSI::Context(in_context).GetSource());
    command.EnableReturnValue(true);
    command.GetArguments().AddWithHandler(L"Objects", L"Collection");
    // The default stands in when the caller passes no scale, as in the CollectionTest rows, which
    // expect 2.0.
    command.GetArguments().Add(L"Scale", 2.0);
    return CStatus::OK;
}

CStatus DeclareNothing(XSI::CRef&) { return CStatus::OK; }

// Returns the number of objects times the scale.
CStatus CmdExecute(XSI::CRef& in_context) {
    XSI::Context context(in_context);
    g_arguments = context.GetAttribute(L"Arguments");
    // The Collection handler has already turned names, a reference or the selection into an array
    // of objects, so the command does no lookup of its own.
    const CValueArray objects = g_arguments[0];
    // Two objects with the default scale give 2 * 2.0 = 4.0, the result the menu test expects.
    context.PutAttribute(L"ReturnValue", static_cast<double>(objects.GetCount()) * static_cast<double>(g_arguments[1]));
    return CStatus::OK;
}

// Gives the entry a label, "Run it", and a separate name, "run_entry". ClickMenu is called with
// the label.
CStatus MenuInit(XSI::CRef& in_context) {
    XSI::Menu menu(XSI::Context(in_context).GetSource());
    g_menuSourceWasAMenu = menu.IsValid();
    XSI::MenuItem item;
    // The call fills in item, so the name put on it afterwards is the name of the entry in the
    // menu.
    menu.AddCommandItem(L"Run it", L"ct_cmd", item);
    item.PutName(L"run_entry");
    return CStatus::OK;
}

// x -> x + 1 ("ct_shift") or x -> 2 x ("ct_double") on the port the "ApplyOp" command wires.
CStatus Transform(XSI::CRef& in_context, const wchar_t* type, bool doubling) {
    // Noted before any work, so the list shows the order of evaluation even if a later step fails.
    g_updates.push_back(type);
    XSI::OperatorContext context(in_context);
    XSI::MATH::CVector3Array points =
        XSI::Primitive(context.GetInputValue(L"InPrimitive")).GetGeometry().GetPoints().GetPositionArray();
    // Only x is changed. Adding and doubling do not commute, so the resulting x values tell which
    // operator ran first.
    for (long i = 0; i < points.GetCount(); ++i)
        points[i].PutX(doubling ? 2.0 * points[i].GetX() : points[i].GetX() + 1.0);
    return XSI::Primitive(context.GetOutputTarget()).GetGeometry().GetPoints().PutPositionArray(points);
}
// A callback receives nothing but the context, so each operator type needs its own function to say
// which transform it is.
CStatus ShiftUpdate(XSI::CRef& in_context) { return Transform(in_context, L"ct_shift", false); }
CStatus DoubleUpdate(XSI::CRef& in_context) { return Transform(in_context, L"ct_double", true); }

CStatus PropertyDefine(XSI::CRef& in_context) {
    XSI::CustomProperty(XSI::Context(in_context).GetSource())
        .AddParameterFromDef(standin_test::DoubleDef(L"Amount", 1.0, 0.0, 10.0));
    return CStatus::OK;
}

// With PropertyDefine's default of 1, this page prints as "How much: 1", the text that the
// InspectObj test compares.
CStatus PropertyDefineLayout(XSI::CRef& in_context) {
    XSI::PPGLayout layout(XSI::Context(in_context).GetSource());
    layout.Clear();
    layout.AddItem(L"Amount", L"How much");
    return CStatus::OK;
}

// Registers a command, a menu, two operators and a property, and adds one mesh and one point
// cloud. Each test gets a new host, so a test may delete or freeze objects without affecting the
// next.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are reset before anything is registered, because registering the command
        // runs CmdInit, which counts itself.
        g_initCalls = 0;
        g_arguments.Clear();
        g_updates.clear();
        g_menuSourceWasAMenu = false;
        using standin::RegisteredItem;
        standin_test::RegisterItem(host, RegisteredItem::Command, L"ct_cmd",
                                   {{L"Init", &CmdInit}, {L"Execute", &CmdExecute}});
        standin_test::RegisterItem(host, RegisteredItem::Menu, L"ct_menu", {{L"Init", &MenuInit}},
                                   XSI::siMenuTbDeformID);
        standin_test::RegisterItem(host, RegisteredItem::Operator, L"ct_shift", {{L"Update", &ShiftUpdate}});
        standin_test::RegisterItem(host, RegisteredItem::Operator, L"ct_double", {{L"Update", &DoubleUpdate}});
        standin_test::RegisterItem(host, RegisteredItem::Property, L"ct_settings",
                                   {{L"Define", &PropertyDefine}, {L"DefineLayout", &PropertyDefineLayout}});
        // The x values 1, 2, 1 are the starting point of all the expected lists in the operator
        // tests.
        mesh = host.AddPolygonMesh(L"mesh", {{1, 0, 0}, {2, 0, 0}, {1, 0, -1}}, {{0, 1, 2}});
        cloud = host.AddPointCloud(L"cloud", {{0, 0, 0}});
        // Tests count journal entries and errors from zero, so whatever the setup left there is
        // dropped.
        host.ClearLogAndJournal();
    }

    // The result is optional. Both branches of the conditional are lvalues, so the command writes
    // straight into the caller's value, or into the local one when none was given.
    CStatus Run(const wchar_t* name, CValueArray args, CValue* result = nullptr) {
        CValue ignored;
        return XSI::Application().ExecuteCommand(name, args, result ? *result : ignored);
    }

    // Reads the active primitive, so the values include the effect of the operators applied to the
    // object.
    std::vector<double> Xs(const XSI::X3DObject& object) const {
        std::vector<double> xs;
        const XSI::MATH::CVector3Array p = object.GetActivePrimitive().GetGeometry().GetPoints().GetPositionArray();
        for (long i = 0; i < p.GetCount(); ++i) xs.push_back(p[i].GetX());
        return xs;
    }

    // Declared before the objects, so it is destroyed after them.
    standin::Host host;
    XSI::X3DObject mesh, cloud;
};

// Lets a call mix strings, numbers, references and empty values in one list, kept in order as the
// command's positional arguments.
CValueArray Args(std::initializer_list<CValue> values) {
    CValueArray out;
    for (const CValue& v : values) out.Add(v);
    return out;
}

TEST_F(CommandTest, InitRunsOnceWhenTheCommandIsRegistered) {
    EXPECT_EQ(g_initCalls, 1);
    Run(L"ct_cmd", Args({}));
    Run(L"ct_cmd", Args({}));
    EXPECT_EQ(g_initCalls, 1);
}

// What the command's _Init declared, in order, as a host would list it; only registered
// commands have a declaration.
TEST_F(CommandTest, TheDeclaredArgumentsAndReturnValueAreReadable) {
    const std::optional<standin::CommandDeclaration> declared = host.RegisteredCommand(L"ct_cmd");
    // ASSERT rather than EXPECT, since the lines below dereference the optional.
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(declared->name, L"ct_cmd");
    EXPECT_TRUE(declared->returnValue);
    ASSERT_EQ(declared->arguments.size(), 2u);
    EXPECT_EQ(declared->arguments[0].name, L"Objects");
    EXPECT_EQ(declared->arguments[0].handler, L"Collection");
    EXPECT_TRUE(declared->arguments[0].defaultValue.IsEmpty());
    EXPECT_EQ(declared->arguments[1].name, L"Scale");
    // Scale was declared with Add, not AddWithHandler, so its handler name is empty.
    EXPECT_EQ(declared->arguments[1].handler, L"");
    EXPECT_EQ(declared->arguments[1].defaultValue.GetType(), CValue::siDouble);
    EXPECT_EQ(static_cast<double>(declared->arguments[1].defaultValue), 2.0);

    // A command whose _Init declares nothing returns nothing and takes no argument.
    standin_test::RegisterItem(host, standin::RegisteredItem::Command, L"ct_plain",
                               {{L"Init", &DeclareNothing},
                                {L"Execute", &CmdExecute}});
    const std::optional<standin::CommandDeclaration> plain = host.RegisteredCommand(L"ct_plain");
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->returnValue);
    EXPECT_TRUE(plain->arguments.empty());

    // Three names that yield no declaration: a registered item that is a menu, a built-in command,
    // and a name nobody registered.
    EXPECT_FALSE(host.RegisteredCommand(L"ct_menu").has_value());
    EXPECT_FALSE(host.RegisteredCommand(L"SelectObj").has_value());
    EXPECT_FALSE(host.RegisteredCommand(L"ct_ghost").has_value());
}

TEST_F(CommandTest, ExecuteSeesTheCallersArgumentsAndItsReturnValueComesBack) {
    CValue result;
    // The mesh is passed as a reference, not a name, and must still arrive as an array of one. The
    // scale of 3.0 replaces the default, so the result is 1 * 3.0.
    ASSERT_EQ(Run(L"ct_cmd", Args({CValue(mesh.GetRef()), 3.0}), &result), CStatus::OK);
    ASSERT_EQ(g_arguments.GetCount(), 2);
    const CValueArray objects = g_arguments[0];
    ASSERT_EQ(objects.GetCount(), 1);
    EXPECT_EQ(static_cast<XSI::CRef>(objects[0]), mesh.GetRef());
    EXPECT_EQ(static_cast<double>(g_arguments[1]), 3.0);
    EXPECT_EQ(static_cast<double>(result), 3.0);
}

// One way to fill the "Objects" argument. The expected names are joined by commas in the order the
// command sees them, so the order is tested too.
struct CollectionCase {
    const char* name;
    CValue given;           // the "Objects" argument; empty: none given
    bool selectBoth;        // select mesh and cloud first
    const wchar_t* expected;  // the objects' names the command sees
};

// A row prints as its name in test reports.
void PrintTo(const CollectionCase& row, std::ostream* os) { *os << row.name; }

class CollectionTest : public CommandTest, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(CollectionTest, TheCollectionHandlerFillsTheArgument) {
    // Selected as mesh, then cloud. The row that gives "cloud,mesh" uses the opposite order, which
    // shows that a given argument wins over the selection.
    if (GetParam().selectBoth) host.Select({mesh.GetRef(), cloud.GetRef()});
    CValueArray args;
    // For an empty row the argument is left out altogether, not passed as an empty value, so the
    // command is run with no arguments.
    if (!GetParam().given.IsEmpty()) args.Add(GetParam().given);
    CValue result;
    ASSERT_EQ(Run(L"ct_cmd", args, &result), CStatus::OK);
    const CValueArray objects = g_arguments[0];
    EXPECT_EQ(Text(CValue(objects).GetAsText()), GetParam().expected);
    EXPECT_EQ(static_cast<double>(g_arguments[1]), 2.0) << "the declared default";
    EXPECT_EQ(static_cast<double>(result), 2.0 * static_cast<double>(objects.GetCount()));
}

// An unknown name does not fail the command: "cloud,ghost" runs with cloud alone. With nothing
// given and nothing selected it still runs, on an empty array, and returns 0.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CollectionTest,
    ::testing::Values(CollectionCase{"nothing_given_takes_the_selection", CValue(), true, L"mesh,cloud"},
                      CollectionCase{"nothing_given_nothing_selected", CValue(), false, L""},
                      CollectionCase{"names_given", L"cloud,mesh", true, L"cloud,mesh"},
                      CollectionCase{"unknown_names_are_dropped", L"cloud,ghost", false, L"cloud"}),
    vorrel_test::CaseName());

// The same args are used to run the command and to check the journal, so the entry must hold what
// the caller passed, including empty values.
struct BuiltinCase {
    const char* name;
    const wchar_t* command;
    CValueArray args;
    CStatus::Code status;
};

// A row prints as its name in test reports.
void PrintTo(const BuiltinCase& row, std::ostream* os) { *os << row.name; }

class BuiltinJournalTest : public CommandTest, public ::testing::WithParamInterface<BuiltinCase> {};

TEST_P(BuiltinJournalTest, EveryBuiltInCommandIsRecordedWithItsArguments) {
    // Prepares what the rows refer to: a selection for PickElement to pick from, and the property
    // mesh.Settings for InspectObj.
    host.Select({mesh.GetRef()});
    mesh.AddProperty(L"ct_settings", false, L"Settings");
    // Empties the journal after the preparation, so entry 0 is the command under test.
    host.ClearLogAndJournal();
    EXPECT_EQ(Run(GetParam().command, GetParam().args).GetCode(), GetParam().status);
    // At least one entry, not exactly one: the check is on the first and leaves room for more
    // after it.
    ASSERT_GE(host.Journal().size(), 1u);
    const standin::JournalEntry& entry = host.Journal()[0];
    EXPECT_EQ(entry.command, GetParam().command);
    EXPECT_TRUE(entry.args == GetParam().args) << Text(CValue(entry.args).GetAsText());
    // Rows that fail are recorded as well, with the status the caller got.
    EXPECT_EQ(entry.status.GetCode(), GetParam().status);
}

// The failing rows each name something unsuitable: InspectObj gets an object instead of a
// property, the move commands get operators the mesh does not have, ApplyOp an unregistered type
// and CreatePrim an unknown shape.
INSTANTIATE_TEST_SUITE_P(
    Commands, BuiltinJournalTest,
    ::testing::Values(
        BuiltinCase{"InspectObj", L"InspectObj", Args({L"mesh.Settings", L"", L"", 1L, true}), CStatus::OK},
        BuiltinCase{"InspectObjNothing", L"InspectObj", Args({L"mesh", L"", L"", 1L, true}),
                    CStatus::InvalidArgument},
        BuiltinCase{"GetMarking", L"GetMarking", Args({}), CStatus::OK},
        BuiltinCase{"SIMakeLocal", L"SIMakeLocal", Args({L"mesh.display", 2L}), CStatus::OK},
        BuiltinCase{"DeleteObj", L"DeleteObj", Args({L"cloud"}), CStatus::OK},
        BuiltinCase{"FreezeObj", L"FreezeObj", Args({L"mesh"}), CStatus::OK},
        BuiltinCase{"MoveOperatorBefore", L"MoveOperatorBefore", Args({L"mesh", L"a", L"b"}),
                    CStatus::InvalidArgument},
        BuiltinCase{"MoveOperatorAfter", L"MoveOperatorAfter", Args({L"mesh", L"a", L"b"}),
                    CStatus::InvalidArgument},
        BuiltinCase{"FindObjects", L"FindObjects", Args({L"m*", L"polymsh"}), CStatus::OK},
        BuiltinCase{"PickElement", L"PickElement",
                    Args({L"object", L"Pick", L"Pick", CValue(), CValue(), 0L, CValue()}), CStatus::OK},
        BuiltinCase{"SelectObj", L"SelectObj", Args({L"cloud", 0L, false}), CStatus::OK},
        BuiltinCase{"ApplyOp", L"ApplyOp", Args({L"ct_shift", L"mesh", 3L, 0L, CValue(), 0L}), CStatus::OK},
        BuiltinCase{"ApplyOpUnknownType", L"ApplyOp", Args({L"nobody", L"mesh", 3L, 0L, CValue(), 0L}),
                    CStatus::NotFound},
        BuiltinCase{"CreatePrim", L"CreatePrim", Args({L"Text", L"NurbsCurve"}), CStatus::OK},
        BuiltinCase{"CreatePrimUnknownShape", L"CreatePrim", Args({L"Teapot", L"MeshSurface"}),
                    CStatus::InvalidArgument}),
    vorrel_test::CaseName());

TEST_F(CommandTest, AnUnknownCommandFailsCleanlyAndIsRecorded) {
    // Starts with a value so that the check below shows the failed call emptied it, and did not
    // merely leave it alone.
    CValue result(5L);
    EXPECT_EQ(Run(L"NoSuchCommand", Args({1L}), &result), CStatus::NotFound);
    EXPECT_TRUE(result.IsEmpty());
    ASSERT_EQ(host.Journal().size(), 1u);
    EXPECT_EQ(host.Journal()[0].command, L"NoSuchCommand");
    EXPECT_EQ(host.Journal()[0].status, CStatus::NotFound);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"ExecuteCommand: no command named \"NoSuchCommand\"");
}

TEST_F(CommandTest, ACommandRunFromInsideACommandIsJournalledAfterIt) {
    // Replaces the Execute callback for this test. The name is the item's name, an underscore and
    // the event.
    host.RegisterCallback(L"ct_cmd_Execute", [](XSI::CRef&) -> CStatus {
        CValueArray args;
        CValue ignored;
        return XSI::Application().ExecuteCommand(L"GetMarking", args, ignored);
    });
    Run(L"ct_cmd", Args({}));
    ASSERT_EQ(host.Journal().size(), 2u);
    // GetMarking finishes first, yet stands second: entries follow the order in which commands
    // start, not the order in which they end.
    EXPECT_EQ(host.Journal()[0].command, L"ct_cmd");
    EXPECT_EQ(host.Journal()[1].command, L"GetMarking");
}

TEST_F(CommandTest, ScriptsAreRecordedWithTheirLanguageAndNotRun) {
    EXPECT_EQ(XSI::Application().ExecuteScriptCode(L"DeleteObj \"mesh\"", L"VBScript"), CStatus::OK);
    ASSERT_EQ(host.Journal().size(), 1u);
    EXPECT_EQ(host.Journal()[0].command, L"<script>");
    EXPECT_TRUE(host.Journal()[0].args == Args({L"DeleteObj \"mesh\"", L"VBScript"}));
    // The script text would delete the mesh, so a primitive that is still valid shows that it was
    // only recorded.
    EXPECT_TRUE(mesh.GetActivePrimitive().IsValid()) << "the script did not run";
}

TEST_F(CommandTest, InspectObjBuildsThePagesOfTheNamedPropertiesAndKeepsThem) {
    const XSI::Property a = mesh.AddProperty(L"ct_settings", false, L"A");
    const XSI::Property b = cloud.AddProperty(L"ct_settings", false, L"B");
    ASSERT_EQ(Run(L"InspectObj", Args({L"mesh.A,cloud.B", L"", L"", 1L, true})), CStatus::OK);
    // One InspectObj call adds one group, here holding both properties in the order they were
    // named.
    ASSERT_EQ(host.Inspected().size(), 1u);
    ASSERT_EQ(host.Inspected()[0].size(), 2u);
    EXPECT_EQ(host.Inspected()[0][0], a.GetRef());
    EXPECT_EQ(host.Inspected()[0][1], b.GetRef());
    EXPECT_EQ(host.PrintPage(b), L"How much: 1\n");
}

TEST_F(CommandTest, SelectObjReplacesTheSelectionAndPickElementPicksItsFirstItem) {
    ASSERT_EQ(Run(L"SelectObj", Args({L"cloud,mesh", 0L, false})), CStatus::OK);
    // The order given is kept, although the mesh was created first. PickElement below therefore
    // picks the cloud.
    EXPECT_EQ(Text(host.Selection().GetAsText()), L"cloud,mesh");
    CValue picked;
    Run(L"PickElement", Args({L"object", L"", L"", CValue(), CValue(), 0L, CValue()}), &picked);
    CValueArray result = picked;
    ASSERT_EQ(result.GetCount(), 3);
    // The result is an array of three: the first value is 1 for a pick and 0 for none, and the
    // last is the picked object, an invalid reference when there is none.
    EXPECT_EQ(static_cast<long>(result[0]), 1);
    EXPECT_EQ(static_cast<XSI::CRef>(result[2]), cloud.GetRef());

    // An empty value in place of the names clears the selection.
    ASSERT_EQ(Run(L"SelectObj", Args({CValue(), 0L, false})), CStatus::OK);
    EXPECT_EQ(host.Selection().GetCount(), 0);
    Run(L"PickElement", Args({L"object", L"", L"", CValue(), CValue(), 0L, CValue()}), &picked);
    result = picked;
    EXPECT_EQ(static_cast<long>(result[0]), 0) << "nothing to pick";
    EXPECT_FALSE(static_cast<XSI::CRef>(result[2]).IsValid());
}

TEST_F(CommandTest, CreatePrimOfTextMakesACurveList) {
    CValue made;
    ASSERT_EQ(Run(L"CreatePrim", Args({L"Text", L"NurbsCurve"}), &made), CStatus::OK);
    const XSI::X3DObject text(made);
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(Text(text.GetType()), L"crvlist");
    // Only the presence of points is checked, not their number, so the test does not depend on the
    // shape of the text.
    EXPECT_GT(text.GetActivePrimitive().GetGeometry().GetPoints().GetCount(), 0);
}

TEST_F(CommandTest, DeleteObjRemovesObjectsAndCustomPropertiesButNotTheSharedOnes) {
    const XSI::Property settings = mesh.AddProperty(L"ct_settings", false, L"Settings");
    // The cloud is selected first so that its removal from the selection can be seen below.
    host.Select({cloud.GetRef()});
    ASSERT_EQ(Run(L"DeleteObj", Args({L"cloud,mesh.Settings"})), CStatus::OK);
    XSI::CRef found;
    EXPECT_EQ(found.Set(L"cloud"), CStatus::NotFound);
    EXPECT_EQ(found.Set(L"mesh.Settings"), CStatus::NotFound);
    EXPECT_EQ(host.Selection().GetCount(), 0) << "a deleted object leaves the selection";
    EXPECT_EQ(Run(L"DeleteObj", Args({L"mesh.display"})), CStatus::InvalidArgument);
    // The custom property is gone and the refused one is still there, which leaves one.
    EXPECT_EQ(mesh.GetProperties().GetCount(), 1);
}

TEST_F(CommandTest, FindObjectsMatchesNamePatternsAndTypes) {
    // A second name starting with m. "m*" matches both meshes, while "m*k" must also match the end
    // and so leaves out "mesh".
    host.AddPolygonMesh(L"mask", {}, {});
    CValue found;
    Run(L"FindObjects", Args({L"m*", L"polymsh"}), &found);
    EXPECT_EQ(Text(found.GetAsText()), L"mesh,mask");
    Run(L"FindObjects", Args({L"*", L"ParticleCloud"}), &found);
    EXPECT_EQ(Text(found.GetAsText()), L"cloud");
    // An empty type does not narrow the search; the name pattern alone decides.
    Run(L"FindObjects", Args({L"m*k", L""}), &found);
    EXPECT_EQ(Text(found.GetAsText()), L"mask");
}

TEST_F(CommandTest, GetMarkingReturnsTheMarkedNames) {
    host.SetMarking({L"kine.local.posx", L"Amount"});
    CValue marking;
    ASSERT_EQ(Run(L"GetMarking", Args({}), &marking), CStatus::OK);
    EXPECT_EQ(Text(marking.GetAsText()), L"kine.local.posx,Amount");
}

TEST_F(CommandTest, SIMakeLocalGivesOneObjectItsOwnCopyOfASharedProperty) {
    XSI::Parameter meshColour = XSI::Property(mesh.GetProperties().GetItem(L"display")).GetParameter(L"wirecol");
    // Written through the mesh and read through the cloud, which shows that both hold the same
    // property at this point.
    meshColour.PutValue(5L);
    EXPECT_EQ(static_cast<long>(XSI::Property(cloud.GetProperties().GetItem(L"display")).GetParameterValue(L"wirecol")),
              5)
        << "shared until made local";
    ASSERT_EQ(Run(L"SIMakeLocal", Args({L"mesh.display", 2L})), CStatus::OK);
    // The property is fetched again instead of using meshColour, which was obtained while the
    // property was still shared.
    XSI::Property(mesh.GetProperties().GetItem(L"display")).GetParameter(L"wirecol").PutValue(9L);
    EXPECT_EQ(static_cast<long>(XSI::Property(mesh.GetProperties().GetItem(L"display")).GetParameterValue(L"wirecol")),
              9);
    EXPECT_EQ(static_cast<long>(XSI::Property(cloud.GetProperties().GetItem(L"display")).GetParameterValue(L"wirecol")),
              5);
}

TEST_F(CommandTest, ApplyOpStacksOperatorsAndTheMoveCommandsReorderThem) {
    CValue shift, doubling;
    ASSERT_EQ(Run(L"ApplyOp", Args({L"ct_shift", L"mesh", 3L, 0L, CValue(), 0L}), &shift), CStatus::OK);
    ASSERT_EQ(Run(L"ApplyOp", Args({L"ct_double", L"mesh", 3L, 0L, CValue(), 0L}), &doubling), CStatus::OK);
    EXPECT_EQ(Text(shift.GetAsText()), L"mesh.polymsh.ct_shift");
    // For x = 1, 2, 1, shifting first gives 2, 3, 2 and doubling then gives 4, 6, 4.
    EXPECT_EQ(Xs(mesh), (std::vector<double>{4, 6, 4})) << "(x + 1) * 2";
    // Checked after a single read and before the moves, since each operator must have run just
    // once, in the order applied.
    EXPECT_EQ(g_updates, (std::vector<std::wstring>{L"ct_shift", L"ct_double"}));

    ASSERT_EQ(Run(L"MoveOperatorBefore", Args({L"mesh", L"ct_double", L"ct_shift"})), CStatus::OK);
    // With doubling first, 1, 2, 1 becomes 2, 4, 2 and then 3, 5, 3.
    EXPECT_EQ(Xs(mesh), (std::vector<double>{3, 5, 3})) << "x * 2 + 1";
    ASSERT_EQ(Run(L"MoveOperatorAfter", Args({L"mesh", L"ct_double", L"ct_shift"})), CStatus::OK);
    EXPECT_EQ(Xs(mesh), (std::vector<double>{4, 6, 4}));
    // An operator cannot be placed relative to itself.
    EXPECT_EQ(Run(L"MoveOperatorAfter", Args({L"mesh", L"ct_double", L"ct_double"})), CStatus::InvalidArgument);
}

TEST_F(CommandTest, FreezeObjMakesTheEvaluatedGeometryTheBaseAndDropsTheOperators) {
    Run(L"ApplyOp", Args({L"ct_shift", L"mesh", 3L, 0L, CValue(), 0L}));
    ASSERT_EQ(Run(L"FreezeObj", Args({L"mesh"})), CStatus::OK);
    // Cleared after the freeze, so the list can only hold updates caused by the read that follows.
    g_updates.clear();
    // The shift's result, x + 1, stays in the geometry although its operator is gone.
    EXPECT_EQ(Xs(mesh), (std::vector<double>{2, 3, 2}));
    EXPECT_TRUE(g_updates.empty()) << "no operator left to run";
}

TEST_F(CommandTest, AMenuIsBuiltByItsInitAndAClickRunsItsCommandOnTheSelection) {
    const std::vector<standin::MenuEntry> entries = host.Menu(XSI::siMenuTbDeformID);
    EXPECT_TRUE(g_menuSourceWasAMenu);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, L"Run it");
    EXPECT_EQ(entries[0].name, L"run_entry");
    EXPECT_EQ(entries[0].command, L"ct_cmd");
    EXPECT_TRUE(host.Menu(XSI::siMenuMainFileProjectID).empty());

    // The menu entry carries no arguments, so the command's Collection handler falls back on this
    // selection, and its two objects times the default scale give 4.0.
    host.Select({cloud.GetRef(), mesh.GetRef()});
    CValue result;
    ASSERT_TRUE(host.ClickMenu(XSI::siMenuTbDeformID, L"Run it", &result));
    EXPECT_EQ(Text(CValue(g_arguments[0]).GetAsText()), L"cloud,mesh");
    EXPECT_EQ(static_cast<double>(result), 4.0);
    // A label that is not in the menu gives false. The result pointer may be left out.
    EXPECT_FALSE(host.ClickMenu(XSI::siMenuTbDeformID, L"Not there"));
}

}  // namespace
