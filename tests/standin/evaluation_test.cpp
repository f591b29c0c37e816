// Evaluating a primitive's construction stack: order, the operator context, mute,
// caching and what makes it recompute, and the paths where an update fails.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "standin_test_support.h"

using standin_test::Text;
using XSI::CStatus;
using XSI::CValue;
using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

// What one update saw.
struct Call {
    // The operator's name, not its type, so two "ev_add" operators can be told apart.
    std::wstring op;
    double frame, seconds, rate;
};
// Grows with each update and is cleared in SetUp. A test that cares only about later runs clears
// it again midway.
std::vector<Call> g_calls;

// Defines the settings that AddUpdate reads. "Step" defaults to 1.0 within -100 to 100, and "Fail"
// is off until a test turns it on.
CStatus StepDefine(XSI::CRef& in_context) {
    XSI::CustomProperty p(XSI::Context(in_context).GetSource());
    p.AddParameterFromDef(standin_test::DoubleDef(L"Step", 1.0, -100.0, 100.0));
    p.AddParameterFromDef(standin_test::MakeDef({L"Fail", CValue::siBool, 0, 1, L"Fail", L"", false, false, true,
                                                 false, true}));
    return CStatus::OK;
}

// Adds "Step" to every x. With "Fail" on it writes +100 first and then fails, so that
// the host has to throw that write away.
CStatus AddUpdate(XSI::CRef& in_context) {
    XSI::OperatorContext context(in_context);
    const XSI::CTime time = context.GetTime();
    // Recorded before the outcome is known, so a failing update counts as a run as well.
    g_calls.push_back(Call{Text(XSI::SIObject(context.GetSource()).GetName()), time.GetTime(XSI::CTime::Frames),
                           time.GetTime(XSI::CTime::Seconds), time.GetFrameRate()});
    // The port and group names must match those wired in Add, which makes the "Main" group and the
    // "InSettings" port.
    const XSI::Property settings(context.GetInputValue(L"InSettings", L"Main", 0));
    const bool fail = settings.GetParameterValue(L"Fail");
    const double step = fail ? 100.0 : static_cast<double>(settings.GetParameterValue(L"Step"));
    // "InGeom" is the input side of the port that Add creates as "Geom": the stack's geometry as
    // it stands below this operator.
    const XSI::Primitive input(context.GetInputValue(L"InGeom", L"Main", 0));
    CVector3Array points = input.GetGeometry().GetPoints().GetPositionArray();
    for (long i = 0; i < points.GetCount(); ++i) points[i].PutX(points[i].GetX() + step);
    const CStatus written = XSI::Primitive(context.GetOutputTarget()).GetGeometry().GetPoints().PutPositionArray(points);
    // When "Fail" is off, the status of the write is passed on, which
    // AFailedWriteIsWhatTheUpdateReturns depends on.
    return fail ? CStatus(CStatus::Fail) : written;
}

// Writes nothing: the output stays the copy of the input it starts as.
CStatus IdleUpdate(XSI::CRef& in_context) {
    // Records the name only. The times are left at 0 because this update does not ask for them.
    g_calls.push_back(Call{Text(XSI::SIObject(XSI::Context(in_context).GetSource()).GetName()), 0, 0, 0});
    return CStatus::OK;
}

class EvaluationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        using standin::RegisteredItem;
        standin_test::RegisterItem(host, RegisteredItem::Property, L"ev_step", {{L"Define", &StepDefine}});
        standin_test::RegisterItem(host, RegisteredItem::Operator, L"ev_add", {{L"Update", &AddUpdate}});
        standin_test::RegisterItem(host, RegisteredItem::Operator, L"ev_idle", {{L"Update", &IdleUpdate}});
        // Registered without callbacks, so it can be created and connected but has no update to
        // run.
        standin_test::RegisterItem(host, RegisteredItem::Operator, L"ev_lost", {});
        parent = host.AddObject(L"parent", L"null");
        // Placed under "parent", so that moving the parent changes the cloud's global transform,
        // which Add wires to each operator.
        cloud = host.AddPointCloud(L"cloud", {{0, 0, 0}, {1, 2, 3}}, parent);
    }

    // An operator of the type on the cloud, wired as a deformer is, with a property of its own.
    XSI::CustomOperator Add(const wchar_t* type, const wchar_t* name, double step = 1.0) {
        // The property has the same name as the operator, which is how Settings(name) finds the
        // one that belongs to it.
        XSI::CustomProperty settings(cloud.AddProperty(L"ev_step", false, name));
        settings.PutParameterValue(L"Step", step);
        XSI::CustomOperator op(XSI::Application().GetFactory().CreateObject(type));
        const XSI::PortGroup group(op.AddPortGroup(L"Main", 1, 1));
        // One port that both reads and writes the primitive. It gives the operator the output that
        // Connect requires.
        op.AddIOPort(cloud.GetActivePrimitive(), L"Geom", group.GetIndex());
        op.AddInputPort(cloud.GetKinematics().GetGlobal(), L"InKs", group.GetIndex());
        op.AddInputPort(settings, L"InSettings", group.GetIndex());
        op.PutName(name);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the operator.
        EXPECT_EQ(op.Connect(XSI::siConstructionModePrimaryShape), CStatus::OK);
        // A new operator evaluates on every read until told otherwise, which would hide the
        // caching that most tests here look at.
        op.PutAlwaysEvaluate(false);
        return op;
    }

    XSI::CustomProperty Settings(const wchar_t* name) const { return cloud.GetProperties().GetItem(name); }

    // Reads the cloud at the given time, the current one by default. Updates run from inside this
    // read when the stored result no longer fits.
    std::vector<double> Xs(double time = XSI::siCurrentTime) const {
        std::vector<double> xs;
        const CVector3Array p = cloud.GetActivePrimitive().GetGeometry(time).GetPoints().GetPositionArray();
        for (long i = 0; i < p.GetCount(); ++i) xs.push_back(p[i].GetX());
        return xs;
    }

    std::vector<std::wstring> Ran() const {
        std::vector<std::wstring> ops;
        for (const Call& c : g_calls) ops.push_back(c.op);
        return ops;
    }

    standin::Host host;
    XSI::X3DObject parent, cloud;
};

using Names = std::vector<std::wstring>;
using Values = std::vector<double>;

TEST_F(EvaluationTest, TheStackRunsBottomFirstEachOperatorOnThePreviousOnesOutput) {
    Add(L"ev_add", L"a", 1.0);
    Add(L"ev_add", L"b", 10.0);
    // The base x values are 0 and 1, so adding 1 and then 10 gives 11 and 12. Sums come out the
    // same in either order, which is why the order of the runs is checked separately.
    EXPECT_EQ(Xs(), (Values{11, 12}));
    EXPECT_EQ(Ran(), (Names{L"a", L"b"}));
    EXPECT_EQ(cloud.GetActivePrimitive().GetGeometry().GetPoints().GetPositionArray()[1].GetY(), 2.0);
}

TEST_F(EvaluationTest, TheOutputStartsAsACopyOfTheInput) {
    Add(L"ev_add", L"a", 5.0);
    Add(L"ev_idle", L"idle");
    // "idle" sits on top and writes nothing, so 0 + 5 and 1 + 5 come through it. An output that
    // began from the base points would give 0 and 1.
    EXPECT_EQ(Xs(), (Values{5, 6}));
    EXPECT_EQ(Ran(), (Names{L"a", L"idle"}));
}

TEST_F(EvaluationTest, TheContextGivesTimeSourceAndPorts) {
    host.SetFrameRate(25.0);
    host.SetFrame(45.0);
    // Static, so the lambda can write to them without capturing anything.
    static XSI::CRef s_source, s_geom, s_ioByOwnName, s_noGroup, s_secondInstance, s_wrongGroup, s_output;
    host.RegisterCallback(L"ev_idle_Update", [](XSI::CRef& in_context) -> CStatus {
        XSI::OperatorContext context(in_context);
        const XSI::CTime time = context.GetTime();
        g_calls.push_back(Call{L"probe", time.GetTime(XSI::CTime::Frames), time.GetTime(XSI::CTime::Seconds),
                               time.GetFrameRate()});
        s_source = context.GetSource();
        s_geom = context.GetInputValue(L"InGeom", L"Main", 0);
        s_ioByOwnName = context.GetInputValue(L"Geom", L"Main", 0);
        s_noGroup = context.GetInputValue(L"InSettings");
        s_secondInstance = context.GetInputValue(L"InSettings", L"Main", 1);
        s_wrongGroup = context.GetInputValue(L"InSettings", L"Other", 0);
        s_output = context.GetOutputTarget();
        return CStatus::OK;
    });
    // Uses the usual wiring, so the callback can check real ports: one instance of the group
    // "Main" and none of "Other".
    const XSI::CustomOperator op = Add(L"ev_idle", L"probe");
    // Only the read matters here, as it triggers the update that fills the variables above.
    Xs();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].frame, 45.0);
    EXPECT_EQ(g_calls[0].rate, 25.0);
    // Frame 45 at 25 frames per second is 1.8 seconds, and 1.8 * 25 is 45 again, so the frame
    // count has no offset at time zero.
    EXPECT_EQ(g_calls[0].seconds * g_calls[0].rate, 45.0) << "seconds times the frame rate is the frame";
    EXPECT_EQ(s_source, op.GetRef());
    EXPECT_EQ(Text(XSI::Primitive(s_geom).GetType()), L"cloud");
    EXPECT_EQ(Text(XSI::SIObject(s_geom).GetFullName()), L"parent.cloud.cloud");
    EXPECT_FALSE(s_ioByOwnName.IsValid()) << "an IO port's input side is \"In\" + its name";
    // Without a group name the port is still found, while a wrong group or instance gives an
    // invalid reference.
    EXPECT_EQ(s_noGroup, Settings(L"probe").GetRef());
    EXPECT_FALSE(s_secondInstance.IsValid());
    EXPECT_FALSE(s_wrongGroup.IsValid());
    EXPECT_TRUE(XSI::Primitive(s_output).IsValid());
    EXPECT_EQ(Text(op.GetFullName()), L"parent.cloud.cloud.probe");
    // Statics outlive the fixture, so they are emptied here to hold no references once its host is
    // gone.
    for (XSI::CRef* r : {&s_source, &s_geom, &s_ioByOwnName, &s_noGroup, &s_secondInstance, &s_wrongGroup, &s_output})
        *r = XSI::CRef();
}

// The output starts with its input's normals already made; once the operator moves the
// points, the normals must come from the moved points.
TEST_F(EvaluationTest, TheOutputsNormalsFollowThePointsWrittenToIt) {
    // Reading the normals now, before the operator is added, makes sure they already exist on the
    // input that the output is copied from.
    const CVector3Array before = cloud.GetActivePrimitive().GetGeometry().GetPoints().GetNormalArray();
    // With an x of 0 the mirrored normal would equal the old one, and the test could not notice
    // stale normals.
    ASSERT_GT(before[1].GetX(), 0.0);
    host.RegisterCallback(L"ev_idle_Update", [](XSI::CRef& in_context) -> CStatus {
        XSI::CPointRefArray output =
            XSI::Primitive(XSI::OperatorContext(in_context).GetOutputTarget()).GetGeometry().GetPoints();
        CVector3Array mirrored = output.GetPositionArray();
        for (long i = 0; i < mirrored.GetCount(); ++i) mirrored[i].PutX(-mirrored[i].GetX());
        return output.PutPositionArray(mirrored);
    });
    Add(L"ev_idle", L"mirror");
    const CVector3Array after = cloud.GetActivePrimitive().GetGeometry().GetPoints().GetNormalArray();
    ASSERT_EQ(after.GetCount(), 2);
    // Mirroring the points in x flips only the x of the normal. Normals carried over from the
    // input would still equal the old ones.
    EXPECT_EQ(after[1], CVector3(-before[1].GetX(), before[1].GetY(), before[1].GetZ()));
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(EvaluationTest, AnOperatorsOwnMuteSkipsIt) {
    XSI::CustomOperator a = Add(L"ev_add", L"a", 1.0);
    Add(L"ev_add", L"b", 10.0);
    // "mute" is a parameter of the operator itself, not of the settings property that Add
    // attaches.
    ASSERT_EQ(a.PutParameterValue(L"mute", true), CStatus::OK);
    // With "a" skipped, "b" gets the base points, so 0 + 10 and 1 + 10.
    EXPECT_EQ(Xs(), (Values{10, 11}));
    EXPECT_EQ(Ran(), (Names{L"b"}));
    EXPECT_EQ(a.PutParameterValue(L"mute", false), CStatus::OK);
    EXPECT_FALSE(static_cast<bool>(a.GetParameterValue(L"mute")));
    EXPECT_EQ(Xs(), (Values{11, 12}));
    // The log was not cleared: the first "b" is the muted read, and "a", "b" are the read after
    // unmuting, where "b" has to run again because its input changed.
    EXPECT_EQ(Ran(), (Names{L"b", L"a", L"b"}));
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(EvaluationTest, ReadingAnUnchangedSceneRunsNoUpdate) {
    Add(L"ev_add", L"a");
    Add(L"ev_add", L"b");
    const Values first = Xs();
    const long updates = host.UpdateCount();
    // One run for each of the two operators. The count must not move in the steps below.
    EXPECT_EQ(updates, 2);
    host.Select({cloud.GetRef()});
    XSI::Application().LogMessage(L"nothing that operators read");
    EXPECT_EQ(Xs(), first);
    // Naming the current time explicitly must hit the same stored result as leaving it out.
    EXPECT_EQ(Xs(XSI::siCurrentTime), first);
    EXPECT_EQ(host.UpdateCount(), updates);
}

// Declared ahead because the two types need each other: a row's function takes the fixture, and
// the fixture's base class takes the row type.
class RecomputeTest;

// One change to the scene and the operators that must run again because of it, bottom first.
struct ChangeCase {
    const char* name;
    std::function<void(RecomputeTest&)> change;
    Names reran;
};

// A row prints as its name in test reports.
void PrintTo(const ChangeCase& row, std::ostream* os) { *os << row.name; }

// The using declarations make these protected members public, since the lambdas in the table are
// not members of the fixture and could not reach them otherwise.
class RecomputeTest : public EvaluationTest, public ::testing::WithParamInterface<ChangeCase> {
public:
    using EvaluationTest::cloud;
    using EvaluationTest::host;
    using EvaluationTest::parent;
    using EvaluationTest::Settings;
};

TEST_P(RecomputeTest, AChangeOfWhatAnOperatorReadsRunsItAgain) {
    Add(L"ev_add", L"a");
    Add(L"ev_add", L"b");
    // Fills the stored results. The log is then cleared, so it will hold only the runs that the
    // change causes.
    Xs();
    g_calls.clear();
    GetParam().change(*this);
    Xs();
    EXPECT_EQ(Ran(), GetParam().reran);
}

// A change low in the stack reruns everything above it, while a change to "b" reruns "b" alone on
// the stored result of "a". The parent's move counts because the global transform is wired to a
// port, though AddUpdate never reads it. The "nothing" row shows that a second read alone runs no
// update.
INSTANTIATE_TEST_SUITE_P(
    Changes, RecomputeTest,
    ::testing::Values(
        ChangeCase{"time", [](RecomputeTest& fixture) { fixture.host.SetFrame(3.0); }, {L"a", L"b"}},
        ChangeCase{"frame_rate", [](RecomputeTest& fixture) { fixture.host.SetFrameRate(24.0); }, {L"a", L"b"}},
        ChangeCase{"lower_parameter", [](RecomputeTest& fixture) { fixture.Settings(L"a").PutParameterValue(L"Step", 2.0); },
                   {L"a", L"b"}},
        ChangeCase{"upper_parameter", [](RecomputeTest& fixture) { fixture.Settings(L"b").PutParameterValue(L"Step", 2.0); },
                   {L"b"}},
        ChangeCase{"input_geometry", [](RecomputeTest& fixture) { fixture.host.SetNormals(fixture.cloud, {{0, 0, 1}, {0, 0, 1}}); },
                   {L"a", L"b"}},
        ChangeCase{"parent_transform",
                   [](RecomputeTest& fixture) {
                       XSI::MATH::CTransformation moved;
                       moved.SetTranslationFromValues(0, 1, 0);
                       fixture.host.SetLocalTransform(fixture.parent, moved);
                   },
                   {L"a", L"b"}},
        ChangeCase{"nothing", [](RecomputeTest&) {}, {}}),
    vorrel_test::CaseName());

TEST_F(EvaluationTest, EvaluatedPointsAreWhatTheGeometryAtTheCurrentFrameHolds) {
    Add(L"ev_add", L"a");
    const XSI::Parameter step = Settings(L"a").GetParameter(L"Step");
    // Keys of 0 at frame 0 and 10 at frame 10 make "Step" equal to the frame number, so the second
    // point, with x at 1, is at 5 on frame 4 and at 8 on frame 7.
    ASSERT_TRUE(host.SetKey(step, 0.0, 0.0));
    ASSERT_TRUE(host.SetKey(step, 10.0, 10.0));
    host.SetFrame(4.0);
    const std::shared_ptr<const CVector3Array> at4 = host.EvaluatedPoints(cloud);
    ASSERT_TRUE(at4);
    host.SetFrame(7.0);
    const std::shared_ptr<const CVector3Array> at7 = host.EvaluatedPoints(cloud);
    ASSERT_EQ(at7->GetCount(), 2);
    EXPECT_EQ((*at7)[1], CVector3(8, 2, 3));
    EXPECT_EQ(Xs(), (Values{7, 8}));
    // Read after frame 7 has been evaluated: the shared pointer keeps the old array alive and the
    // new result must not be written into it.
    EXPECT_EQ((*at4)[1], CVector3(5, 2, 3)) << "held points outlive the next evaluation";
    // One run for frame 4 and one for frame 7. Xs read frame 7 a second time without adding a run.
    EXPECT_EQ(Ran(), (Names{L"a", L"a"})) << "the read through GetGeometry was cached";

    const XSI::X3DObject still = host.AddPointCloud(L"still", {{1, 1, 1}});
    ASSERT_TRUE(host.EvaluatedPoints(still));
    EXPECT_EQ((*host.EvaluatedPoints(still))[0], CVector3(1, 1, 1)) << "no operators: the base points";
    EXPECT_FALSE(host.EvaluatedPoints(parent)) << "a null has no geometry";
}

// A frame's result is let go once the next frame is asked for, before the operator runs,
// so that a heavy mesh never holds two results at once.
std::weak_ptr<const CVector3Array> g_last_result;
// Set by the callback on each run, so at the end it tells what the run for the second frame found.
bool g_last_result_held = false;

TEST_F(EvaluationTest, TheLastResultIsLetGoBeforeTheNextIsMade) {
    host.RegisterCallback(L"ev_idle_Update", [](XSI::CRef& in_context) -> CStatus {
        g_last_result_held = !g_last_result.expired();
        // AddUpdate can serve this type as well, since Add wires the same ports whatever the
        // operator's type.
        return AddUpdate(in_context);
    });
    Add(L"ev_idle", L"a");
    host.SetFrame(1.0);
    // Assigned to a weak pointer, so the test itself keeps nothing alive and the host is the owner
    // being watched.
    g_last_result = host.EvaluatedPoints(cloud);
    ASSERT_FALSE(g_last_result.expired()) << "the host keeps its result";
    host.SetFrame(2.0);
    // The default step of 1.0 gives 0 + 1 and 1 + 1, which shows that the second result was really
    // made.
    EXPECT_EQ(Xs(), (Values{1, 2}));
    EXPECT_FALSE(g_last_result_held);
    standin::Host other;
    // A host gives no points for an object that belongs to a different host.
    EXPECT_FALSE(other.EvaluatedPoints(cloud)) << "another host's object";
}

TEST_F(EvaluationTest, AnOperatorThatAlwaysEvaluatesRunsOnEveryRead) {
    XSI::CustomOperator a = Add(L"ev_add", L"a");
    // Undoes the setting made in Add, so both reads run the update although nothing changed in
    // between.
    a.PutAlwaysEvaluate(true);
    Xs();
    Xs();
    EXPECT_EQ(Ran(), (Names{L"a", L"a"}));
}

TEST_F(EvaluationTest, AnAnimatedParameterIsReadAtTheEvaluatedTime) {
    Add(L"ev_add", L"a");
    const XSI::Parameter step = Settings(L"a").GetParameter(L"Step");
    ASSERT_TRUE(host.SetKey(step, 0.0, 0.0));
    ASSERT_TRUE(host.SetKey(step, 10.0, 10.0));
    host.SetFrame(5.0);
    EXPECT_EQ(Xs(), (Values{5, 6}));
    // At frame 10 the step is 10. The read after this one gives 5 and 6 again, so asking for
    // another time does not move the current frame.
    EXPECT_EQ(Xs(10.0), (Values{10, 11})) << "a time given to GetGeometry";
    EXPECT_EQ(g_calls.back().frame, 10.0);
    EXPECT_EQ(Xs(), (Values{5, 6}));
}

TEST_F(EvaluationTest, AFailedUpdateIsRecordedAndItsOutputKeepsItsInput) {
    XSI::CustomOperator a = Add(L"ev_add", L"a", 1.0);
    Add(L"ev_add", L"b", 10.0);
    Settings(L"a").PutParameterValue(L"Fail", true);
    // "a" fails after writing, so "b" starts from the input of "a": 0 + 10 and 1 + 10. A kept
    // write would give 110 and 111.
    EXPECT_EQ(Xs(), (Values{10, 11})) << "a's write of +100 is dropped, b still runs";
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"parent.cloud.cloud.a: ev_add_Update failed with status -1; the output keeps its input");
    // Switching the parameter back is a change of an input, so the failed result is not kept and
    // the next read gives the full sum.
    Settings(L"a").PutParameterValue(L"Fail", false);
    EXPECT_EQ(Xs(), (Values{11, 12}));
}

TEST_F(EvaluationTest, AFailedWriteIsWhatTheUpdateReturns) {
    Add(L"ev_add", L"a", 1.0);
    // Makes PutPositionArray fail inside the update, with "Fail" still off. The points stay at 0
    // and 1, the operator's input.
    host.SetPositionWriteFailure(true);
    EXPECT_EQ(Xs(), (Values{0, 1}));
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find(L"failed with status -1"), std::wstring::npos);
}

TEST_F(EvaluationTest, AnOperatorWithoutAnUpdateCallbackLeavesTheGeometryAndIsRecorded) {
    // Add expects Connect to succeed, so the missing callback comes to light only at the read
    // below.
    Add(L"ev_lost", L"lost");
    EXPECT_EQ(Xs(), (Values{0, 1}));
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"parent.cloud.cloud.lost: no callback ev_lost_Update; the output keeps its input");
}

TEST_F(EvaluationTest, ConnectNeedsAnOutputAndEveryGroupsMinimum) {
    XSI::CustomOperator short_of_ports(XSI::Application().GetFactory().CreateObject(L"ev_add"));
    // This group needs at least two ports and gets one, so Connect fails although there is an
    // output.
    const XSI::PortGroup two(short_of_ports.AddPortGroup(L"Two", 2, 2));
    short_of_ports.AddIOPort(cloud.GetActivePrimitive(), L"Geom", two.GetIndex());
    EXPECT_EQ(short_of_ports.Connect(), CStatus::Fail);

    XSI::CustomOperator no_output(XSI::Application().GetFactory().CreateObject(L"ev_add"));
    // An input alone: no group minimum is missed here, so the lack of an output is what makes
    // Connect fail.
    no_output.AddInputPort(cloud.GetKinematics().GetGlobal(), L"InKs");
    EXPECT_EQ(no_output.Connect(), CStatus::Fail);

    XSI::CustomOperator connected = Add(L"ev_add", L"a");
    EXPECT_TRUE(connected.IsConnected());
    EXPECT_FALSE(connected.AddInputPort(cloud, L"Late").IsValid()) << "no port after connecting";
    EXPECT_EQ(connected.Connect(), CStatus::Fail) << "connected once";
    // One step of 1.0 gives 1 and 2. Had a rejected operator stayed on the stack, its run would
    // have changed the values or logged an error.
    EXPECT_EQ(Xs(), (Values{1, 2})) << "only the connected operator is on the stack";
}

TEST_F(EvaluationTest, TheFactoryRunsTheTypesDefineOnTheNewOperator) {
    static XSI::CRef s_defined;
    static long s_defines = 0;
    // The initialiser above runs once per process, so the count is set back here in case the test
    // is repeated in the same process.
    s_defines = 0;
    // Adds a "Define" callback to a type registered with "Update" only. It has to be in place
    // before the factory creates the operator.
    host.RegisterCallback(L"ev_idle_Define", [](XSI::CRef& in_context) -> CStatus {
        ++s_defines;
        s_defined = XSI::Context(in_context).GetSource();
        return CStatus::OK;
    });
    const XSI::CustomOperator op(XSI::Application().GetFactory().CreateObject(L"ev_idle"));
    ASSERT_TRUE(op.IsValid());
    EXPECT_EQ(s_defines, 1);
    EXPECT_EQ(s_defined, op.GetRef());
    EXPECT_EQ(Text(op.GetType()), L"ev_idle");
    EXPECT_FALSE(op.IsConnected());
    EXPECT_TRUE(op.GetAlwaysEvaluate()) << "until told otherwise";
    // Lets go of the operator before the fixture's host is destroyed.
    s_defined = XSI::CRef();
}

TEST_F(EvaluationTest, TheFactoryMakesOnlyRegisteredOperatorTypes) {
    // The caller gets an invalid object, and the reason is found only in the host's error list.
    EXPECT_FALSE(XSI::Application().GetFactory().CreateObject(L"ev_nobody").IsValid());
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], L"CreateObject: no operator type named \"ev_nobody\" is registered");
}

TEST_F(EvaluationTest, TheEvaluatedGeometryIsReadOnly) {
    Add(L"ev_add", L"a");
    // Two points, the same number as in the cloud, so the refusal cannot be due to a size that
    // does not fit.
    CVector3Array two(2);
    EXPECT_EQ(cloud.GetActivePrimitive().GetGeometry().GetPoints().PutPositionArray(two), CStatus::AccessDenied);
    // The refused write must leave the stored result as it was: 0 + 1 and 1 + 1.
    EXPECT_EQ(Xs(), (Values{1, 2}));
}

}  // namespace
