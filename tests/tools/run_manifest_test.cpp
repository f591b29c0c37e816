// A manifest read back is the manifest written; paths kept relative to its folder; the
// first point where two frames part, a float32 file's rounding taken as no difference.
#include <gtest/gtest.h>

#include <cmath>

#include "case_name.h"
#include "first_point_difference.h"
#include "run_manifest.h"
#include "tool_error.h"

namespace {

using vorrel::mesh::Point;

// Fills the manifest with values that mostly differ from one another, so that two fields swapped
// in writing or reading show up. The broken-manifest cases search for pieces of this sample's
// JSON, so a value changed here may need the same change there.
vorrel::RunManifest Sample() {
    vorrel::RunManifest m;
    m.vorrel = {"1.6", "ab12", "gcc 12", "x86_64-linux"};
    m.plugin = {"tq_xsiVorrel", "1.6", "/opt/p.so", "cd34"};
    m.input = {"../in.obj", "ef56"};
    m.output = "f_##.obj";
    m.preview = "p.png";
    m.normals = "keep";
    m.allow_outside_paths = true;
    m.presets = {{"wobble.json", "0a0b"}};
    m.given.settings = {{"Displacement", "0.8"}};
    m.given.keys = {{"Perlin_time", 48.5, "4"}};
    m.resolved.settings = {{"Perlin_complexity", "5"}, {"Displacement", "0.8"}};
    m.resolved.keys = {{"Perlin_time", 1, "0"}, {"Perlin_time", 48.5, "4"}};
    m.parameters = {{"Displacement", "0.8"}, {"Mute", "false"}};
    m.fps_given = 24.0;
    m.fps = 24.0;
    m.frame_set = {1, 2, 3};
    m.shard = vorrel::Shard{2, 3};
    m.noise_path = "sse2";
    m.frames = {{2, 9, "9999", {{"f_02.obj", "7777"}, {"p.png", "8888"}}}};
    m.cache = {{"c.gltf", "1111"}, {"c.bin", "2222"}};
    return m;
}

TEST(RunManifest, ReadsBackWhatItWrote) {
    const vorrel::RunManifest m = Sample();
    const vorrel::RunManifest back = vorrel::ParseManifest(vorrel::ManifestJson(m), "run.json");
    // Comparing the two texts covers whatever the writer puts out, but a field it left out would
    // be missing from both. The checks below therefore look at some fields directly.
    EXPECT_EQ(vorrel::ManifestJson(back), vorrel::ManifestJson(m));
    EXPECT_EQ(back.resolved, m.resolved);
    EXPECT_EQ(back.given, m.given);
    ASSERT_TRUE(back.shard.has_value());
    EXPECT_EQ(back.shard->index, 2);
    EXPECT_EQ(back.frames.at(0).files.at(1).sha256, "8888");
    EXPECT_EQ(back.fps_given, 24.0);
    ASSERT_EQ(back.cache.size(), 2u);
    EXPECT_EQ(back.cache[1].file, "c.bin");
}

TEST(RunManifest, WithoutAFrameRateOrShardGivenReadsBackNone) {
    vorrel::RunManifest m = Sample();
    // Only the rate as given is cleared; the resolved fps stays at 24, so the reader must not fill
    // the one from the other.
    m.fps_given.reset();
    m.shard.reset();
    const vorrel::RunManifest back = vorrel::ParseManifest(vorrel::ManifestJson(m), "run.json");
    EXPECT_FALSE(back.fps_given.has_value());
    EXPECT_FALSE(back.shard.has_value());
}

struct BrokenCase {
    const char* name;
    const char* from, *to;  // text of the sample's manifest replaced
    const char* message;
};

class BrokenManifest : public ::testing::TestWithParam<BrokenCase> {};

// Breaks one place in a valid manifest, so the message can come from that place alone.
TEST_P(BrokenManifest, IsRefusedSayingWhat) {
    std::string text = vorrel::ManifestJson(Sample());
    const std::size_t at = text.find(GetParam().from);
    // If the writer's spelling changes and the text is no longer found, the test stops here and
    // does not go on to parse an unbroken manifest.
    ASSERT_NE(at, std::string::npos);
    // Only the first match is replaced, so the searched text must occur first in the part that the
    // message names.
    text.replace(at, std::string(GetParam().from).size(), GetParam().to);
    try {
        vorrel::ParseManifest(text, "run.json");
        // Reached only when parsing returned without throwing.
        ADD_FAILURE() << "accepted";
    } catch (const vorrel::ToolError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("run.json: not a vorrel manifest: ") + GetParam().message);
    }
}

// A key's frame is written as a decimal, so "frame": 2 meets the frame list and "frame": 1.0 the
// resolved keys. The cache case moves the real list under a second name, which keeps the brackets
// paired: the text is still JSON, and the refusal is about the type of the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenManifest,
    ::testing::ValuesIn(std::vector<BrokenCase>{
        {"FrameAsText", "\"frame\": 2", "\"frame\": \"2\"", "frames.frame is not a whole number"},
        {"NoPositions", "\"positions_sha256\"", "\"positions\"", "frames has no \"positions_sha256\""},
        {"KeyFrameAsText", "\"frame\": 1.0", "\"frame\": \"1\"", "settings.resolved.frame is not a number"},
        {"OddNormals", "\"normals\": \"keep\"", "\"normals\": \"flip\"", "output.normals is neither surface nor keep"},
        {"BadShard", "\"2/3\"", "\"4/3\"", "frame_set.shard: K/N needs 1 <= K <= N, got 4/3"},
        {"CacheNotAList", "\"cache\": [", "\"cache\": 1, \"x\": [", "the manifest.cache is not a list"},
    }),
    vorrel_test::CaseName());

TEST(RunManifest, PathsAreKeptRelativeToTheManifestsFolder) {
    // The input lies beside the output folder and so needs one step up. In the last case the
    // trailing slash, the "." and the "x/.." fall away, leaving f.obj.
    EXPECT_EQ(vorrel::RelativeTo("/a/out", "/a/in.obj"), "../in.obj");
    EXPECT_EQ(vorrel::RelativeTo("/a/out", "/a/out/f_##.obj"), "f_##.obj");
    EXPECT_EQ(vorrel::RelativeTo("/a/out/", "/a/out/./x/../f.obj"), "f.obj");
}

struct DifferenceCase {
    const char* name;
    // The outer list holds objects and the inner one the points of an object.
    std::vector<std::vector<Point>> now, before;
    long index;  // -1: none
    double by;
};

class FirstDifference : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(FirstDifference, IsThePointWhereTheListsPart) {
    const auto d = vorrel::FirstPointDifference(GetParam().now, GetParam().before);
    if (GetParam().index < 0) {
        EXPECT_FALSE(d.has_value());
        return;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->index, static_cast<std::size_t>(GetParam().index));
    // Exact equality is meant: the expected amounts include infinity and a gap of one last bit,
    // which a tolerance would blur.
    EXPECT_EQ(d->by, GetParam().by);
}

// One third has no exact binary form, so its float32 rounding differs from the double, as the
// rounding case needs.
const double kThird = 1.0 / 3.0;

// The amount is the largest difference in a component: 1 against 1.25 and 2 against 1 give 1, not
// 0.25. The index runs on through the objects, so the second point of the second object, after an
// object of one point, is 2. A double that equals the other value rounded to float32 counts as the
// same, while the neighbouring double does not. A point with no partner differs by infinity, at
// the first index that the shorter list lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstDifference,
    ::testing::ValuesIn(std::vector<DifferenceCase>{
        {"Same", {{{1, 2, 3}, {4, 5, 6}}}, {{{1, 2, 3}, {4, 5, 6}}}, -1, 0},
        {"SecondPointZ", {{{1, 2, 3}, {4, 5, 6}}}, {{{1, 2, 3}, {4, 5, 6.5}}}, 1, 0.5},
        {"LargestComponent", {{{1, 2, 3}}}, {{{1.25, 1, 3}}}, 0, 1},
        {"CountedOverObjects", {{{0, 0, 0}}, {{1, 1, 1}, {2, 2, 2}}}, {{{0, 0, 0}}, {{1, 1, 1}, {2, 2, 3}}}, 2, 1},
        {"Float32RoundingIsNoDifference", {{{kThird, 0, 0}}}, {{{static_cast<float>(kThird), 0, 0}}}, -1, 0},
        {"LastBitOfADoubleIsOne", {{{kThird, 0, 0}}}, {{{std::nextafter(kThird, 1.0), 0, 0}}}, 0,
         std::nextafter(kThird, 1.0) - kThird},
        {"AShorterList", {{{0, 0, 0}, {1, 1, 1}}}, {{{0, 0, 0}}}, 1, INFINITY},
    }),
    vorrel_test::CaseName());

TEST(FirstDifference, TextNamesThePointTheAmountAndBothValues) {
    const auto d = vorrel::FirstPointDifference({{{1, 2, 3}}}, {{{1, 2, 3.5}}});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(vorrel::DifferenceText(*d, "f.obj"), "point 0 differs by 0.5: now 1 2 3, f.obj has 1 2 3.5");
}

}  // namespace
