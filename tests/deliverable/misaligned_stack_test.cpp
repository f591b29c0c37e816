// The shipped i386 plug-in called by a host that keeps its stack 4-byte aligned only: the
// stand-in loads it through stack_shifting_plugin, which moves the stack by 4, 8, 12 and
// 16 bytes before every call, and the reference scene must still deform to the committed
// bits, and both pages must still be built. Code that trusts the caller's 16-byte
// alignment stores SSE values to misaligned stack slots and faults.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "loaded_plugin.h"
#include "position_records.h"
#include "reference_scene.h"

namespace vorrel_test {
namespace {

// Sets the shift of the stack for the next calls; the calls made since the last setting.
// The shifting plug-in stays loaded, so that the stand-in loads the same copy, set as here.
unsigned ShiftStackBy(unsigned bytes) {
    void* const handle = dlopen(VORREL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (!handle) return 0;
    const auto shift = reinterpret_cast<unsigned (*)(unsigned)>(dlsym(handle, "vorrel_shift_stack_by"));
    EXPECT_NE(shift, nullptr) << VORREL_PLUGIN_PATH << " has no vorrel_shift_stack_by";
    const unsigned calls = shift ? shift(bytes) : 0;
    dlclose(handle);
    return calls;
}

class MisalignedStack : public LoadedPlugin, public ::testing::WithParamInterface<unsigned> {
protected:
    // The shift applies from the plug-in's first call on: the load and its constructors.
    void SetUp() override {
        ShiftStackBy(GetParam());
        LoadedPlugin::SetUp();
    }
    void TearDown() override { EXPECT_GT(ShiftStackBy(GetParam()), 0u) << "no call went through the shift"; }
};

TEST_P(MisalignedStack, DeformsTheReferenceSceneToTheGoldenPositions) {
    const std::vector<SceneObject> objects = AddReferenceObjects(host);
    std::vector<XSI::CRef> all;
    for (const SceneObject& o : objects) all.push_back(o.object);
    ASSERT_EQ(Apply(all).GetCount(), static_cast<long>(objects.size()));
    for (const SceneObject& o : objects) {
        XSI::Property settings = Settings(o.object);
        PutReferenceSettings(host, settings, o.name);
    }
    const PositionRecords deformed = DeformedPositions(host, objects);
    EXPECT_TRUE(host.Errors().empty());

    PositionRecords golden;
    std::string error;
    ASSERT_TRUE(ReadRecords(VORREL_GOLDEN_FILE, &golden, &error)) << error;
    ASSERT_FALSE(golden.empty()) << VORREL_GOLDEN_FILE;
    EXPECT_EQ(FirstDifference(deformed, golden), "");
}

TEST_P(MisalignedStack, BuildsTheSettingsAndOperatorPages) {
    const std::vector<SceneObject> objects = AddReferenceObjects(host);
    const XSI::CRefArray operators = Apply({objects.front().object});
    ASSERT_EQ(operators.GetCount(), 1);
    ExpectSamePage(host.BuildPage(Settings(objects.front().object)), ExpectedSettingsPage());
    const standin::Page page = host.BuildPage(operators[0]);
    ASSERT_EQ(page.items.size(), 4u);
    EXPECT_EQ(page.items[1].name, L"mute");
    EXPECT_EQ(page.items[2].name, L"alwaysevaluate");
}

INSTANTIATE_TEST_SUITE_P(Bytes, MisalignedStack, ::testing::Values(4u, 8u, 12u, 16u));

}  // namespace
}  // namespace vorrel_test
