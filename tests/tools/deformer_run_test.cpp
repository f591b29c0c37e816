// The driver's deformer run and the run kept between calls, with the built plug-in: a run
// kept across frames and settings gives what a new run gives, settings reach the objects
// they are put on, a failed update is named with its frame, and a kept run is handed out
// only for the recipe it was built from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "deformer_run.h"
#include "float_bits.h"
#include "host_log.h"
#include "kept_run.h"
#include "loaded_plugin.h"
#include "tool_error.h"

namespace vorrel_test {
namespace {

using vorrel::DeformerRun;
using vorrel::HostLog;
using vorrel::HostOptions;
using vorrel::KeptRun;
using vorrel::ParameterKey;
using vorrel::ParameterPlan;
using vorrel::ParameterSetting;
using vorrel::RunRecipe;

// Runs and recipes here are all built from these same options, so a recipe in a test differs from
// another only in what the test changes on purpose.
HostOptions Options() { return HostOptions{PluginPath(), 24.0}; }

// Clouds of the sample points, each shifted along x so that no two deform alike.
vorrel::SceneBuilder Clouds(int count) {
    // The count is captured by value, so the builder still works when it is called after Clouds
    // has returned.
    return [count](standin::Host& host) {
        std::vector<XSI::X3DObject> objects;
        for (int c = 0; c < count; ++c) {
            Points points = SamplePoints();
            // The sample points are fetched anew for each cloud, so the shifts do not add up:
            // cloud 0 stays in place, cloud 1 moves by 3 and cloud 2 by 6.
            for (CVector3& p : points) p.PutX(p.GetX() + 3.0 * c);
            objects.push_back(host.AddGeometry(L"cloud" + std::to_wstring(c),
                                               standin::Geometry::PointCloud(points, SampleNormals())));
        }
        return objects;
    };
}

// Time runs from 0 at frame 1 to 5 at frame 24, so that every frame deforms its own way.
ParameterPlan Animated() {
    ParameterPlan plan;
    plan.settings.push_back(ParameterSetting{"Displacement", "0.5"});
    plan.keys.push_back(ParameterKey{"Perlin_time", 1, "0"});
    plan.keys.push_back(ParameterKey{"Perlin_time", 24, "5"});
    return plan;
}

// The coordinates go into one flat list, x, y, z per point, so an object of n points gives 3n
// integers. Comparing these makes two runs equal only if they agree to the last bit, with no
// tolerance to hide a small drift.
std::vector<std::uint64_t> Bits(DeformerRun& run, std::size_t object) {
    const auto points = run.Evaluated(object);
    EXPECT_TRUE(points);
    std::vector<std::uint64_t> bits;
    // EXPECT_TRUE only records the failure and goes on, and ASSERT cannot be used in a function
    // that returns a value, so a null result has to leave here before it is dereferenced.
    if (!points) return bits;
    for (long i = 0; i < points->GetCount(); ++i)
        for (double c : {(*points)[i].GetX(), (*points)[i].GetY(), (*points)[i].GetZ()}) bits.push_back(BitsOf(c));
    return bits;
}

// Each object's points at the frame, from a run made for that frame alone.
std::vector<std::uint64_t> FreshBits(double frame) {
    HostLog log(true, false);
    DeformerRun fresh(Options(), log, Clouds(1));
    fresh.Set(Animated());
    fresh.GoTo(frame);
    std::vector<std::uint64_t> bits = Bits(fresh, 0);
    // This comes after the points are read, so that an error met while reading them is thrown here
    // instead of passing as a good reference.
    fresh.CheckFrame();
    return bits;
}

// One run is moved through all the frames, while FreshBits builds a new one for each. Anything
// left over from an earlier frame would show as a difference in bits.
TEST(DeformerRunTest, AKeptRunGoesToAnyFrameAsANewRunWould) {
    HostLog log(true, false);
    DeformerRun run(Options(), log, Clouds(1));
    run.Set(Animated());
    ASSERT_EQ(run.Objects(), 1u);
    // Forward, back, the same frame again, the ends of the keys.
    for (double frame : {17.0, 3.0, 17.0, 24.0, 1.0, 12.5}) {
        SCOPED_TRACE(frame);
        run.GoTo(frame);
        const std::vector<std::uint64_t> kept = Bits(run, 0);
        run.CheckFrame();
        EXPECT_EQ(kept, FreshBits(frame));
    }
    // Guards the comparisons above: if the keys had no effect, each frame would give the same
    // points and the loop would pass without testing anything.
    EXPECT_NE(FreshBits(3.0), FreshBits(17.0));
}

// The run at displacement 0 is the baseline. Objects are compared index by index, since each cloud
// lies at its own x and so even undisplaced clouds differ from one another.
TEST(DeformerRunTest, SettingsGoOnTheObjectsTheyArePutOn) {
    HostLog log(true, false);
    DeformerRun rest(Options(), log, Clouds(3));
    ParameterPlan still;
    still.settings.push_back(ParameterSetting{"Displacement", "0"});
    rest.Set(still);
    DeformerRun run(Options(), log, Clouds(3));
    ParameterPlan strong;
    strong.settings.push_back(ParameterSetting{"Displacement", "2"});
    run.Set(strong);
    // Comes after the setting for all objects and must replace it on object 1 alone; the checks on
    // objects 0 and 2 show that it did not spread.
    run.Set(1, still);
    ASSERT_EQ(run.Objects(), 3u);
    EXPECT_NE(Bits(run, 0), Bits(rest, 0));
    EXPECT_EQ(Bits(run, 1), Bits(rest, 1));
    EXPECT_NE(Bits(run, 2), Bits(rest, 2));
    EXPECT_EQ(static_cast<double>(run.Settings(2).GetParameterValue(XSI::CString(L"Displacement"))), 2.0);
    EXPECT_EQ(static_cast<double>(run.Settings(1).GetParameterValue(XSI::CString(L"Displacement"))), 0.0);
}

// Three objects receive the plan, yet a value outside its range must give one warning, not three.
// An unknown parameter name is an error both when a plan is only checked and when it is set.
TEST(DeformerRunTest, APlanIsCheckedOnceForEveryObject) {
    std::vector<std::string> warnings;
    HostLog log(&warnings);
    DeformerRun run(Options(), log, Clouds(3));
    ParameterPlan clamped;
    clamped.settings.push_back(ParameterSetting{"Perlin_frequency", "1000"});
    run.Set(clamped);
    // An ASSERT, because the next line reads the first element, which an empty list does not have.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Perlin_frequency=1000 is outside its range"), std::string::npos) << warnings[0];
    ParameterPlan unknown;
    unknown.settings.push_back(ParameterSetting{"Perlin_speed", "1"});
    EXPECT_THROW(run.Check(unknown), vorrel::ToolError);
    EXPECT_THROW(run.Set(unknown), vorrel::ToolError);
}

TEST(DeformerRunTest, AFailedUpdateIsNamedWithItsFrameOnce) {
    HostLog log(true, false);
    DeformerRun run(Options(), log, Clouds(1));
    run.Set(Animated());
    run.Host().SetPositionWriteFailure(true);
    run.GoTo(5);
    // The points are read only to make the update happen. Its failure is not looked at here but is
    // expected from CheckFrame below.
    run.Evaluated(0);
    try {
        run.CheckFrame();
        // ADD_FAILURE instead of FAIL, which would return from the test and skip the recovery
        // checks below.
        ADD_FAILURE() << "no error for an update that could not write its points";
    } catch (const vorrel::ToolError& e) {
        // A search backwards from position 0 can match only at the very start, so this tests for a
        // prefix: the message has to begin with the frame, written as 5 and not as 5.0.
        EXPECT_EQ(std::string(e.what()).rfind("frame 5: ", 0), 0u) << e.what();
    }
    // The error is told once; a frame read without one is good again.
    EXPECT_NO_THROW(run.CheckFrame());
    run.Host().SetPositionWriteFailure(false);
    // The same run goes on to the next frame once writing works again, and must match a new run
    // there, so the failure has left nothing behind in it.
    run.GoTo(6);
    const std::vector<std::uint64_t> good = Bits(run, 0);
    EXPECT_NO_THROW(run.CheckFrame());
    EXPECT_EQ(good, FreshBits(6));
}

// With no scene builder there are no objects, but the settings, read without an object index,
// still follow the keys: 5 at frame 24, then back to 0 at frame 1.
TEST(DeformerRunTest, WithoutAScenePageAndSettingsStandAlone) {
    HostLog log(true, false);
    DeformerRun run(Options(), log);
    EXPECT_EQ(run.Objects(), 0u);
    run.Set(Animated());
    run.GoTo(24);
    EXPECT_EQ(static_cast<double>(run.Settings().GetParameterValue(XSI::CString(L"Perlin_time"))), 5.0);
    run.GoTo(1);
    EXPECT_EQ(static_cast<double>(run.Settings().GetParameterValue(XSI::CString(L"Perlin_time"))), 0.0);
    EXPECT_FALSE(run.Host().PrintPage(run.Settings()).empty());
}

// Built anew on each call, so a Take that succeeds with it has matched the contents and not the
// identity of a recipe. Element 1 of the scene is the positive zero that one of the cases below
// turns negative.
RunRecipe Recipe() { return RunRecipe{Options(), Animated(), {1.0, 0.0, -2.5}}; }

struct RecipeCase {
    std::string name;
    RunRecipe recipe;
};

// The change is a plain function pointer, so the lambdas passed in cannot capture anything. Each
// one works on its own copy of the recipe, and the cases stay independent.
RecipeCase Changed(std::string name, void (*change)(RunRecipe&)) {
    RunRecipe recipe = Recipe();
    change(recipe);
    return RecipeCase{std::move(name), std::move(recipe)};
}

class KeptRunRecipeTest : public ::testing::TestWithParam<RecipeCase> {};

// The second Take shows that a mismatch does not discard the run. The run itself has no plan or
// scene, as only the recipe handed over with it decides the match.
TEST_P(KeptRunRecipeTest, AnotherRecipeFindsNoRunAndLeavesTheKeptOne) {
    KeptRun kept;
    HostLog log(true, false);
    kept.Give(Recipe(), std::make_unique<DeformerRun>(Options(), log));
    EXPECT_EQ(kept.Take(GetParam().recipe, log), nullptr);
    EXPECT_NE(kept.Take(Recipe(), log), nullptr);
}

// Two cases differ in writing but not in number: "0.50" against "0.5", and -0.0 against 0.0, which
// == calls equal. Both must count as another recipe, so settings are matched as text and the scene
// more strictly than by ==.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptRunRecipeTest,
    ::testing::Values(Changed("plugin", [](RunRecipe& r) { r.host.plugin += ".other"; }),
                      Changed("fps", [](RunRecipe& r) { r.host.fps = 25.0; }),
                      Changed("no_fps", [](RunRecipe& r) { r.host.fps.reset(); }),
                      Changed("setting_value", [](RunRecipe& r) { r.plan.settings[0].value = "0.50"; }),
                      Changed("key_frame", [](RunRecipe& r) { r.plan.keys[1].frame = 25; }),
                      Changed("setting_dropped", [](RunRecipe& r) { r.plan.settings.clear(); }),
                      Changed("negative_zero", [](RunRecipe& r) { r.scene[1] = -0.0; }),
                      Changed("longer_scene", [](RunRecipe& r) { r.scene.push_back(0.0); }),
                      Changed("no_scene", [](RunRecipe& r) { r.scene.clear(); })),
    CaseName());

TEST(KeptRunTest, TheRunGoesToOneCallAtATime) {
    KeptRun kept;
    HostLog log(true, false);
    EXPECT_EQ(kept.Take(Recipe(), log), nullptr);
    auto made = std::make_unique<DeformerRun>(Options(), log);
    // Noted before the move below, which leaves the pointer null.
    DeformerRun* const address = made.get();
    kept.Give(Recipe(), std::move(made));
    std::unique_ptr<DeformerRun> taken = kept.Take(Recipe(), log);
    EXPECT_EQ(taken.get(), address);
    // Taken out, it is no one else's until given back.
    EXPECT_EQ(kept.Take(Recipe(), log), nullptr);
    kept.Give(Recipe(), std::move(taken));
    EXPECT_EQ(kept.Take(Recipe(), log).get(), address);
}

// The run is made with one log and taken with another. Its warnings must go to the second, since
// the caller that made it may be long finished.
TEST(KeptRunTest, ATakenRunWarnsToItsNewCaller) {
    KeptRun kept;
    std::vector<std::string> first_warnings, second_warnings;
    HostLog first(&first_warnings);
    kept.Give(Recipe(), std::make_unique<DeformerRun>(Options(), first));
    HostLog second(&second_warnings);
    std::unique_ptr<DeformerRun> run = kept.Take(Recipe(), second);
    ASSERT_NE(run, nullptr);
    ParameterPlan clamped;
    clamped.settings.push_back(ParameterSetting{"Perlin_frequency", "1000"});
    // Set checks the plan again, so the pair could warn twice about the same clamped value; the
    // count below requires a single warning.
    run->Check(clamped, &second);
    run->Set(clamped);
    EXPECT_TRUE(first_warnings.empty());
    // Checked and then set, the clamped value warns once to the log, as a command line shows it.
    ASSERT_EQ(second_warnings.size(), 1u);
    EXPECT_NE(second_warnings[0].find("Perlin_frequency"), std::string::npos) << second_warnings[0];
}

}  // namespace
}  // namespace vorrel_test
