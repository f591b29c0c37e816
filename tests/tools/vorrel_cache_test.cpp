// `vorrel deform --cache`: one file of the whole frame set, read back by readers of the
// test's own and compared with the frame files of the same run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <nlohmann/json.hpp>

#include "cache_readers.h"
#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;
using vorrel::mesh::MeshObject;
using vorrel::mesh::Point;

// Perlin_time runs from 0 at frame 1 to 3 at frame 5, so the shape changes over the frames that
// the tests ask for. At 24 frames a second, neighbouring frames are 1/24 s apart in the caches
// that store times.
const std::vector<std::string> kAnimation = {"--key", "Perlin_time=1:0", "--key", "Perlin_time=5:3", "--fps", "24"};

// The first list is taken by value, so a shared list such as the animation arguments is not
// changed by adding to a copy of it.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Returns a copy, because the document that owns the object is gone once this statement ends. A
// file without objects makes at() throw.
MeshObject Read(const std::filesystem::path& path) { return vorrel::mesh::ReadMeshFile(path)->Objects().at(0); }

// Lays the points out as x, y, z in a row and rounds each component once to float32, the form in
// which the cache readers give their values.
std::vector<float> Floats(const std::vector<Point>& points) {
    std::vector<float> out;
    for (const Point& p : points) out.insert(out.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    return out;
}

// A glTF target's frame is its base plus its change, each rounded once to float32.
void ExpectNearFloats(const std::vector<float>& shown, const std::vector<float>& expected, const std::string& what) {
    // A failed size check returns from this helper only, before values are read past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(shown.size(), expected.size()) << what;
    // The allowance is about two float32 steps of the value, and never less than that for 1.0: a
    // value of 4 may be off by 9.6e-7, one near zero by 2.4e-7. Without the lower limit, a
    // component of zero would have to match exactly although base and change were rounded apart.
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i], expected[i], std::max(std::fabs(expected[i]), 1.0f) * 2.4e-7f) << what << " value " << i;
}

struct CacheCase {
    std::string name;
    std::string file;
};

// Runs each test once per cache format. The fixture makes a new scratch folder holding the input
// grid for each run, so files of one format cannot pass for those of another.
class DeformCache : public ::testing::TestWithParam<CacheCase> {
protected:
    void SetUp() override { WriteFile(folder.Path() / "grid.ply", fixtures::Ply(fixtures::PlyEncoding::Little)); }

    std::filesystem::path Cache() const { return folder.Path() / GetParam().file; }
    bool Gltf() const { return Cache().extension() == ".glb" || Cache().extension() == ".gltf"; }

    ScratchFolder folder;
};

TEST_P(DeformCache, HoldsTheFramesThatTheFrameFilesOfTheRunHold) {
    // The frames are asked for with three jobs, so the cache has to hold them in frame order
    // whichever is ready first.
    const RunResult r = RunVorrel(With({"deform", "grid.ply", "-o", "f####.ply", "--frames", "1-5", "--cache",
                                        GetParam().file, "--jobs", "3"},
                                       kAnimation),
                                  folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected_files{"f0001.ply", "f0002.ply", "f0003.ply", "f0004.ply", "f0005.ply", "grid.ply", GetParam().file};
    // A .gltf keeps its numbers in a .bin of the same stem beside it; the other formats are a
    // single file.
    if (Cache().extension() == ".gltf") expected_files.push_back("cache.bin");
    // The file lists are compared in order, and the cache's name and cache.bin were added at the
    // end.
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(FilesIn(folder.Path()), expected_files);

    std::vector<MeshObject> frames;
    for (int f = 1; f <= 5; ++f) frames.push_back(Read(folder.Path() / ("f000" + std::to_string(f) + ".ply")));
    ASSERT_NE(frames[0].positions, frames[4].positions) << "the frames differ, so a frame in the wrong place shows";
    if (!Gltf()) {
        const cache_readers::PointCache cache(Cache());
        EXPECT_EQ(cache.points, 9u);
        ASSERT_EQ(cache.frames.size(), 5u);
        // The point caches store a frame's positions directly, so they must equal the rounded
        // frame file exactly, with no allowance as for glTF below.
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(cache.frames[k], Floats(frames[k].positions)) << "frame " << k + 1;
        if (Cache().extension() == ".pc2") {
            // The length is given because the signature ends in a zero byte, which a string made
            // from the bare literal would lose.
            EXPECT_EQ(cache.magic, std::string("POINTCACHE2\0", 12));
            EXPECT_EQ(cache.version, 1u);
            // PC2 is counted in frames here: it starts at frame 1 and has one frame per sample.
            EXPECT_EQ(cache.start, 1.0f);
            EXPECT_EQ(cache.rate, 1.0f);
        } else {
            // MDD stores a time in seconds per frame, counted from the first one, so frame 3 is at
            // 2/24 s.
            EXPECT_EQ(cache.times, (std::vector<float>{0.0f, 1 / 24.0f, 2 / 24.0f, 3 / 24.0f, 4 / 24.0f}));
        }
        return;
    }
    const cache_readers::Gltf cache(Cache());
    // The first frame is the base mesh and the four others are targets, each a change from that
    // base.
    ASSERT_EQ(cache.Targets(), 4u);
    // k = -1 asks the reader for the base alone. Index k therefore belongs to frames[k + 1] and to
    // frame number k + 2: target 3 is frames[4], frame 5.
    for (int k = -1; k < 4; ++k) {
        const MeshObject& frame = frames[static_cast<std::size_t>(k + 1)];
        const std::string what = "frame " + std::to_string(k + 2);
        ExpectNearFloats(cache.Shown("POSITION", k), Floats(frame.positions), what + " POSITION");
        ExpectNearFloats(cache.Shown("NORMAL", k), Floats(frame.normals), what + " NORMAL");
    }
    EXPECT_EQ(cache.Document()["nodes"][0]["mesh"], 0);
    const Json& sampler = cache.Document()["animations"][0]["samplers"][0];
    // STEP holds a frame until the next key; interpolation would show blends of two frames that
    // the run never made.
    EXPECT_EQ(sampler["interpolation"], "STEP");
    // The sampler's input is the index of an accessor that holds the key times in seconds, also
    // counted from the first frame.
    EXPECT_EQ(cache.Floats(sampler["input"].get<std::size_t>()),
              (std::vector<float>{0.0f, 1 / 24.0f, 2 / 24.0f, 3 / 24.0f, 4 / 24.0f}));
}

// Makes the same cache twice, once along with frame files and once without, in folders of their
// own so that the file names inside the caches are the same too.
TEST_P(DeformCache, WithoutFrameFilesWritesTheSameCacheAlone) {
    const std::filesystem::path with = folder.Path() / "with", alone = folder.Path() / "alone";
    std::filesystem::create_directories(with);
    std::filesystem::create_directories(alone);
    // The runs start in the subfolders, so the input is named one level up. Both runs share these
    // arguments; the first adds just the frame output and the number of jobs.
    const std::vector<std::string> args = With({"deform", "../grid.ply", "--frames", "1-5", "--cache", GetParam().file}, kAnimation);
    RunResult r = RunVorrel(With(args, {"-o", "f#.ply", "--jobs", "2"}), with);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunVorrel(args, alone);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected_files{GetParam().file};
    // cache.bin goes to the front, since it sorts before cache.gltf.
    if (Cache().extension() == ".gltf") expected_files.insert(expected_files.begin(), "cache.bin");
    EXPECT_EQ(FilesIn(alone), expected_files);
    // Compared byte for byte, the .bin included, so a difference in rounding or order shows as
    // well as one in layout.
    for (const std::string& name : expected_files) EXPECT_EQ(ReadFile(alone / name), ReadFile(with / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Formats, DeformCache,
                         ::testing::Values(CacheCase{"Pc2", "cache.pc2"}, CacheCase{"Mdd", "cache.mdd"},
                                           CacheCase{"Glb", "cache.glb"}, CacheCase{"Gltf", "cache.gltf"}),
                         [](const auto& row) { return row.param.name; });

// The Khronos validator, from the npm lock file, on caches of every kind of object: no
// errors and no warnings.
TEST(DeformCacheValidity, EveryGltfCachePassesTheKhronosValidator) {
#if !defined(VORREL_NODE) || !defined(VORREL_GLTF_VALIDATE)
    GTEST_SKIP() << "no Node.js was found when the tests were configured: the validator cannot run";
#else
    const ScratchFolder folder;
    WriteFile(folder.Path() / "grid.ply", fixtures::Ply(fixtures::PlyEncoding::Ascii));
    WriteFile(folder.Path() / "curves.obj", fixtures::ObjCurves());
    WriteFile(folder.Path() / "cloud.obj", fixtures::ObjPointCloud());
    WriteFile(folder.Path() / "grid.glb", fixtures::Glb());
    // The arguments that differ between runs, and the one file of the run that goes to the
    // validator.
    struct Run {
        std::vector<std::string> args;
        std::string cache;
    };
    // Between them these runs cover velocities in both glTF forms, kept normals, an input that is
    // itself glTF, and objects made of curves or of loose points.
    const std::vector<Run> runs = {
        {{"grid.ply", "--velocities"}, "grid-velocities.glb"},
        {{"grid.ply", "--velocities"}, "grid-velocities.gltf"},
        {{"grid.ply", "--normals", "keep"}, "grid-kept.glb"},
        {{"grid.glb"}, "placed.glb"},
        {{"curves.obj"}, "curves.glb"},
        {{"cloud.obj", "--velocities"}, "cloud.glb"},
    };
    // The JSON names grid.bin as its buffer, so the two files have to stand in the same folder.
    WriteFile(folder.Path() / "grid.gltf", fixtures::GltfJson("grid.bin"));
    WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
    // Frame files with velocities too: frame 2 of each is validated.
    const std::vector<Run> frame_runs = {{{"grid.glb", "-o", "frame#.glb"}, "frame2.glb"},
                                         {{"grid.gltf", "-o", "frame#.gltf"}, "frame2.gltf"}};
    // These runs have no --cache: the files to validate are among the frames they write. Frame 2
    // is the one between two neighbours.
    for (const Run& run : frame_runs) {
        const RunResult r = RunVorrel(With(With({"deform"}, run.args), With({"--frames", "1-3", "--velocities"}, kAnimation)),
                                      folder.Path());
        ASSERT_EQ(r.status, 0) << run.cache << ": " << r.err;
    }
    for (const Run& run : runs) {
        const RunResult r =
            RunVorrel(With(With({"deform"}, run.args), With({"--frames", "1-5", "--cache", run.cache}, kAnimation)), folder.Path());
        ASSERT_EQ(r.status, 0) << run.cache << ": " << r.err;
    }
    std::vector<Run> all = runs;
    all.insert(all.end(), frame_runs.begin(), frame_runs.end());
    for (const Run& run : all) {
        // The path is quoted for the shell that popen starts.
        const std::string command = std::string(VORREL_NODE) + " " + VORREL_GLTF_VALIDATE + " '" +
                                    (folder.Path() / run.cache).string() + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string report;
        char buffer[4096];
        // Reads until the pipe gives nothing more, since the report may be longer than the buffer.
        // The status is known only after pclose has waited for the command to end.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) report.append(buffer, n);
        const int status = pclose(pipe);
        // Exit status 77 means a skip, with the command's output as the reason, and it ends the
        // whole test at the first file that gives it.
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << report;
        // The status is checked before the output is parsed, because text that is not JSON would
        // make the parser throw and hide the report.
        ASSERT_EQ(WEXITSTATUS(status), 0) << report;
        const Json issues = Json::parse(report);
        EXPECT_EQ(issues["numErrors"], 0) << run.cache << ": " << report;
        EXPECT_EQ(issues["numWarnings"], 0) << run.cache << ": " << report;
    }
#endif
}

// The velocity at frame 501, from the host's evaluations at 500.5 and 501.5, against the
// central difference of the frames 500 and 502 that the same run writes: with the noise's
// time moving a thousandth of a unit a frame, the step is small and they agree closely.
TEST(DeformCacheVelocities, AgreeWithADifferenceOfFramesAtASmallStep) {
    const ScratchFolder folder;
    WriteFile(folder.Path() / "grid.ply", fixtures::Ply(fixtures::PlyEncoding::Little));
    // Three frames are enough: 500 is the cache's base, 501 its target 0, and 500 and 502 also
    // come out as the PLY frames for the difference.
    const RunResult r = RunVorrel({"deform", "grid.ply", "-o", "f###.ply", "--frames", "500-502", "--cache", "v.glb",
                                   "--velocities", "--key", "Perlin_time=0:0", "--key", "Perlin_time=1000:1",
                                   "--fps", "50", "--jobs", "3"},
                                  folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Point> before = Read(folder.Path() / "f500.ply").positions;
    const std::vector<Point> after = Read(folder.Path() / "f502.ply").positions;
    const cache_readers::Gltf cache(folder.Path() / "v.glb");
    const std::vector<float> velocity = cache.Shown("_VELOCITY", 0);  // frame 501
    // Three components a point; checked first, as the loop below indexes the velocities by point.
    ASSERT_EQ(velocity.size(), 3 * before.size());
    double largest = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The two frames are two steps apart at 50 frames a second, so the change is divided by
        // 2/50 s: a move of 0.002 gives 0.002 * 50 / 2 = 0.05 a second.
        const double difference[3] = {(after[i].x - before[i].x) * 50 / 2, (after[i].y - before[i].y) * 50 / 2,
                                      (after[i].z - before[i].z) * 50 / 2};
        for (int c = 0; c < 3; ++c) {
            largest = std::max(largest, std::fabs(difference[c]));
            // The allowance is a thousandth of the value plus a small fixed part, which leaves
            // room for components near zero. For 0.05 it is 5.1e-5.
            EXPECT_NEAR(velocity[3 * i + static_cast<std::size_t>(c)], difference[c], 1e-3 * std::fabs(difference[c]) + 1e-6)
                << "point " << i << " component " << c;
        }
    }
    EXPECT_GT(largest, 1e-3) << "the points move, so a zero velocity would show";
}

// The frame files' velocities are the cache's: vx vy vz in PLY (the fixture's ASCII PLY,
// faces first, gains them right after z), a _VELOCITY attribute in glTF.
struct FrameVelocityCase {
    std::string name;
    std::string input;
    std::string frames;
};

class FrameVelocities : public ::testing::TestWithParam<FrameVelocityCase> {};

// One run writes both the frames and a .glb cache, so the two hold velocities of the same
// evaluations and may differ by rounding alone.
TEST_P(FrameVelocities, AreTheVelocitiesThatTheCacheHolds) {
    const ScratchFolder folder;
    WriteFile(folder.Path() / "grid.ply", fixtures::Ply(fixtures::PlyEncoding::Ascii));
    WriteFile(folder.Path() / "grid.glb", fixtures::Glb());
    WriteFile(folder.Path() / "grid.gltf", fixtures::GltfJson("grid.bin"));
    WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
    const RunResult r = RunVorrel(With({"deform", GetParam().input, "-o", GetParam().frames, "--frames", "1-5", "--cache",
                                        "v.glb", "--velocities", "--jobs", "2"},
                                       kAnimation),
                                  folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const cache_readers::Gltf cache(folder.Path() / "v.glb");
    const std::filesystem::path pattern(GetParam().frames);
    for (int frame = 1; frame <= 5; ++frame) {
        // Every pattern has a single # and the frames are single digits, so f#.ply becomes f3.ply
        // for frame 3.
        const std::filesystem::path file = folder.Path() / ("f" + std::to_string(frame) + pattern.extension().string());
        std::vector<float> velocities;
        if (pattern.extension() == ".ply") {
            const std::string ply = ReadFile(file);
            EXPECT_THAT(ply, HasSubstr("property float z\nproperty float vx\nproperty float vy\nproperty float vz\n"));
            // The 11 characters are the length of "end_header" and its line end, so the lines
            // start with the first line of data.
            const std::vector<std::string> lines = Lines(ply.substr(ply.find("end_header\n") + 11));
            for (std::size_t v = 0; v < 9; ++v) {
                std::istringstream words(lines.at(4 + v));  // after the four faces
                double x, y, z, vx, vy, vz;
                // The position comes first on the line and has to be read to reach the velocity
                // after it.
                words >> x >> y >> z >> vx >> vy >> vz;
                velocities.insert(velocities.end(), {static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz)});
            }
        } else {
            const cache_readers::Gltf frame_file(file);
            // A frame file is a single state with no targets, so its velocity is asked for at the
            // base.
            velocities = frame_file.Shown("_VELOCITY", -1);
            // Both glTF forms, .glb included, must have a file for the velocities beside the
            // frame, such as f3_velocity.bin.
            EXPECT_TRUE(std::filesystem::exists(folder.Path() / ("f" + std::to_string(frame) + "_velocity.bin")));
        }
        // Frame 1 is the cache's base at -1 and frame 5 its target 3, hence frame - 2.
        ExpectNearFloats(cache.Shown("_VELOCITY", frame - 2), velocities, file.filename().string());
        // The frame must still read as a mesh of nine points with the velocities added to it.
        EXPECT_EQ(Read(file).positions.size(), 9u);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameVelocities,
                         ::testing::Values(FrameVelocityCase{"Ply", "grid.ply", "f#.ply"},
                                           FrameVelocityCase{"Glb", "grid.glb", "f#.glb"},
                                           FrameVelocityCase{"Gltf", "grid.gltf", "f#.gltf"}),
                         [](const auto& row) { return row.param.name; });

struct RefusalCase {
    std::string name;
    std::vector<std::string> args;
    int status;
    // A part of what the run says on its error output, not the whole of it.
    std::string message;
};

// Two meshes of three points each, their own POSITION accessors: two objects.
const char* const kTwoMeshes = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"mesh": 0}, {"mesh": 1}],
  "meshes": [{"name": "first", "primitives": [{"attributes": {"POSITION": 0}, "mode": 0}]},
             {"name": "second", "primitives": [{"attributes": {"POSITION": 1}, "mode": 0}]}],
  "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AACAPwAAAAAAAIA/AAAAAAAAgD8AAIA/"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 1], "max": [1, 1, 1]}]})";

class RefusedCache : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedCache, SaysWhyAndWritesNothing) {
    const ScratchFolder folder;
    WriteFile(folder.Path() / "grid.ply", fixtures::Ply(fixtures::PlyEncoding::Ascii));
    // Both inputs are written for every case, so the same list of files can show afterwards that
    // nothing was added.
    WriteFile(folder.Path() / "two.gltf", kTwoMeshes);
    const RunResult r = RunVorrel(GetParam().args, folder.Path());
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"grid.ply", "two.gltf"}));
}

// Options that cannot go together and a run with nothing to write end with status 2; the other
// cases end with 1. In the uneven case the frames 1, 2, 4 set a step of 1 with their first two,
// and the move from 2 to 4 breaks it. Two objects are refused because a cache holds one, and the
// message names both so that the user can see which they are.
INSTANTIATE_TEST_SUITE_P(
    Runs, RefusedCache,
    ::testing::Values(
        RefusalCase{"WithAShard",
                    {"deform", "grid.ply", "--frames", "1-4", "--shard", "1/2", "--cache", "c.pc2"},
                    2,
                    "--cache holds every frame of the set, which a --shard run does not make"},
        RefusalCase{"SkippingFrames",
                    {"deform", "grid.ply", "-o", "f#.ply", "--frames", "1-4", "--skip-existing", "--cache", "c.pc2"},
                    2,
                    "which --skip-existing would leave out"},
        RefusalCase{"NeitherFramesNorCache", {"deform", "grid.ply", "--frames", "1-4"}, 2,
                    "deform: no output file (-o OUTPUT) or cache (--cache FILE)"},
        RefusalCase{"UnknownType", {"deform", "grid.ply", "--frames", "1-4", "--cache", "c.abc"}, 1,
                    "c.abc: unknown cache type '.abc' (supported: .pc2, .mdd, .gltf, .glb)"},
        RefusalCase{"SeveralObjects", {"deform", "two.gltf", "--frames", "1-4", "--cache", "c.mdd"}, 1,
                    "--cache c.mdd: a cache holds one object; two.gltf has 2 (first, second)"},
        RefusalCase{"UnevenPc2", {"deform", "grid.ply", "--frames", "1,2,4", "--cache", "c.pc2"}, 1,
                    "c.pc2: a PC2 cache holds evenly spaced frames; frames 2, 4 break the step of 1"},
        RefusalCase{"VelocitiesWithoutAPlace", {"deform", "grid.ply", "--frames", "1-4", "--cache", "c.pc2", "--velocities"}, 1,
                    "--velocities: written into .ply, .gltf and .glb frames and caches, none of which this run writes"}),
    [](const auto& row) { return row.param.name; });

TEST(DeformCacheFiles, NeverOverwritesTheInputOrAFrame) {
    const ScratchFolder folder;
    WriteFile(folder.Path() / "grid.glb", fixtures::Glb());
    std::filesystem::create_directories(folder.Path() / "sub");
    // The path is spelled unlike the input but leads to the same file, so comparing the two texts
    // would miss it. The folder sub has to exist for the path to resolve.
    RunResult r = RunVorrel({"deform", "grid.glb", "--frames", "1-3", "--cache", "sub/../grid.glb"}, folder.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("--cache sub/../grid.glb: the cache would overwrite the input"));
    // Removed so that the last check can expect the input alone in the folder.
    std::filesystem::remove(folder.Path() / "sub");
    // f#.glb at frame 2 is f2.glb, the name given for the cache.
    r = RunVorrel({"deform", "grid.glb", "-o", "f#.glb", "--frames", "1-3", "--cache", "f2.glb"}, folder.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("--cache f2.glb: frame 2 writes that file too"));
    // The clash is found before any frame is written: f1.glb is not there either.
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"grid.glb"}));
}

}  // namespace
