// `vorrel deform` with settings that depend on the file: Swim under a glTF node's
// transform, the warnings for settings that cannot act on the file at hand, and the one
// for moves larger than the object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::ordered_json;
using vorrel::mesh::Point;

// Not a whole period of the noise (5 units at the frequency of kNoisy) along any axis.
const double kMove[3] = {1.25, -2.5, 3.75};

// The fixture's grid, its first node moved by kMove.
std::string PlacedGltf() {
    // Only the JSON changes: the buffer keeps its coordinates, and the node alone carries the
    // move.
    Json j = Json::parse(fixtures::GltfJson("grid.bin"));
    j["nodes"][0]["translation"] = {kMove[0], kMove[1], kMove[2]};
    return j.dump(2);
}

// The fixture's buffer with the grid's nine positions (its first 108 bytes) moved by kMove.
std::string MovedBuffer() {
    std::string b = fixtures::GltfBuffer();
    // Nine points of three 4-byte floats make the 27 values. k % 3 picks the axis: k = 4 is the y
    // of the second point, at byte 16, and gets -2.5.
    for (std::size_t k = 0; k < 27; ++k) {
        float f;
        // memcpy reads the float out of a char buffer without breaking the alignment and aliasing
        // rules that a pointer cast could.
        std::memcpy(&f, b.data() + 4 * k, 4);  // the test machine is little-endian
        f += static_cast<float>(kMove[k % 3]);
        std::memcpy(&b[4 * k], &f, 4);
    }
    return b;
}

// Gives the first object's points as the file stores them, before any node's transform. A file
// without objects makes at(0) throw.
std::vector<Point> Positions(const std::filesystem::path& path) {
    return vorrel::mesh::ReadMeshFile(path)->Objects().at(0).positions;
}

const std::vector<std::string> kNoisy = {"--set", "Perlin_frequency=200", "--set", "Displacement=0.5"};

// The caller's arguments come after kNoisy because several cases set Displacement again and expect
// their own value to count, not 0.5.
std::vector<std::string> Deform(const std::string& in, const std::string& out, std::vector<std::string> more) {
    std::vector<std::string> args = {"deform", in, "-o", out};
    args.insert(args.end(), kNoisy.begin(), kNoisy.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// With Swim on, the noise is sampled in world space: the mesh under a node moved by
// kMove deforms as the same mesh stored where the node puts it.
TEST(VorrelSwim, SamplesTheNoiseWhereTheNodePutsTheMesh) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "placed.gltf", PlacedGltf());
    // Both glTF files describe the same grid in the world: one through its node's translation, the
    // other through the coordinates in moved.bin.
    WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
    WriteFile(folder.Path() / "moved.gltf", fixtures::GltfJson("moved.bin"));
    WriteFile(folder.Path() / "moved.bin", MovedBuffer());
    // The first run is the one under test. The second shows what the node's transform changes, and
    // the third gives the expected shape from stored coordinates, with Swim off.
    for (const auto& [in, out, swim] : {std::tuple{"placed.gltf", "placed_swim.gltf", "true"},
                                        std::tuple{"placed.gltf", "placed_still.gltf", "false"},
                                        std::tuple{"moved.gltf", "moved_out.gltf", "false"}}) {
        const RunResult r = RunVorrel(Deform(in, out, {"--set", std::string("Swim=") + swim}), folder.Path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<Point> swim = Positions(folder.Path() / "placed_swim.gltf");
    const std::vector<Point> still = Positions(folder.Path() / "placed_still.gltf");
    const std::vector<Point> moved = Positions(folder.Path() / "moved_out.gltf");
    ASSERT_EQ(swim.size(), moved.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < swim.size(); ++i) {
        // The swim output is still in the node's space, so kMove is added before comparing: a
        // stored x of 0.5 must match 1.75 in the moved mesh. The tolerance leaves room for float
        // rounding.
        EXPECT_NEAR(swim[i].x + kMove[0], moved[i].x, 1e-4) << i;
        EXPECT_NEAR(swim[i].y + kMove[1], moved[i].y, 1e-4) << i;
        EXPECT_NEAR(swim[i].z + kMove[2], moved[i].z, 1e-4) << i;
        // An exact comparison, which works because kMove is no whole period: after a move of 5
        // units along each axis the noise would repeat and the two runs would agree.
        differ += swim[i] != still[i];
    }
    EXPECT_EQ(differ, swim.size());  // every point: the transform is what Swim acts on
}

// One stored mesh cannot hold two deformations. With Swim on, each node would sample the noise at
// a different place, so the run has to stop; with Swim off the transforms play no part and the
// same file goes through.
TEST(VorrelSwim, AMeshThatNodesPlaceDifferentlyIsRefusedWithSwimOn) {
    ScratchFolder folder;
    Json j = Json::parse(PlacedGltf());
    // The copy shows mesh 0 with no translation, while node 0 is moved by kMove, and that
    // difference is what triggers the refusal.
    j["nodes"].push_back({{"name", "copy"}, {"mesh", 0}});
    // The index 2 is the pushed node's place after the fixture's two nodes, and the expected
    // message names it too.
    j["scenes"][0]["nodes"].push_back(2);
    WriteFile(folder.Path() / "two.gltf", j.dump());
    WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
    const RunResult refused = RunVorrel(Deform("two.gltf", "out.gltf", {"--set", "Swim=true"}), folder.Path());
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.ErrorLines().size(), 1u) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("two.gltf: grid is shown by 'grid' (node 0) and 'copy' (node 2) with different transforms"));
    // Must come before the next run, which writes to the same name.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.gltf"));
    const RunResult still = RunVorrel(Deform("two.gltf", "out.gltf", {}), folder.Path());
    EXPECT_EQ(still.status, 0) << still.err;
}

// The name becomes part of the gtest name, so it must be unique and free of spaces and
// punctuation. The warning is only a piece of the expected line, and file must be one of the
// inputs the test writes.
struct WarningCase {
    const char* name;
    const char* file;
    std::vector<std::string> args;
    const char* warning;  // nullptr: none
};

class SettingsWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SettingsWarning, OneLineForASettingThatCannotAct) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithNormals());
    WriteFile(folder.Path() / "placed.gltf", PlacedGltf());
    WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
    // The output takes the input's extension, giving out_#.obj or out_#.gltf. The # is where the
    // frame number goes in cases that run over several frames.
    const std::string out = std::string("out_#") + std::filesystem::path(GetParam().file).extension().string();
    const RunResult r = RunVorrel(Deform(GetParam().file, out, GetParam().args), folder.Path());
    // A setting that cannot act is only warned about: the run must still succeed.
    ASSERT_EQ(r.status, 0) << r.err;
    // Other warnings may speak of the same value (a Perlin_type that is none of its choices).
    std::vector<std::string> warnings, these;
    for (const std::string& line : r.ErrorLines()) {
        if (line.find("warning") != std::string::npos) warnings.push_back(line);
        // The pointer is tested first because find must not be given nullptr.
        if (GetParam().warning && line.find(GetParam().warning) != std::string::npos) these.push_back(line);
    }
    // A case without a warning is the stricter one: it allows no warning of any kind, not just
    // none of the expected sort.
    if (!GetParam().warning) {
        EXPECT_TRUE(warnings.empty()) << r.err;
        return;
    }
    // Exactly one, also for runs over several frames: the warning is given once for the run, not
    // once a frame. ASSERT protects the access to these[0].
    ASSERT_EQ(these.size(), 1u) << r.err;
    EXPECT_THAT(these[0], ::testing::StartsWith("vorrel: warning: "));
}

// Many cases sit on either side of a limit. Clamp bounds of 0.8 and 0.2 warn but two of 0.5 do
// not; a noise range of 0.3 to 0.3 warns but one from 0.7 down to 0.2 does not. Displacement keyed
// from 0 to 1 stays quiet, since it is not 0 throughout. Two lattice cases share all settings and
// the time 0 at frames 1 and 9; only the key of 256 at frame 5 brings the warning, so looking at
// the ends of the run is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWarning,
    ::testing::ValuesIn(std::vector<WarningCase>{
        {"Defaults", "grid.obj", {}, nullptr},
        {"SwimWithoutTransform", "grid.obj", {"--set", "Swim=true"},
         "Swim is on, but grid.obj gives its geometry no transform"},
        {"SwimUnderANode", "placed.gltf", {"--set", "Swim=true"}, nullptr},
        {"SurfaceDecay", "grid.obj", {"--set", "Surface_decay=1"}, "Surface_decay=1 fades NURBS surfaces only"},
        {"SurfaceDecayByKey", "grid.obj", {"--key", "Surface_decay=1:2"}, "Surface_decay=2 fades NURBS surfaces only"},
        {"PerlinType", "placed.gltf", {"--set", "Perlin_type=4"}, "Perlin_type=4 is no noise type"},
        {"PerlinActiveOff", "grid.obj", {"--set", "Perlin_active=false"}, "Perlin_active is off, but the deformer"},
        {"ClampMinAboveMax", "grid.obj", {"--set", "Perlin_clamp_min=0.8", "--set", "Perlin_clamp_max=0.2"},
         "Perlin_clamp_min (0.8) is above Perlin_clamp_max (0.2)"},
        {"ClampMinEqualToMax", "grid.obj", {"--set", "Perlin_clamp_min=0.5", "--set", "Perlin_clamp_max=0.5"}, nullptr},
        {"RangeOfOneValue", "grid.obj", {"--set", "Perlin_noise_min=0.3", "--set", "Perlin_noise_max=0.3"},
         "Perlin_noise_min equals Perlin_noise_max (0.3)"},
        {"InvertedRange", "grid.obj", {"--set", "Perlin_noise_min=0.7", "--set", "Perlin_noise_max=0.2"}, nullptr},
        {"NoDisplacement", "grid.obj", {"--set", "Displacement=0"}, "Displacement is 0: no point moves"},
        {"DisplacementKeyedFromZero", "grid.obj", {"--frames", "1-3", "--key", "Displacement=1:0", "--key", "Displacement=3:1"},
         nullptr},
        {"BeyondTheLattice", "grid.obj",
         {"--set", "Perlin_frequency=512", "--set", "Perlin_frequency_mul=512", "--set", "Perlin_complexity=9"},
         "from octave 4 of 9 the noise coordinates reach"},
        {"BeyondTheLatticeByTimeAtAKey", "grid.obj",
         {"--frames", "1-9", "--set", "Perlin_frequency=512", "--set", "Perlin_frequency_mul=512", "--set",
          "Perlin_complexity=3", "--key", "Perlin_time=1:0", "--key", "Perlin_time=5:256", "--key", "Perlin_time=9:0"},
         "from octave 3 of 3 the noise coordinates reach"},
        {"WithinTheLatticeAtTheEndsOfTheRun", "grid.obj",
         {"--frames", "1-9", "--set", "Perlin_frequency=512", "--set", "Perlin_frequency_mul=512", "--set",
          "Perlin_complexity=3", "--key", "Perlin_time=1:0", "--key", "Perlin_time=9:0"},
         nullptr},
        {"FineOctavesWithinTheLattice", "grid.obj",
         {"--set", "Perlin_frequency=16", "--set", "Perlin_frequency_mul=8", "--set", "Perlin_complexity=5"}, nullptr},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// The whole line, since its numbers are what a user acts on: the largest move the
// settings allow (the clamp's reach, or the noise's own bound under a wider clamp) against
// the grid's diagonal (1.225), a Displacement that fits with the sign of the one given,
// and the centred preset unless the noise already moves points both ways.
struct ScaleCase {
    const char* name;
    // Added after kNoisy, so a case inherits its frequency of 200 and replaces its Displacement.
    std::vector<std::string> args;
    const char* line;  // nullptr: no such warning
};

class ScaleWarning : public ::testing::TestWithParam<ScaleCase> {};

// The suggested Displacement is a tenth of the diagonal divided by the reach for a Displacement of
// 1, rounded to one digit. For the centred preset that reach is 0.5: 3 x 0.5 gives the 1.5 of the
// message, and 0.1225 / 0.5 = 0.245 gives 0.2.
TEST_P(ScaleWarning, SaysHowFarAPointCanMoveAndWhatFits) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithNormals());
    const RunResult r = RunVorrel(Deform("grid.obj", "out_#.obj", GetParam().args), folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> these;
    // Picks out the scale warning by its fixed words, since a case may bring others: crossed clamp
    // bounds have a warning of their own.
    for (const std::string& line : r.ErrorLines())
        if (line.find("the settings can move a point") != std::string::npos) these.push_back(line);
    // Unlike SettingsWarning, a null line here rules out only the scale warning. Otherwise the
    // whole list is compared, so a second line, such as one for each frame, fails as surely as a
    // wrong number.
    if (!GetParam().line)
        EXPECT_TRUE(these.empty()) << r.err;
    else
        EXPECT_EQ(these, std::vector<std::string>{std::string("vorrel: warning: mesh: ") + GetParam().line});
}

// The limit is 1.225. The narrow range reaches 0.3 for a Displacement of 1, so 5 gives 1.5 and
// warns while 4 gives 1.2 and does not; as it also reaches -0.1, the centred preset is not
// offered. Crossed clamp bounds count by the larger, 0.8 x 1.6 = 1.28, and 0.1225 / 0.8 = 0.153 is
// shown as 0.2. Without a noise type, 0.5 x 2 = 1 stays within. The keyed case peaks at 3 in frame
// 5, between two ends of 0.1, so keys inside the run count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleWarning,
    ::testing::ValuesIn(std::vector<ScaleCase>{
        {"PastTheDiagonal", {"--set", "Displacement=2"},
         "the settings can move a point by up to 2, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about 0.1 moves points by about a tenth of that at most, and --preset centred (noise from "
         "-0.5 to 0.5) moves them both ways"},
        {"NegativePastTheDiagonal", {"--set", "Displacement=-2"},
         "the settings can move a point by up to 2, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about -0.1 moves points by about a tenth of that at most, and --preset centred (noise from "
         "-0.5 to 0.5) moves them both ways"},
        {"WithinTheDiagonal", {"--set", "Displacement=1.2"}, nullptr},
        {"CentredNoise", {"--preset", "centred", "--set", "Displacement=3"},
         "the settings can move a point by up to 1.5, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about 0.2 moves points by about a tenth of that at most"},
        // One octave of a range of 0.2 about 0.1 reaches 0.1 - 0.2 and 0.1 + 0.2 at most.
        {"NarrowRangeUnderAWideClamp",
         {"--set", "Perlin_noise_max=0.2", "--set", "Perlin_clamp_min=-1", "--set", "Perlin_complexity=1", "--set",
          "Displacement=5"},
         "the settings can move a point by up to 1.5, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about 0.4 moves points by about a tenth of that at most"},
        {"NarrowRangeWithinTheDiagonal",
         {"--set", "Perlin_noise_max=0.2", "--set", "Perlin_clamp_min=-1", "--set", "Perlin_complexity=1", "--set",
          "Displacement=4"},
         nullptr},
        {"CrossedClampGivesEitherBound",
         {"--set", "Perlin_clamp_min=0.8", "--set", "Perlin_clamp_max=0.2", "--set", "Displacement=1.6"},
         "the settings can move a point by up to 1.28, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about 0.2 moves points by about a tenth of that at most, and --preset centred (noise from "
         "-0.5 to 0.5) moves them both ways"},
        // No noise type: every point gets the middle of the range, 0.5.
        {"NoNoiseTypeWithinTheDiagonal", {"--set", "Perlin_type=4", "--set", "Displacement=2"}, nullptr},
        {"KeyedPastTheDiagonalBetweenTheEnds",
         {"--frames", "1-9", "--key", "Displacement=1:0.1", "--key", "Displacement=5:3", "--key", "Displacement=9:0.1"},
         "the settings can move a point by up to 3, more than the diagonal of its bounding box (1.225); a "
         "Displacement of about 0.1 moves points by about a tenth of that at most, and --preset centred (noise from "
         "-0.5 to 0.5) moves them both ways"},
        {"KeyedWithinTheDiagonalOverTheRun", {"--frames", "1-9", "--key", "Displacement=1:0.1", "--key", "Displacement=9:1.2"},
         nullptr},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
