// The apply command through the menu: what it creates on geometry, what it rejects,
// the inspector it opens, and the operator's page.
#include <gtest/gtest.h>

#include <optional>

#include "loaded_plugin.h"

namespace vorrel_test {
namespace {

std::wstring Text(const XSI::CString& text) { return text.GetWideString(); }

// Keeps the journal's order and copies the entries, so the result does not depend on the journal
// afterwards. It is empty when the command never ran, which the rejection test relies on.
std::vector<standin::JournalEntry> Commands(const standin::Host& host, const wchar_t* name) {
    std::vector<standin::JournalEntry> found;
    for (const standin::JournalEntry& entry : host.Journal())
        if (entry.command == name) found.push_back(entry);
    return found;
}

// Knows a settings property by its Perlin_active parameter, not by its name, so several on one
// object are all found whatever they are called. Renaming that parameter would make this list
// empty.
std::vector<XSI::CRef> SettingsProperties(const XSI::X3DObject& object) {
    std::vector<XSI::CRef> found;
    const XSI::CRefArray properties = object.GetProperties();
    for (long i = 0; i < properties.GetCount(); ++i)
        if (XSI::ProjectItem(properties[i]).GetParameter(L"Perlin_active").IsValid())
            found.push_back(properties[i]);
    return found;
}

// The four builders give every geometry kind the same points and normals, so one comparison with
// SamplePoints()[0] serves them all.
class ApplyCommand : public LoadedPlugin {
protected:
    // The single face uses indices 0 to 3, so the sample must hold at least four points.
    XSI::X3DObject AddMesh(const std::wstring& name) {
        const XSI::X3DObject mesh = host.AddPolygonMesh(name, SamplePoints(), {{0, 1, 2, 3}});
        host.SetNormals(mesh, SampleNormals());
        return mesh;
    }
    XSI::X3DObject AddCurves(const std::wstring& name) {
        standin::CurveDesc curve;
        curve.points = SamplePoints();
        const XSI::X3DObject curves = host.AddCurveList(name, {curve});
        host.SetNormals(curves, SampleNormals());
        return curves;
    }
    XSI::X3DObject AddSurface(const std::wstring& name) {
        standin::SurfaceDesc surface;
        surface.points = SamplePoints();
        // Two by two control points use four sample points. With degree 1, each direction has two
        // knots: 2 points + degree 1 - 1 = 2. Changing a count or a degree means changing the
        // knots with it.
        surface.countU = 2;
        surface.countV = 2;
        surface.degreeU = surface.degreeV = 1;
        surface.knotsU = {0, 1};
        surface.knotsV = {0, 1};
        const XSI::X3DObject object = host.AddNurbsSurfaceMesh(name, {surface});
        host.SetNormals(object, SampleNormals());
        return object;
    }
    XSI::X3DObject AddCloud(const std::wstring& name) {
        const XSI::X3DObject cloud = host.AddPointCloud(name, SamplePoints());
        host.SetNormals(cloud, SampleNormals());
        return cloud;
    }
};

// Applies the command once to all four kinds, then follows each operator back to its object, its
// settings and the inspector. The order of objects is the order expected throughout.
TEST_F(ApplyCommand, EveryGeometryKindGetsAPropertyAndAWiredOperatorInSelectionOrder) {
    const std::vector<XSI::X3DObject> objects = {AddMesh(L"mesh"), AddCurves(L"curves"),
                                                 AddSurface(L"surface"), AddCloud(L"cloud")};
    const XSI::CRefArray operators = Apply({objects[0], objects[1], objects[2], objects[3]});

    ASSERT_EQ(operators.GetCount(), 4);
    XSI::CRefArray properties;
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<XSI::CRef> settings = SettingsProperties(objects[i]);
        // An assertion rather than an expectation, because settings[0] is read next.
        ASSERT_EQ(settings.size(), 1u);
        EXPECT_EQ(Text(XSI::SIObject(settings[0]).GetName()), L"Vorrel");
        // Collected in selection order, to be compared with the inspected objects and the
        // journal's text below.
        properties.Add(settings[0]);

        const XSI::CustomOperator op(operators[i]);
        ASSERT_TRUE(op.IsValid());
        EXPECT_EQ(Text(op.GetType()), L"tq_xsiVorrel");
        EXPECT_TRUE(op.IsConnected());
        EXPECT_FALSE(op.GetAlwaysEvaluate());
        // Returned in selection order: operator i sits on object i's geometry.
        EXPECT_TRUE(op.GetParent() == objects[i].GetActivePrimitive().GetRef());
        // The operator sits on this object's geometry: its points move.
        EXPECT_NE(Evaluated(objects[i])[0], SamplePoints()[0]);
    }
    EXPECT_TRUE(host.Log().empty());

    // Each operator reads its own object's settings.
    XSI::Property(properties[2]).PutParameterValue(L"Displacement", 0.0);
    // Only the surface, at index 2, has its displacement set to zero, so only its first point may
    // return to rest. If the operators shared one property, the other three would stop moving as
    // well.
    for (long i = 0; i < 4; ++i)
        EXPECT_EQ(Evaluated(objects[i])[0] == SamplePoints()[0], i == 2) << i;

    // One inspection holds all four properties; opening an inspector for each object would give
    // four entries of one.
    ASSERT_EQ(host.Inspected().size(), 1u);
    ASSERT_EQ(host.Inspected()[0].size(), 4u);
    for (long i = 0; i < 4; ++i) EXPECT_TRUE(host.Inspected()[0][i] == properties[i]) << i;

    const std::vector<standin::JournalEntry> inspections = Commands(host, L"InspectObj");
    ASSERT_EQ(inspections.size(), 1u);
    const XSI::CValueArray& args = inspections[0].args;
    ASSERT_EQ(args.GetCount(), 5);
    // The types are checked apart from the values, because the casts below would not show which
    // type was stored.
    const XSI::CValue::DataType types[] = {XSI::CValue::siString, XSI::CValue::siString,
                                           XSI::CValue::siString, XSI::CValue::siInt4,
                                           XSI::CValue::siBool};
    for (long i = 0; i < 5; ++i) EXPECT_EQ(args[i].GetType(), types[i]) << i;
    // The first argument is the whole property list as text, so both its members and their order
    // count.
    EXPECT_EQ(Text(args[0]), Text(properties.GetAsText()));
    EXPECT_EQ(Text(args[1]), L"");
    EXPECT_EQ(Text(args[2]), L"");
    EXPECT_EQ(static_cast<long>(args[3]), 1);
    EXPECT_TRUE(static_cast<bool>(args[4]));
}

// What a real host checks of the wiring: one group of exactly one instance, ports at the
// group's next index with no flags, connected in the primary shape mode, the settings on
// the object alone; the operator adds no parameters of its own.
TEST_F(ApplyCommand, TheOperatorIsWiredAsAHostExpects) {
    const XSI::X3DObject mesh = AddMesh(L"mesh");
    const XSI::CRefArray operators = Apply({mesh});
    ASSERT_EQ(operators.GetCount(), 1);
    // Kept as a reference because the third port must point at this very property, not just at one
    // with the same name.
    const XSI::CRef property = Settings(mesh).GetRef();
    EXPECT_FALSE(host.AddedAsBranch(property));

    const standin::OperatorWiring wiring = host.Wiring(operators[0]);
    EXPECT_TRUE(wiring.connected);
    EXPECT_EQ(wiring.constructionMode, XSI::siConstructionModePrimaryShape);
    ASSERT_EQ(wiring.groups.size(), 1u);
    const standin::PortGroupRecord& group = wiring.groups[0];
    EXPECT_EQ(group.name, L"Group_deformed");
    EXPECT_EQ(group.min, 1);
    EXPECT_EQ(group.max, 1);
    EXPECT_EQ(group.filter, L"");
    EXPECT_EQ(group.pickMessage, L"");
    EXPECT_EQ(group.flags, 0);

    struct Expected {
        standin::PortRecord::Kind kind;
        const wchar_t* name;
        XSI::CRef target;
    };
    // The ports are compared by position, so this order is part of the check: the primitive that
    // is read and written, the object's global kinematics, then the settings.
    const Expected ports[] = {
        {standin::PortRecord::InputOutput, L"Deformed_primitive", mesh.GetActivePrimitive().GetRef()},
        {standin::PortRecord::Input, L"InDeformed_ks", mesh.GetKinematics().GetGlobal().GetRef()},
        {standin::PortRecord::Input, L"InCustom_property", property},
    };
    ASSERT_EQ(wiring.ports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const standin::PortRecord& port = wiring.ports[i];
        EXPECT_EQ(port.kind, ports[i].kind);
        EXPECT_EQ(port.name, ports[i].name);
        // Group 0 is the only group, at index 0 of wiring.groups.
        EXPECT_EQ(port.group, 0);
        EXPECT_EQ(port.index, -1);
        EXPECT_EQ(port.flags, 0);
        EXPECT_TRUE(port.target == ports[i].target);
    }

    // The whole list is compared, so a parameter added by the operator's definition would show up
    // as an extra name, and a change of order fails too.
    const XSI::CParameterRefArray parameters = XSI::CustomOperator(operators[0]).GetParameters();
    std::vector<std::wstring> names;
    for (long i = 0; i < parameters.GetCount(); ++i)
        names.push_back(Text(XSI::Parameter(parameters[i]).GetScriptName()));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"mute", L"alwaysevaluate"}));
}

struct RejectedCase {
    const wchar_t* type;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ApplyRejects : public ApplyCommand, public ::testing::WithParamInterface<RejectedCase> {};

// A refused object must be left as it was: no operator, no property, and no inspector either shown
// or journaled. The single log entry shows that the message comes once.
TEST_P(ApplyRejects, ObjectsWithoutDeformableGeometry) {
    const XSI::X3DObject object = host.AddObject(L"thing", GetParam().type);
    const XSI::CRefArray operators = Apply({object});

    EXPECT_EQ(operators.GetCount(), 0);
    EXPECT_TRUE(SettingsProperties(object).empty());
    EXPECT_TRUE(host.Inspected().empty());
    EXPECT_TRUE(Commands(host, L"InspectObj").empty());
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"Please select one or more geometry object(s).");
    EXPECT_EQ(host.Log()[0].severity, 8);
}

// No name generator is given, so the cases are named by position, from 0 for null to 3 for sphere.
// Inserting one in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Kinds, ApplyRejects,
                         ::testing::Values(RejectedCase{L"null"}, RejectedCase{L"light"},
                                           RejectedCase{L"camera"}, RejectedCase{L"sphere"}));

// A mesh's own primitive has the mesh's type, but it is no object to put a deformer on.
TEST_F(ApplyCommand, APrimitiveIsNoObject) {
    const XSI::X3DObject mesh = AddMesh(L"mesh");
    const XSI::Primitive primitive = mesh.GetActivePrimitive();
    // Both facts are asserted first, so that the refusal below cannot be put down to an unfamiliar
    // type.
    ASSERT_EQ(Text(primitive.GetType()), L"polymsh");
    ASSERT_EQ(Text(primitive.GetClassIDName()), L"Primitive");

    EXPECT_EQ(Apply({primitive.GetRef()}).GetCount(), 0);
    EXPECT_TRUE(SettingsProperties(mesh).empty());
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"Please select one or more geometry object(s).");
}

// What a script sees of the command: one argument, "Objects", filled by the selection
// handler when a caller gives nothing, and the created operators returned.
TEST_F(ApplyCommand, DeclaresOneObjectsArgumentAndAReturnValue) {
    const std::optional<standin::CommandDeclaration> declared = host.RegisteredCommand(L"tq_xsiVorrel_apply");
    // The optional is dereferenced from here on, so a command that was not registered has to end
    // the test.
    ASSERT_TRUE(declared.has_value());
    EXPECT_TRUE(declared->returnValue);
    ASSERT_EQ(declared->arguments.size(), 1u);
    const standin::CommandArgument& objects = declared->arguments[0];
    EXPECT_EQ(objects.name, L"Objects");
    EXPECT_EQ(objects.handler, L"Collection");
    EXPECT_TRUE(objects.defaultValue.IsEmpty());
}

// Clicks the menu entry directly with the selection cleared, and takes the command's return value
// through created.
TEST_F(ApplyCommand, NothingSelectedLogsTheMessage) {
    host.ClearSelection();
    XSI::CValue created;
    ASSERT_TRUE(host.ClickMenu(25, L"Vorrel", &created));
    EXPECT_EQ(static_cast<XSI::CRefArray>(created).GetCount(), 0);
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"Please select one or more geometry object(s).");
}

// The null stands between two geometry objects, so the test also shows that skipping it does not
// end the loop. The log stays empty: the message is not for a selection that holds some geometry.
TEST_F(ApplyCommand, AMixedSelectionDeformsOnlyTheGeometry) {
    const XSI::X3DObject mesh = AddMesh(L"mesh");
    const XSI::X3DObject null = host.AddObject(L"null", L"null");
    const XSI::X3DObject cloud = AddCloud(L"cloud");
    const XSI::CRefArray operators = Apply({mesh, null, cloud});

    ASSERT_EQ(operators.GetCount(), 2);
    EXPECT_EQ(SettingsProperties(mesh).size(), 1u);
    EXPECT_TRUE(SettingsProperties(null).empty());
    EXPECT_EQ(SettingsProperties(cloud).size(), 1u);
    EXPECT_TRUE(host.Log().empty());
    ASSERT_EQ(host.Inspected().size(), 1u);
    EXPECT_EQ(host.Inspected()[0].size(), 2u);
}

// No result is tested: an object whose operator cannot be connected keeps its property
// and its unconnected operator, and the objects after it are deformed as usual.
TEST_F(ApplyCommand, OneObjectsFailureDoesNotStopTheOthers) {
    // The refusing object is in the middle, so there is one before it and one after it to show
    // that they are unaffected.
    const XSI::X3DObject objects[] = {AddMesh(L"first"), AddMesh(L"refusing"), AddCloud(L"last")};
    host.SetConnectFailure(objects[1], true);
    const XSI::CRefArray operators = Apply({objects[0], objects[1], objects[2]});

    // The unconnected operator is returned as well, which keeps index i of the result matched to
    // object i.
    ASSERT_EQ(operators.GetCount(), 3);
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SettingsProperties(objects[i]).size(), 1u);
        EXPECT_EQ(XSI::CustomOperator(operators[i]).IsConnected(), i != 1);
        // At index 1 the first point must be at rest; at 0 and 2 it must have moved.
        EXPECT_EQ(Evaluated(objects[i])[0] == SamplePoints()[0], i == 1);
    }
    ASSERT_EQ(host.Inspected().size(), 1u);
    EXPECT_EQ(host.Inspected()[0].size(), 3u);
}

// A second run adds to the first and neither replaces nor reuses it: two operators under the same
// primitive, two separate properties, and one inspection for each run.
TEST_F(ApplyCommand, AppliedTwiceTheMeshCarriesTwoOfEach) {
    const XSI::X3DObject mesh = AddMesh(L"mesh");
    const XSI::CRefArray first = Apply({mesh});
    const XSI::CRefArray second = Apply({mesh});

    ASSERT_EQ(first.GetCount(), 1);
    ASSERT_EQ(second.GetCount(), 1);
    EXPECT_FALSE(first[0] == second[0]);
    EXPECT_TRUE(XSI::SIObject(first[0]).GetParent() == mesh.GetActivePrimitive().GetRef());
    EXPECT_TRUE(XSI::SIObject(second[0]).GetParent() == mesh.GetActivePrimitive().GetRef());
    const std::vector<XSI::CRef> settings = SettingsProperties(mesh);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_FALSE(settings[0] == settings[1]);
    EXPECT_EQ(host.Inspected().size(), 2u);
}

TEST_F(ApplyCommand, TheOperatorPageHoldsMuteAndAlwaysEvaluate) {
    const XSI::CRefArray operators = Apply({AddMesh(L"mesh")});
    ASSERT_EQ(operators.GetCount(), 1);

    standin::Page expected;
    standin::PageItem group;
    group.kind = standin::PageItem::Group;
    group.label = L"Vorrel";
    group.border = true;
    standin::PageItem mute;
    mute.kind = standin::PageItem::Item;
    mute.name = L"mute";
    // Copied from mute to keep the item kind; only the name differs.
    standin::PageItem always = mute;
    always.name = L"alwaysevaluate";
    standin::PageItem end;
    end.kind = standin::PageItem::EndGroup;
    expected.items = {group, mute, always, end};

    ExpectSamePage(host.BuildPage(operators[0]), expected);
    // Built a second time on purpose: a layout that was appended to instead of cleared would now
    // hold eight items, not four.
    ExpectSamePage(host.BuildPage(operators[0]), expected);
}

// Builds the page from the reference that the inspector was given, which ties the object the
// command opened to the expected settings layout.
TEST_F(ApplyCommand, TheInspectorShowsTheSettingsPage) {
    Apply({AddMesh(L"mesh")});
    ASSERT_EQ(host.Inspected().size(), 1u);
    ASSERT_EQ(host.Inspected()[0].size(), 1u);
    ExpectSamePage(host.BuildPage(host.Inspected()[0][0]), ExpectedSettingsPage());
}

}  // namespace
}  // namespace vorrel_test
