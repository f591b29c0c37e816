// `vorrel deform` end to end: the built program loads the built plug-in through the
// stand-in's loader and deforms files of every format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <functional>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "number_text.h"
#include "png_read.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vorrel::mesh::MeshObject;
using vorrel::mesh::Point;

// `bytes` is a function, so a case's file is built when a test asks for it. A test can call it
// again later to check that the input on disk has not changed.
struct FormatCase {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    bool single_precision;  // the format stores float coordinates
};

const std::vector<FormatCase>& Formats() {
    static const std::vector<FormatCase> cases = {
        {"ObjWithNormals", "grid.obj", fixtures::ObjWithNormals, false},
        {"PlyAscii", "grid.ply", [] { return fixtures::Ply(fixtures::PlyEncoding::Ascii); }, true},
        {"PlyLittleEndian", "grid.ply", [] { return fixtures::Ply(fixtures::PlyEncoding::Little); }, true},
        {"PlyBigEndian", "grid.ply", [] { return fixtures::Ply(fixtures::PlyEncoding::Big); }, true},
        {"Glb", "grid.glb", fixtures::Glb, true},
        {"GltfWithBufferFile", "grid.gltf", [] { return fixtures::GltfJson("grid.bin"); }, true},
    };
    return cases;
}

// GoogleTest makes a new fixture for each test, so each has a folder of its own and the three PLY
// cases can share one file name. The output takes the input's extension, which keeps the format
// the same on both sides.
class DeformFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        input = folder.Path() / GetParam().file;
        WriteFile(input, GetParam().bytes());
        // The glTF text refers to its buffer by the relative name grid.bin, so that file has to
        // lie beside it before anything reads the input.
        if (input.extension() == ".gltf") WriteFile(folder.Path() / "grid.bin", fixtures::GltfBuffer());
        output = folder.Path() / ("out" + input.extension().string());
    }

    // The object is returned by value because the document it belongs to is held only until the
    // end of this statement.
    MeshObject Read(const std::filesystem::path& path) const { return vorrel::mesh::ReadMeshFile(path)->Objects().at(0); }

    // The noise that `vorrel noise` gives at each point, with the same settings.
    std::vector<double> NoiseAt(const std::vector<Point>& points) const {
        // The caller compares positions exactly, so the coordinates must come through the text
        // unchanged. With a rounded one, `vorrel noise` would evaluate a slightly different point
        // from the one deformed.
        std::string lines;
        for (const Point& p : points)
            lines += vorrel::mesh::ShortestText(p.x) + " " + vorrel::mesh::ShortestText(p.y) + " " +
                     vorrel::mesh::ShortestText(p.z) + "\n";
        const RunResult r = RunVorrel({"noise"}, folder.Path(), lines);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<double> values;
        const char* at = r.out.data();
        const char* end = at + r.out.size();
        // from_chars stops at the newline after a number and the 1 added steps over it, so the
        // newline after the last number brings `at` to `end`. The caller checks that there are as
        // many values as points.
        while (at < end) {
            double v = 0.0;
            at = std::from_chars(at, end, v).ptr + 1;
            values.push_back(v);
        }
        return values;
    }

    ScratchFolder folder;
    std::filesystem::path input, output;
};

// With no displacement the output must be the input byte for byte, which also holds the writer to
// the file's own number texts and layout. The glTF case compares the buffer and the positions read
// back instead, because its JSON has to name a different buffer file.
TEST_P(DeformFormat, NoDisplacementGivesTheInputBack) {
    const RunResult r =
        RunVorrel({"deform", input.string(), "-o", output.string(), "--set", "Displacement=0", "-v"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    if (input.extension() != ".gltf") {
        EXPECT_EQ(ReadFile(output), ReadFile(input));
    } else {
        // The output's buffer is a file of its own beside it.
        EXPECT_EQ(ReadFile(folder.Path() / "out.bin"), fixtures::GltfBuffer());
        EXPECT_EQ(Read(output).positions, Read(input).positions);
    }
    // These lines need the -v above. The second shows that the plug-in was also unloaded before
    // the program ended.
    EXPECT_THAT(r.err, HasSubstr("// INFO : tq_xsiVorrel loaded.\n"));
    EXPECT_THAT(r.err, HasSubstr("// INFO : tq_xsiVorrel unloaded.\n"));
}

// The noise comes from a separate run of `vorrel noise` at the undeformed positions, so the two
// commands are checked against each other. The normals are kept as they were in the file, which is
// what allows them to be compared at the end.
TEST_P(DeformFormat, EveryPointMovesAlongItsNormalByTheNoise) {
    const RunResult r =
        RunVorrel({"deform", input.string(), "-o", output.string(), "--normals", "keep"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const MeshObject before = Read(input), after = Read(output);
    const std::vector<double> noise = NoiseAt(before.positions);
    ASSERT_EQ(noise.size(), before.positions.size());
    ASSERT_EQ(after.positions.size(), before.positions.size());
    for (std::size_t i = 0; i < before.positions.size(); ++i) {
        const Point& p = before.positions[i];
        const Point& n = before.normals.at(i);
        // The host computes in double precision; a float format stores the result rounded.
        auto stored = [](double v) { return GetParam().single_precision ? static_cast<double>(static_cast<float>(v)) : v; };
        // A point at z = 0 with the normal (0, 0, 1) and a noise of 0.25 is expected at z = 0.25.
        // The sum is formed in double and rounded once at the end; rounding the product first
        // could change the last bit and break the exact comparison.
        const Point expected{stored(p.x + n.x * noise[i]), stored(p.y + n.y * noise[i]), stored(p.z + n.z * noise[i])};
        EXPECT_EQ(after.positions[i], expected) << "point " << i;
        EXPECT_NE(after.positions[i], p) << "point " << i;
    }
    EXPECT_EQ(after.normals, before.normals);
    EXPECT_EQ(after.polygons, before.polygons);
    // The output goes to a file of its own, so the input must still hold the bytes it was written
    // with.
    EXPECT_EQ(ReadFile(input), GetParam().bytes());
}

// Frames and job counts: whole frames over the jobs, frames cut into runs of points when
// fewer frames are left than jobs (one frame over many jobs, a point a part; a few frames;
// whole frames and then a cut one), and frames that share out evenly.
struct JobsCase {
    const char* name;
    const char* frames;
    const char* jobs;
};

const JobsCase kJobCases[] = {
    {"FiveFramesThreeJobs", "1-5", "3"},    {"OneFrameFourJobs", "1", "4"}, {"OneFrameNineJobs", "1", "9"},
    {"TwoFramesFiveJobs", "1-2", "5"},      {"FourFramesThreeJobs", "1-4", "3"}, {"ThreeFramesSevenJobs", "1-3", "7"},
    {"SixFramesThreeJobs", "1-6", "3"},
};

// Runs `vorrel deform` on the input with one job and with each case's jobs, in folders of
// their own, and expects the same files, byte for byte.
void ExpectJobsWriteWhatOneJobWrites(const std::filesystem::path& folder, const std::filesystem::path& input,
                                     const std::vector<std::string>& options = {}) {
    const std::string pattern = "out_#" + input.extension().string();
    for (const JobsCase& c : kJobCases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path one = folder / (std::string(c.name) + "_1"), many = folder / c.name;
        for (const auto& [out, jobs] : {std::pair{one, "1"}, std::pair{many, c.jobs}}) {
            std::filesystem::create_directories(out);
            std::vector<std::string> args{"deform", input.string(), "-o", (out / pattern).string(), "--frames", c.frames,
                                          "--key", "Perlin_time=1:0", "--key", "Perlin_time=5:2", "--jobs", jobs};
            args.insert(args.end(), options.begin(), options.end());
            const RunResult r = RunVorrel(args, folder);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const std::vector<std::string> written = FilesIn(one);
        ASSERT_EQ(FilesIn(many), written);
        ASSERT_FALSE(written.empty());
        for (const std::string& name : written) {
            EXPECT_EQ(ReadFile(many / name), ReadFile(one / name)) << name;
        }
        if (written.size() > 1) {
            EXPECT_NE(ReadFile(one / written.front()), ReadFile(one / written.back()));
        }
    }
}

// Jobs share the frames out, reading and writing on their own threads: every file, side
// files included, must be the one a single job writes.
TEST_P(DeformFormat, JobsWriteTheFilesOneJobWrites) { ExpectJobsWriteWhatOneJobWrites(folder.Path(), input); }

INSTANTIATE_TEST_SUITE_P(Formats, DeformFormat, ::testing::ValuesIn(Formats()),
                         [](const auto& row) { return std::string(row.param.name); });

// Files of several objects, two meshes and a point cloud, in each container that holds
// them: the objects' geometry is built side by side, and the runs of a cut frame end
// inside an object and at the objects' ends; every file must be the one a single job writes.
struct ObjectsCase {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    std::vector<std::string> options;  // directions made for each object as its geometry is built
};

class DeformObjects : public ::testing::TestWithParam<ObjectsCase> {
protected:
    void SetUp() override {
        input = folder.Path() / GetParam().file;
        WriteFile(input, GetParam().bytes());
        if (input.extension() == ".gltf") WriteFile(folder.Path() / "objects.bin", fixtures::ObjectsGltfBuffer());
    }
    ScratchFolder folder;
    std::filesystem::path input;
};

TEST_P(DeformObjects, JobsWriteTheFilesOneJobWrites) {
    const auto document = vorrel::mesh::ReadMeshFile(input);
    ASSERT_EQ(document->Objects().size(), 3u);
    EXPECT_EQ(document->Objects()[2].kind, vorrel::mesh::GeometryKind::PointCloud);
    ExpectJobsWriteWhatOneJobWrites(folder.Path(), input, GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(Containers, DeformObjects,
                         ::testing::Values(ObjectsCase{"Glb", "objects.glb", fixtures::ObjectsGlb, {}},
                                           ObjectsCase{"GltfWithBufferFile", "objects.gltf",
                                                       [] { return fixtures::ObjectsGltfJson("objects.bin"); }, {}},
                                           ObjectsCase{"GlbRadial", "objects.glb", fixtures::ObjectsGlb,
                                                       {"--direction", "radial:0.375,-1,0.25"}}),
                         [](const auto& row) { return std::string(row.param.name); });

// Everything but the `v` lines' numbers is the input's text.
std::string WithoutVertexLines(const std::string& obj) {
    // The space in `v ` matters: `vn` and `vt` lines do not match and are kept. From "v 0 0 0\nvn
    // 0 0 1\nf 1 2 3" the last two lines remain. A last line without a newline ends at the text's
    // size; substr cuts the extra character off, and `start` then lies past the end and stops the
    // loop.
    std::string kept;
    std::size_t start = 0;
    while (start < obj.size()) {
        std::size_t end = obj.find('\n', start);
        if (end == std::string::npos) end = obj.size();
        if (obj.compare(start, 2, "v ") != 0) kept += obj.substr(start, end - start + 1);
        start = end + 1;
    }
    return kept;
}

struct KindCase {
    const char* name;
    std::function<std::string()> obj;
};

class DeformObjKind : public ::testing::TestWithParam<KindCase> {};

// Without normals in the file, the host's rule for the kind of geometry gives them.
TEST_P(DeformObjKind, MovesThePointsAndKeepsEverythingElse) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "in.obj", GetParam().obj());
    const RunResult r = RunVorrel({"deform", "in.obj", "-o", "out.obj"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string in = ReadFile(folder.Path() / "in.obj"), out = ReadFile(folder.Path() / "out.obj");
    EXPECT_EQ(WithoutVertexLines(out), WithoutVertexLines(in));
    const MeshObject before = vorrel::mesh::ReadMeshFile(folder.Path() / "in.obj")->Objects()[0];
    const MeshObject after = vorrel::mesh::ReadMeshFile(folder.Path() / "out.obj")->Objects()[0];
    // The kind is compared too: a curve list that came back as a point cloud could have the right
    // number of moved points and still be wrong.
    EXPECT_EQ(after.kind, before.kind);
    ASSERT_EQ(after.positions.size(), before.positions.size());
    for (std::size_t i = 0; i < before.positions.size(); ++i) EXPECT_NE(after.positions[i], before.positions[i]) << i;
}

// Curve lists go whole to one part, point clouds are cut as meshes are: the same files
// for any number of jobs.
TEST_P(DeformObjKind, JobsWriteTheFilesOneJobWrites) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "in.obj", GetParam().obj());
    ExpectJobsWriteWhatOneJobWrites(folder.Path(), folder.Path() / "in.obj");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeformObjKind,
                         ::testing::Values(KindCase{"PolygonMesh", fixtures::ObjWithoutNormals},
                                           KindCase{"CurveList", fixtures::ObjCurves},
                                           KindCase{"PointCloud", fixtures::ObjPointCloud}),
                         [](const auto& row) { return std::string(row.param.name); });

class DeformAnimation : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(folder.Path() / "in.obj", fixtures::ObjWithNormals()); }
    // The arguments are taken by value, so putting the command and its input in front leaves the
    // caller's list as it was and it can be used again.
    RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"deform", "in.obj"});
        return RunVorrel(args, folder.Path());
    }
    std::string Output(const std::string& name) { return ReadFile(folder.Path() / name); }
    ScratchFolder folder;
};

// Keys animate a parameter as the host does: linearly between keys, held outside them.
TEST_F(DeformAnimation, KeysGiveEachFrameTheHostsValue) {
    // The keys are 0 at frame 2 and 3 at frame 4. Frame 3 gets 0 + (3 - 2) / (4 - 2) * 3 = 1.5,
    // and frame 1, before the first key, gets the first key's 0. Each frame is compared with a
    // still made by --set at that value. The `##` pads the number to two digits.
    ASSERT_EQ(Run({"-o", "anim_##.obj", "--frames", "1-4", "--key", "Perlin_time=2:0", "--key", "Perlin_time=4:3"}).status, 0);
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"anim_01.obj", "anim_02.obj", "anim_03.obj", "anim_04.obj", "in.obj"}));
    ASSERT_EQ(Run({"-o", "t0.obj", "--set", "Perlin_time=0"}).status, 0);
    ASSERT_EQ(Run({"-o", "t15.obj", "--set", "Perlin_time=1.5"}).status, 0);
    ASSERT_EQ(Run({"-o", "t3.obj", "--set", "Perlin_time=3"}).status, 0);
    EXPECT_EQ(Output("anim_01.obj"), Output("t0.obj"));
    EXPECT_EQ(Output("anim_02.obj"), Output("t0.obj"));
    EXPECT_EQ(Output("anim_03.obj"), Output("t15.obj"));
    EXPECT_EQ(Output("anim_04.obj"), Output("t3.obj"));
    // Without this check a Perlin_time that had no effect would pass the comparisons above.
    EXPECT_NE(Output("t0.obj"), Output("t3.obj"));
}

TEST_F(DeformAnimation, JobsGiveTheSameFilesAsOneJob) {
    // Two parameters are keyed over the full range of frames, so a job that took a value from
    // another frame would write different bytes.
    const std::vector<std::string> common = {"--frames", "1-8", "--key", "Perlin_time=1:0", "--key", "Perlin_time=8:5",
                                             "--key", "Perlin_frequency=1:1", "--key", "Perlin_frequency=8:3"};
    std::vector<std::string> one = {"-o", "one_#.obj", "--jobs", "1"}, four = {"-o", "four_#.obj", "--jobs", "4"};
    one.insert(one.end(), common.begin(), common.end());
    four.insert(four.end(), common.begin(), common.end());
    ASSERT_EQ(Run(one).status, 0);
    ASSERT_EQ(Run(four).status, 0);
    for (int f = 1; f <= 8; ++f) {
        EXPECT_EQ(Output("four_" + std::to_string(f) + ".obj"), Output("one_" + std::to_string(f) + ".obj")) << f;
        // Frame 1 is the one compared with, so it is left out.
        if (f > 1) {
            EXPECT_NE(Output("one_" + std::to_string(f) + ".obj"), Output("one_1.obj")) << f;
        }
    }
}

TEST_F(DeformAnimation, APresetSaysWhatTheCommandLineSays) {
    // A key in the preset is a pair of frame and value: [3, 2] says what --key Perlin_time=3:2
    // says.
    WriteFile(folder.Path() / "p.json",
              R"({"set": {"Displacement": 0.5, "Swim": true, "Perlin_complexity": 5}, "keys": {"Perlin_time": [[1, 0], [3, 2]]}})");
    ASSERT_EQ(Run({"-o", "p_#.obj", "--frames", "1-3", "--preset", "p.json"}).status, 0);
    ASSERT_EQ(Run({"-o", "c_#.obj", "--frames", "1-3", "--set", "Displacement=0.5", "--set", "Swim=true", "--set",
                   "Perlin_complexity=5", "--key", "Perlin_time=1:0", "--key", "Perlin_time=3:2"})
                  .status,
              0);
    for (const char* f : {"1", "2", "3"}) EXPECT_EQ(Output(std::string("p_") + f + ".obj"), Output(std::string("c_") + f + ".obj"));
    // The command line comes after the preset.
    ASSERT_EQ(Run({"-o", "z.obj", "--preset", "p.json", "--set", "Displacement=0"}).status, 0);
    // The preset asks for a displacement of 0.5. The input comes back unchanged because the 0 from
    // the command line replaces it.
    EXPECT_EQ(Output("z.obj"), Output("in.obj"));
}

TEST_F(DeformAnimation, AValueOutsideItsRangeIsClampedWithAWarning) {
    const RunResult r = Run({"-o", "big.obj", "--set", "Perlin_frequency=1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("warning: Perlin_frequency=1000 is outside its range 1e-04..512; the host clamps it to 512"));
    // The warning alone does not show which value was used, so the output is compared with that of
    // a run at the limit itself.
    ASSERT_EQ(Run({"-o", "512.obj", "--set", "Perlin_frequency=512"}).status, 0);
    EXPECT_EQ(Output("big.obj"), Output("512.obj"));
}

// A list-valued parameter takes the label its combo shows as well as the number behind it,
// in --set, --key and presets alike.
TEST_F(DeformAnimation, AChoiceByItsLabelGivesTheBytesOfItsNumber) {
    WriteFile(folder.Path() / "labels.json", R"({"set": {"Perlin_rot_order": "YZX", "Surface_decay": "V inverse"}})");
    struct Case {
        std::vector<std::string> by_label, by_number;
    };
    const std::vector<Case> cases = {
        {{"--set", "Perlin_rot_order=ZYX"}, {"--set", "Perlin_rot_order=5"}},
        {{"--set", "Surface_decay=V inverse"}, {"--set", "Surface_decay=2"}},
        {{"--preset", "labels.json"}, {"--set", "Perlin_rot_order=3", "--set", "Surface_decay=2"}},
        {{"--key", "Perlin_rot_order=1:XZY", "--key", "Perlin_rot_order=5:ZXY"},
         {"--key", "Perlin_rot_order=1:1", "--key", "Perlin_rot_order=5:4"}},
    };
    // The order of rotations makes a difference only when more than one axis is turned. Without
    // these two angles a wrong Perlin_rot_order would give the same bytes and go unnoticed.
    const std::vector<std::string> rotated = {"--set", "Perlin_rotx=30", "--set", "Perlin_roty=40"};
    for (const Case& c : cases) {
        std::vector<std::string> label = {"-o", "label.obj"}, number = {"-o", "number.obj"};
        label.insert(label.end(), rotated.begin(), rotated.end());
        label.insert(label.end(), c.by_label.begin(), c.by_label.end());
        number.insert(number.end(), rotated.begin(), rotated.end());
        number.insert(number.end(), c.by_number.begin(), c.by_number.end());
        const RunResult r = Run(label);
        // by_label[1] is the first setting's own text, or the preset's name, and tells in a
        // failure message which case it was.
        ASSERT_EQ(r.status, 0) << c.by_label[1] << ": " << r.err;
        // No warning about the value (Surface_decay on a file without surfaces has one of its own).
        EXPECT_THAT(r.err, Not(HasSubstr("none of its choices")));
        EXPECT_THAT(r.err, Not(HasSubstr("outside its range")));
        ASSERT_EQ(Run(number).status, 0);
        EXPECT_EQ(Output("label.obj"), Output("number.obj")) << c.by_label[1];
    }
    // The label reaches the plug-in: ZYX turns the field another way than the default XYZ.
    std::vector<std::string> xyz = {"-o", "xyz.obj"}, zyx = {"-o", "zyx.obj", "--set", "Perlin_rot_order=ZYX"};
    xyz.insert(xyz.end(), rotated.begin(), rotated.end());
    zyx.insert(zyx.end(), rotated.begin(), rotated.end());
    ASSERT_EQ(Run(xyz).status, 0);
    ASSERT_EQ(Run(zyx).status, 0);
    EXPECT_NE(Output("xyz.obj"), Output("zyx.obj"));
}

// A number that no choice has is stored (the range allows it), but the page cannot show it.
TEST_F(DeformAnimation, AChoiceValueOutsideItsListWarns) {
    const struct {
        const char* setting;
        const char* warning;
    } cases[] = {
        {"Perlin_type=7", "warning: Perlin_type=7 is none of its choices (Perlin=0)"},
        {"Perlin_rot_order=6", "warning: Perlin_rot_order=6 is none of its choices (XYZ=0, XZY=1, YXZ=2, YZX=3, ZXY=4, ZYX=5)"},
        {"Surface_decay=3", "warning: Surface_decay=3 is none of its choices (None=0, V=1, V inverse=2)"},
    };
    // These numbers lie within their parameters' ranges, so the run succeeds and the warning lists
    // the choices there are.
    for (const auto& c : cases) {
        const RunResult r = Run({"-o", "out.obj", "--set", c.setting});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.warning));
    }
    // 11 lies outside the range, and the 10 it is clamped to is no choice either. The range
    // warning is the one expected, without a second one about the choices.
    const RunResult clamped = Run({"-o", "out.obj", "--set", "Perlin_type=11"});
    EXPECT_THAT(clamped.err, HasSubstr("Perlin_type=11 is outside its range 0..10; the host clamps it to 10"));
    EXPECT_THAT(clamped.err, Not(HasSubstr("none of its choices")));
}

TEST_F(DeformAnimation, APreviewShowsTheDeformedGeometry) {
    const RunResult r = Run({"-o", "out.obj", "--preview", "p.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture picture = ReadPng(folder.Path() / "p.png");
    EXPECT_EQ(picture.width, 512);
    // 2% of 512 x 512 is about 5243 pixels. A preview that could not be read has a share of 0 and
    // fails here as well.
    EXPECT_GT(picture.CoveredShare(), 0.02);
}

// The legend's band along the bottom of a preview: the ramp, then a line of text under it.
constexpr int kBandTop = 512 - 48, kRampRow = kBandTop + 10, kTextTop = kBandTop + 20, kTextBottom = kBandTop + 34;
struct TextRegion {
    const char* name;
    int left, right;  // pixel columns, right one past the end
};
constexpr TextRegion kLeastMoved = {"least moved", 16, 140}, kWords = {"words", 150, 362}, kMostMoved = {"most moved", 372, 496};

std::size_t TextPixels(const Picture& p, const TextRegion& r) {
    std::size_t n = 0;
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += !p.IsBackground(x, y);
    return n;
}

bool SameRegion(const Picture& a, const Picture& b, const TextRegion& r) {
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) return false;
    return true;
}

TEST_F(DeformAnimation, APreviewHasALegendOfItsColours) {
    ASSERT_EQ(Run({"-o", "a.obj", "--set", "Displacement=0.1", "--preview", "a.png"}).status, 0);
    ASSERT_EQ(Run({"-o", "b.obj", "--set", "Displacement=0.5", "--preview", "b.png"}).status, 0);
    const Picture a = ReadPng(folder.Path() / "a.png"), b = ReadPng(folder.Path() / "b.png");
    ASSERT_EQ(a.height, 512);
    ASSERT_EQ(b.height, 512);
    for (const Picture* p : {&a, &b}) {
        // The ramp runs unbroken from the least moved colour on the left to the most moved on the right.
        for (int x = 16; x < 496; ++x) ASSERT_FALSE(p->IsBackground(x, kRampRow)) << "ramp column " << x;
        EXPECT_TRUE(p->IsBackground(8, kRampRow));
        EXPECT_TRUE(p->IsBackground(503, kRampRow));
        struct Stop {
            int x;
            int dominant;  // 0 red, 1 green, 2 blue
        };
        for (const Stop& s : {Stop{96, 2}, Stop{256, 1}, Stop{416, 0}}) {
            const unsigned char* c = p->At(s.x, kRampRow);
            for (int other = 0; other < 3; ++other) {
                if (other != s.dominant) {
                    EXPECT_GT(c[s.dominant], c[other]) << "ramp column " << s.x;
                }
            }
        }
        const unsigned char* least = p->At(16, kRampRow);
        const unsigned char* most = p->At(495, kRampRow);
        EXPECT_GT(least[2], least[0]);  // dark violet
        EXPECT_GT(most[0], most[2]);    // dark red
        for (const TextRegion& r : {kLeastMoved, kWords, kMostMoved}) EXPECT_GT(TextPixels(*p, r), 40u) << r.name;
    }
    // Five times the displacement: other numbers under the same words.
    EXPECT_FALSE(SameRegion(a, b, kMostMoved));
    EXPECT_TRUE(SameRegion(a, b, kWords));
    // The same run draws the same picture.
    ASSERT_EQ(Run({"-o", "c.obj", "--set", "Displacement=0.1", "--preview", "c.png"}).status, 0);
    EXPECT_EQ(Output("c.png"), Output("a.png"));
}

TEST_F(DeformAnimation, APreviewWithoutMovementWritesZeroAtBothEnds) {
    ASSERT_EQ(Run({"-o", "still.obj", "--set", "Displacement=0", "--preview", "still.png"}).status, 0);
    const Picture p = ReadPng(folder.Path() / "still.png");
    ASSERT_EQ(p.height, 512);
    // "0" is one glyph, at the left of its region and at the right of the other.
    const TextRegion zero_left = {"0 at the left", 16, 26}, zero_right = {"0 at the right", 486, 496};
    EXPECT_GT(TextPixels(p, zero_left), 20u);
    EXPECT_GT(TextPixels(p, zero_right), 20u);
    EXPECT_EQ(TextPixels(p, {"after the left 0", 28, 140}), 0u);
    EXPECT_EQ(TextPixels(p, {"before the right 0", 372, 484}), 0u);
}

}  // namespace
