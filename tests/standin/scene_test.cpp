// The application, its log, the scene's names and lookups, custom property types, and
// calls that name nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "standin_test_support.h"

using standin_test::Text;

namespace {

// What the last Define call was given as its source.
XSI::CRef g_definedSource;
// The fixture's own AddProperty already counts as one call, so each test starts from 1, not 0.
long g_defineCalls = 0;

// RegisterItem binds this as "st_settings_Define". The context's source is the property being
// made, and the parameter added here, "Amount" (default 0.5, range 0 to 1), is what the lookups by
// name and by value in the tests below rely on.
XSI::CStatus SettingsDefine(XSI::CRef& in_context) {
    ++g_defineCalls;
    g_definedSource = XSI::Context(in_context).GetSource();
    XSI::CustomProperty(g_definedSource).AddParameterFromDef(standin_test::DoubleDef(L"Amount", 0.5, 0.0, 1.0));
    return XSI::CStatus::OK;
}

// Gives each test a fresh host with this tree: Scene_Root, then "parent", then the two-point cloud
// "kid", which carries the custom property "Vorrel". Tests count children, properties and Define
// calls from that state, so an addition to SetUp shifts their expected numbers.
class SceneTest : public ::testing::Test {
protected:
    // The order matters: the globals are cleared before AddProperty, since that call runs Define
    // and fills them, and the type is registered before it, since an unregistered type yields no
    // property.
    void SetUp() override {
        g_definedSource = XSI::CRef();
        g_defineCalls = 0;
        standin_test::RegisterItem(host, standin::RegisteredItem::Property, L"st_settings",
                                   {{L"Define", &SettingsDefine}});
        parent = host.AddObject(L"parent", L"null");
        kid = host.AddPointCloud(L"kid", {{0, 0, 0}, {1, 0, 0}}, parent);
        settings = kid.AddProperty(L"st_settings", false, L"Vorrel");
    }
    // Runs while the fixture's host still exists, so the global does not keep a handle to a
    // property past the end of the scene it belongs to.
    void TearDown() override { g_definedSource = XSI::CRef(); }

    // Declared before the handles, because members are destroyed in reverse order: the wrappers go
    // first and the host last.
    standin::Host host;
    XSI::X3DObject parent, kid;
    XSI::Property settings;
};

TEST_F(SceneTest, EveryApplicationWrapperLogsIntoTheOneHostInOrderWithItsSeverity) {
    XSI::Application().LogMessage(L"first");
    XSI::Application().LogMessage(L"second", XSI::siErrorMsg);
    // A named const wrapper must reach the same log as the temporaries above, so logging may not
    // depend on the state of one wrapper object.
    const XSI::Application kept;
    kept.LogMessage(L"third", XSI::siWarningMsg);
    const std::vector<standin::LogEntry>& log = host.Log();
    // An ASSERT, not an EXPECT: the indexing below would read past the end of a shorter log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, L"first");
    EXPECT_EQ(log[0].severity, 8) << "info is the default severity";
    EXPECT_EQ(log[1].text, L"second");
    EXPECT_EQ(log[1].severity, 2);
    EXPECT_EQ(log[2].text, L"third");
    EXPECT_EQ(log[2].severity, 4);
}

TEST_F(SceneTest, LogEchoWritesEachMessageToStandardErrorWhenOn) {
    ::testing::internal::CaptureStderr();
    XSI::Application().LogMessage(L"quiet");
    host.SetLogEcho(true);
    XSI::Application().LogMessage(L"loud \u00e9");
    host.SetLogEcho(false);
    XSI::Application().LogMessage(L"quiet again");
    // The text holds the middle message alone, with a newline added. U+00E9 comes out as the two
    // UTF-8 bytes C3 A9, whatever the wide encoding was.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "loud \xc3\xa9\n");
    // Echo is an extra output, not a switch for logging: the two quiet messages are recorded as
    // well.
    EXPECT_EQ(host.Log().size(), 3u);
}

TEST_F(SceneTest, WrappersAddressTheHostThatIsCurrent) {
    // Constructing a host makes it current, so the wrapper call below lands here although the
    // fixture's host is still alive. It takes MakeCurrent to switch back.
    standin::Host other;  // current from now on
    XSI::Application().LogMessage(L"to the other host");
    EXPECT_TRUE(host.Log().empty());
    ASSERT_EQ(other.Log().size(), 1u);
    host.MakeCurrent();
    XSI::Application().LogMessage(L"back");
    EXPECT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(other.Log().size(), 1u);
    EXPECT_EQ(standin::Host::Current(), &host);
}

TEST_F(SceneTest, InteractiveIsWhatTheTestApiSays) {
    EXPECT_FALSE(XSI::Application().IsInteractive());
    host.SetInteractive(true);
    EXPECT_TRUE(XSI::Application().IsInteractive());
}

TEST_F(SceneTest, TheActiveSceneRootHoldsTheObjects) {
    const XSI::Model root = XSI::Application().GetActiveSceneRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(root.GetRef(), host.Root().GetRef());
    EXPECT_EQ(Text(root.GetName()), L"Scene_Root");
    const XSI::CRefArray children = root.GetChildren();
    // One child, not two: "kid" hangs below "parent", and GetChildren lists direct children.
    ASSERT_EQ(children.GetCount(), 1);
    EXPECT_EQ(children[0], parent.GetRef());
    EXPECT_EQ(XSI::SIObject(kid).GetParent(), parent.GetRef());
}

// One lookup: the text handed to Set and what must come back. The two names differ where the text
// is a shortened or a root-based path.
struct NameCase {
    const char* name;
    const wchar_t* text;      // what CRef::Set is given
    const wchar_t* fullName;  // what the found object calls itself
    XSI::siClassID classId;
};

// A row prints as its name in test reports.
void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

class FullNameTest : public SceneTest, public ::testing::WithParamInterface<NameCase> {};

// Whatever form the name was given in, GetAsText must return the full path without the scene root:
// "kid" and "Scene_Root.parent.kid" both read back as "parent.kid". A lookup that succeeds must
// also leave no error behind.
TEST_P(FullNameTest, SetFindsTheObjectThatCarriesTheName) {
    XSI::CRef found;
    ASSERT_EQ(found.Set(GetParam().text), XSI::CStatus::OK);
    EXPECT_EQ(Text(found.GetAsText()), GetParam().fullName);
    EXPECT_EQ(found.GetClassID(), GetParam().classId);
    EXPECT_TRUE(host.Errors().empty());
}

// The rows go from objects down to properties, parameters, kinematic states and primitives. A path
// may start at the root, at a top object or at a nested object's own name, so "kid.Vorrel.Amount"
// resolves without naming "parent".
INSTANTIATE_TEST_SUITE_P(
    Names, FullNameTest,
    ::testing::Values(NameCase{"object", L"parent", L"parent", XSI::siNullID},
                      NameCase{"child", L"parent.kid", L"parent.kid", XSI::siParticleCloudID},
                      NameCase{"child_alone", L"kid", L"parent.kid", XSI::siParticleCloudID},
                      NameCase{"from_root", L"Scene_Root.parent.kid", L"parent.kid", XSI::siParticleCloudID},
                      NameCase{"property", L"parent.kid.Vorrel", L"parent.kid.Vorrel", XSI::siCustomPropertyID},
                      NameCase{"parameter", L"parent.kid.Vorrel.Amount", L"parent.kid.Vorrel.Amount",
                               XSI::siParameterID},
                      NameCase{"parameter_from_object", L"kid.Vorrel.Amount", L"parent.kid.Vorrel.Amount",
                               XSI::siParameterID},
                      NameCase{"shared_property", L"kid.display", L"parent.kid.display", XSI::siPropertyID},
                      NameCase{"global_state", L"kid.kine.global", L"parent.kid.kine.global",
                               XSI::siKinematicStateID},
                      NameCase{"primitive", L"kid.cloud", L"parent.kid.cloud", XSI::siPrimitiveID}),
    vorrel_test::CaseName());

class MissingNameTest : public SceneTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(MissingNameTest, SetFailsLeavesTheHandleEmptyAndIsRecorded) {
    // The handle starts out valid on purpose: a Set that failed but left the old reference in
    // place would pass if it began empty.
    XSI::CRef found(parent.GetRef());
    EXPECT_EQ(found.Set(GetParam()), XSI::CStatus::NotFound);
    EXPECT_FALSE(found.IsValid());
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find(L"nothing is named \"" + std::wstring(GetParam()) + L"\""), std::wstring::npos)
        << host.Errors()[0];
}

// Besides plain unknown names, these try a step missing at the end of a good path, a step below a
// parameter, which has nothing under it, and a path with an empty step in the middle.
INSTANTIATE_TEST_SUITE_P(Names, MissingNameTest,
                         ::testing::Values(L"nobody", L"parent.nobody", L"parent.kid.Vorrel.Nope",
                                           L"kid.Vorrel.Amount.deeper", L"", L"parent..kid"));

// Names are kept in an index beside the tree; through adds, renames and deletes they must
// stay unique, findable, and made from the lowest free suffix.
TEST_F(SceneTest, ObjectNamesStayUniqueAndFindableThroughAddsRenamesAndDeletes) {
    // Returns the full path of what the name finds, or "(none)", so that a hit and a miss can both
    // be compared as text.
    auto found = [](const wchar_t* name) {
        XSI::CRef r;
        return r.Set(name) == XSI::CStatus::OK ? Text(r.GetAsText()) : std::wstring(L"(none)");
    };
    // With the default empty parent the object lands at the top of the scene, where its full name
    // equals its own name.
    auto add = [&](const wchar_t* name, const XSI::X3DObject& under = XSI::X3DObject()) {
        return Text(host.AddObject(name, L"null", under).GetName());
    };
    // Deletes through the command, as a script would, which takes the object by its full name and
    // not by reference.
    auto remove = [](const XSI::X3DObject& object) {
        XSI::CValueArray args(1);
        args[0] = object.GetFullName();
        XSI::CValue ignored;
        return XSI::Application().ExecuteCommand(L"DeleteObj", args, ignored);
    };
    EXPECT_EQ(add(L"ball"), L"ball");
    EXPECT_EQ(add(L"ball"), L"ball1");
    EXPECT_EQ(add(L"ball"), L"ball2");

    XSI::CRef ball1_ref;
    ASSERT_EQ(ball1_ref.Set(L"ball1"), XSI::CStatus::OK);
    XSI::X3DObject ball1(ball1_ref);
    // At this point "ball", "ball1" and "ball2" are taken, the last but one by this very object.
    // The new name is sought before the old one is released, so the result is "ball3"; after that
    // "ball1" is free and the next add receives it.
    ASSERT_EQ(ball1.PutName(L"ball"), XSI::CStatus::OK);
    EXPECT_EQ(Text(ball1.GetName()), L"ball3") << "a taken name is made unique while the old one is still held";
    EXPECT_EQ(found(L"ball1"), L"(none)");
    EXPECT_EQ(found(L"ball3"), L"ball3");
    EXPECT_EQ(add(L"ball"), L"ball1") << "a freed suffix is the lowest free one again";

    const XSI::X3DObject holder = host.AddObject(L"holder", L"null");
    EXPECT_EQ(add(L"inner", holder), L"inner");
    EXPECT_EQ(found(L"inner"), L"holder.inner");
    ASSERT_EQ(remove(holder), XSI::CStatus::OK);
    EXPECT_EQ(found(L"holder"), L"(none)");
    EXPECT_EQ(found(L"inner"), L"(none)") << "deleting an object frees the names below it";
    // No suffix is expected: had the deleted child stayed in the index, this would come out as
    // "inner1".
    EXPECT_EQ(add(L"inner"), L"inner");
    EXPECT_EQ(found(L"inner"), L"inner");
    // An object that took no part in the changes must still be found by its path.
    EXPECT_EQ(found(L"parent.kid"), L"parent.kid");
}

// The order is part of the contract here: primitive, kinematics, then properties in the order they
// were attached. The array's text joins the full names with commas. For a property the nested
// objects are its parameters.
TEST_F(SceneTest, NestedObjectsListPrimitiveKinematicsPropertiesAndChildren) {
    const XSI::CRefArray nested = XSI::SIObject(kid).GetNestedObjects();
    EXPECT_EQ(Text(nested.GetAsText()), L"parent.kid.cloud,parent.kid.kine,parent.kid.display,parent.kid.Vorrel");
    EXPECT_EQ(Text(XSI::SIObject(settings).GetNestedObjects().GetAsText()), L"parent.kid.Vorrel.Amount");
}

TEST_F(SceneTest, PropertiesAreFoundByIndexAndByName) {
    const XSI::CRefArray properties = kid.GetProperties();
    ASSERT_EQ(properties.GetCount(), 2);
    EXPECT_EQ(Text(properties.GetAsText()), L"parent.kid.display,parent.kid.Vorrel");
    EXPECT_EQ(properties.GetItem(1), settings.GetRef());
    EXPECT_EQ(properties.GetItem(L"Vorrel"), settings.GetRef());
    EXPECT_EQ(Text(XSI::SIObject(properties.GetItem(L"display")).GetType()), L"display");
    // An index past either end, or an unknown name, gives an empty reference. "Vorrel1" must not
    // match "Vorrel" by its prefix.
    EXPECT_FALSE(properties.GetItem(2).IsValid());
    EXPECT_FALSE(properties.GetItem(-1).IsValid());
    EXPECT_FALSE(properties.GetItem(L"Vorrel1").IsValid());
}

TEST_F(SceneTest, AddPropertyRunsTheTypesDefineOnTheNewPropertyAndNamesItUniquely) {
    EXPECT_EQ(g_defineCalls, 1);
    EXPECT_EQ(g_definedSource, settings.GetRef());
    EXPECT_EQ(Text(settings.GetType()), L"st_settings");
    EXPECT_EQ(Text(settings.GetClassIDName()), L"CustomProperty");

    const XSI::Property second = kid.AddProperty(L"st_settings", false, L"Vorrel");
    const XSI::Property third = kid.AddProperty(L"st_settings", false, L"Vorrel");
    const XSI::Property unnamed = kid.AddProperty(L"st_settings");
    EXPECT_EQ(Text(second.GetFullName()), L"parent.kid.Vorrel1");
    EXPECT_EQ(Text(third.GetFullName()), L"parent.kid.Vorrel2");
    EXPECT_EQ(Text(unnamed.GetName()), L"st_settings") << "no name: the type's";
    EXPECT_EQ(g_definedSource, unnamed.GetRef());
    // One call from SetUp and three from the additions above. The fifth addition, on "parent",
    // comes after this check and is not counted.
    EXPECT_EQ(g_defineCalls, 4);
    // Names are per object: another object's first one is "Vorrel" again.
    EXPECT_EQ(Text(parent.AddProperty(L"st_settings", false, L"Vorrel").GetFullName()), L"parent.Vorrel");
    EXPECT_DOUBLE_EQ(static_cast<double>(third.GetParameterValue(L"Amount")), 0.5);
}

TEST_F(SceneTest, AnUnregisteredPropertyTypeGivesNoPropertyAndIsRecorded) {
    const XSI::Property none = kid.AddProperty(L"nobody_registered", false, L"X");
    EXPECT_FALSE(none.IsValid());
    // Still "display" and "Vorrel": the refused property leaves nothing half-made on the object.
    EXPECT_EQ(kid.GetProperties().GetCount(), 2);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"AddProperty: no property type named \"nobody_registered\" is registered");
}

TEST_F(SceneTest, UnknownParameterNamesGiveInvalidParametersAndEmptyValues) {
    EXPECT_FALSE(settings.GetParameter(L"Nope").IsValid());
    EXPECT_TRUE(settings.GetParameterValue(L"Nope").IsEmpty());
    EXPECT_EQ(settings.PutParameterValue(L"Nope", 1.0), XSI::CStatus::NotFound);
    // Each of the three calls above records its own error, the two getters included, even though
    // they report the failure through an empty result.
    ASSERT_EQ(host.Errors().size(), 3u);
    EXPECT_EQ(host.Errors()[0], L"parent.kid.Vorrel: no parameter named \"Nope\"");
}

TEST_F(SceneTest, WrappersOfTheWrongClassOrOfNothingAreInvalidAndHarmless) {
    // A property is no 3D object, a parameter no property: the wrappers stay empty.
    EXPECT_FALSE(XSI::X3DObject(settings.GetRef()).IsValid());
    EXPECT_FALSE(XSI::Property(settings.GetParameter(L"Amount").GetRef()).IsValid());
    // Each chain below goes on through empty wrappers, so every step must return an empty wrapper,
    // value or array in turn. The last call is a write, which has to report InvalidArgument even
    // though it passes no positions.
    XSI::X3DObject nothing;
    EXPECT_FALSE(nothing.GetActivePrimitive().IsValid());
    EXPECT_FALSE(nothing.GetKinematics().GetGlobal().IsValid());
    EXPECT_FALSE(nothing.AddProperty(L"st_settings").IsValid());
    EXPECT_EQ(nothing.GetProperties().GetCount(), 0);
    EXPECT_TRUE(nothing.GetFullName().IsEmpty());
    EXPECT_FALSE(XSI::Primitive().GetGeometry().GetPoints().IsValid());
    EXPECT_EQ(XSI::Primitive().GetGeometry().GetPoints().GetPositionArray().GetCount(), 0);
    EXPECT_EQ(XSI::CPointRefArray().PutPositionArray(XSI::MATH::CVector3Array()), XSI::CStatus::InvalidArgument);
}

}  // namespace
