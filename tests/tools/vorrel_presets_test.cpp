// The presets shipped with vorrel, named without a path: read from where the build and the
// install put them, the same run as their settings given one by one; a name that is a file
// is read as that file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

class ShippedPreset : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals()); }

    // The output of deform with args, after a clean run.
    std::string Deformed(const std::string& out, std::vector<std::string> args) {
        args.insert(args.begin(), {"deform", "grid.obj", "-o", out, "--frames", "1-3", "--key", "Perlin_time=1:0",
                                   "--key", "Perlin_time=3:2"});
        const RunResult r = RunVorrel(args, folder.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(folder.Path() / (out.substr(0, out.find('#')) + "3.obj"));
    }

    ScratchFolder folder;
};

TEST_F(ShippedPreset, CentredByNameIsTheRunOfItsSettingsGivenOneByOne) {
    const std::string named = Deformed("named_#.obj", {"--preset", "centred", "--set", "Displacement=0.3"});
    const std::string by_hand =
        Deformed("by_hand_#.obj", {"--set", "Perlin_noise_min=-0.5", "--set", "Perlin_noise_max=0.5", "--set",
                                   "Perlin_clamp_min=-0.5", "--set", "Perlin_clamp_max=0.5", "--set", "Displacement=0.3"});
    EXPECT_EQ(named, by_hand);
    EXPECT_NE(named, Deformed("plain_#.obj", {"--set", "Displacement=0.3"}));
}

// A preset of one's own keeps its name: a file in the folder is read before a shipped one.
TEST_F(ShippedPreset, AFileOfTheNameIsReadInstead) {
    WriteFile(folder.Path() / "centred", R"({"set": {"Displacement": 0}})");
    const std::string still = Deformed("still_#.obj", {"--set", "Displacement=0"});
    EXPECT_EQ(Deformed("file_#.obj", {"--preset", "centred"}), still);
    EXPECT_EQ(Deformed("path_#.obj", {"--preset", "./centred"}), still);
}

}  // namespace
