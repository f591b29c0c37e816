// `vorrel noise`, `vorrel page` and `vorrel demo`, run as built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "mesh_file.h"
#include "png_read.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The input mixes a blank line, leading spaces, a tab, a CRLF ending and a last line without a
// newline. The first and last points are the same, so their output lines must match.
TEST(VorrelNoise, PrintsEachPointsValueRoundTrippably) {
    ScratchFolder folder;
    const RunResult r = RunVorrel({"noise"}, folder.Path(), "1 2 3\n\n  0.5\t-7.25 1e3\r\n1 2 3");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;  // the blank line gives none
    EXPECT_THAT(lines[0], StartsWith("0.426597504407"));
    EXPECT_EQ(lines[2], lines[0]);
    double value = 0.0;
    const auto parsed = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), value);
    // The number must fill its whole line: a stray carriage return or trailing text would stop the
    // parse before the end.
    EXPECT_EQ(parsed.ptr, lines[0].data() + lines[0].size());
    char again[32];
    // Seventeen significant digits tell any two doubles apart, so printing the parsed value again
    // must give the same text. to_chars writes no terminator, which is why the string is built
    // from the pointer pair.
    const auto printed = std::to_chars(again, again + sizeof again, value, std::chars_format::general, 17);
    EXPECT_EQ(std::string(again, printed.ptr), lines[0]);
}

TEST(VorrelNoise, SettingsChangeTheEvaluatorAsOnTheProperty) {
    ScratchFolder folder;
    const RunResult plain = RunVorrel({"noise"}, folder.Path(), "0.3 0.2 0.1\n");
    // 0.3 - 0.5 gives exactly the double nearest -0.2, so this output can be compared as text with
    // the run at -0.2 below, without a tolerance.
    const RunResult shifted = RunVorrel({"noise", "--set", "Perlin_posx=0.5"}, folder.Path(), "0.3 0.2 0.1\n");
    const RunResult moved = RunVorrel({"noise"}, folder.Path(), "-0.2 0.2 0.1\n");
    // With default settings this point gives about 0.4266 (see the test above), so a maximum of
    // 0.25 must cut it to exactly that.
    const RunResult off = RunVorrel({"noise", "--set", "Perlin_clamp_max=0.25"}, folder.Path(), "1 2 3\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(shifted.out, plain.out);
    // Moving the noise field by +0.5 in x samples it where the point would be 0.5 lower.
    EXPECT_EQ(shifted.out, moved.out);
    EXPECT_EQ(off.out, "0.25\n");
    // Moved onto the point, the noise samples the lattice origin: exactly the middle of the range.
    const RunResult on_lattice = RunVorrel({"noise", "-q", "--set", "Perlin_posx=1.5", "--set", "Perlin_posy=2.5"},
                                           folder.Path(), "1.5 2.5 0\n");
    EXPECT_EQ(on_lattice.out, "0.5\n") << on_lattice.err;
}

TEST(VorrelNoise, DrawsAGreyPictureOfTheRectangle) {
    ScratchFolder folder;
    // 64x48 pixels over a 4 by 3 rectangle is 16 pixels a unit both ways.
    const RunResult r = RunVorrel({"noise", "--image", "n.png", "--size", "64x48", "--extent", "0,0,4,3", "--z", "0.5"},
                                  folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture picture = ReadPng(folder.Path() / "n.png");
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    // A flat picture would have the right size too; more than 20 grey levels shows that the noise
    // was drawn.
    EXPECT_GT(picture.DistinctLevels(), 20);
}

// The program's version is the project's; the plug-in's is what it registers with the host.
TEST(VorrelVersion, NamesTheProgramsAndThePluginsVersions) {
    ScratchFolder folder;
    // Without --plugin the program is expected to find the plug-in in its own folder, so the
    // expected path is built from the program's.
    const std::filesystem::path plugin = std::filesystem::path(VORREL_PROGRAM).parent_path() / "TQVORRELPlugin.so";
    const RunResult r = RunVorrel({"--version"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("vorrel ") + VORREL_VERSION + "\nplug-in tq_xsiVorrel 1.6 (" + plugin.string() + ")\n");
    EXPECT_EQ(r.err, "");

    // The program's own version still reaches standard output when the plug-in fails to load; only
    // the plug-in's line is absent, and the status becomes 1.
    const RunResult missing = RunVorrel({"--version", "--plugin", "none.so"}, folder.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, std::string("vorrel ") + VORREL_VERSION + "\n");
    EXPECT_THAT(missing.err, HasSubstr("cannot load the plug-in ./none.so: not a plug-in: no such file"));
}

TEST(VorrelPage, ShowsTheTabsWithTheCurrentValues) {
    ScratchFolder folder;
    // Frame 6 lies halfway between the keys at 1 and 11, so the time shown is 0 + 10 * (6 - 1) /
    // (11 - 1) = 5. Surface_decay is set by number and the rotation order by label, yet the page
    // shows labels for both.
    const RunResult r = RunVorrel({"page", "--set", "Displacement=2.5", "--set", "Surface_decay=2", "--set", "Perlin_rot_order=ZYX", "--key",
                                   "Perlin_time=1:0", "--key", "Perlin_time=11:10", "--frame", "6"},
                                  folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The first string spans several lines and so fixes their order as well; the others may appear
    // anywhere in the page.
    for (const char* expected : {"[Overview]\nSettings\n  Mute: False\n  Displacement: 2.5\n", "[Transform]\n", "[About]\n",
                                 "Nurbs surface decay: V inverse", "Rotation order: ZYX", "  Time: 5\n", "\"Tested on host version 5.1\""})
        EXPECT_THAT(r.out, HasSubstr(expected));
}

// One demo run serves all the tests of this suite, which read its files and output through the
// static pointers. A test that writes must leave the demo folder as it is, because later tests
// read it.
class VorrelDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        // A failed run is only stored here, so each test checks the status before it looks at any
        // output.
        result = new RunResult(RunVorrel({"demo", "--out", "demo", "--jobs", "3"}, folder->Path()));
    }
    static void TearDownTestSuite() {
        delete result;
        delete folder;
    }
    static std::filesystem::path Demo() { return folder->Path() / "demo"; }

    static ScratchFolder* folder;
    static RunResult* result;
};

ScratchFolder* VorrelDemo::folder = nullptr;
RunResult* VorrelDemo::result = nullptr;

TEST_F(VorrelDemo, SaysWhereItPutTheFrames) {
    ASSERT_EQ(result->status, 0) << result->err;
    for (const char* line : {"demo/sphere_####.obj", "demo/curves_####.obj", "demo/surface_####.obj", "demo/cloud_####.ply",
                             "demo/preview.png"})
        EXPECT_THAT(result->out, HasSubstr(line));
    // Standard error is a file: a line for each frame, and the plug-in's INFO lines only with -v.
    EXPECT_THAT(result->err, Not(HasSubstr("// INFO")));
    for (int frame = 1; frame <= 24; ++frame) {
        char sphere[64];
        std::snprintf(sphere, sizeof sphere, "vorrel: wrote demo/sphere_%04d.obj, demo/curves_%04d.obj", frame, frame);
        EXPECT_THAT(result->err, HasSubstr(sphere));
        // The comma after the number keeps frame 1 from being found in frame 10 or 12.
        EXPECT_THAT(result->err, HasSubstr("(frame " + std::to_string(frame) + ", "));
    }
    std::size_t frame_lines = 0;
    // rfind from position 0 can match only at the start of the line, and the comparison adds 0 or
    // 1. The total rules out repeated or extra frame lines, which the substring checks above would
    // let through.
    for (const std::string& line : Lines(result->err)) frame_lines += line.rfind("vorrel: wrote ", 0) == 0;
    EXPECT_EQ(frame_lines, 24u) << result->err;
}

// Each object's 24 frames read back with the same parsers, each frame its own shape.
TEST_F(VorrelDemo, WritesEveryFrameOfEveryObject) {
    ASSERT_EQ(result->status, 0) << result->err;
    const struct {
        const char* stem;
        const char* extension;
        vorrel::mesh::GeometryKind kind;
    } objects[] = {{"sphere", ".obj", vorrel::mesh::GeometryKind::PolygonMesh},
                   {"curves", ".obj", vorrel::mesh::GeometryKind::CurveList},
                   {"surface", ".obj", vorrel::mesh::GeometryKind::PolygonMesh},
                   {"cloud", ".ply", vorrel::mesh::GeometryKind::PointCloud}};
    for (const auto& o : objects) {
        // Empty for frame 1, so its comparison passes; from then on each frame is compared with
        // the one just before it.
        std::vector<vorrel::mesh::Point> previous;
        for (int frame = 1; frame <= 24; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%04d%s", o.stem, frame, o.extension);
            const auto document = vorrel::mesh::ReadMeshFile(Demo() / name);
            const vorrel::mesh::MeshObject& object = document->Objects().at(0);
            EXPECT_EQ(object.kind, o.kind) << name;
            EXPECT_GT(object.positions.size(), 50u) << name;
            EXPECT_NE(object.positions, previous) << name;
            previous = object.positions;
        }
    }
}

// The surface decays along V: its first two rows of control points stay where they are
// in every frame, while the rest moves.
TEST_F(VorrelDemo, TheSurfaceDecaysAlongV) {
    ASSERT_EQ(result->status, 0) << result->err;
    const auto first = vorrel::mesh::ReadMeshFile(Demo() / "surface_0001.obj");
    const auto last = vorrel::mesh::ReadMeshFile(Demo() / "surface_0024.obj");
    const auto& a = first->Objects()[0].positions;
    const auto& b = last->Objects()[0].positions;
    // Points are stored row by row along U, 12 to a row and 14 rows along V, 168 in all. Indices 0
    // to 23 are therefore the two rows that must stay, compared exactly, and the other 144 must
    // all differ between frames 1 and 24.
    const std::size_t row = 12;  // control points in U
    ASSERT_EQ(a.size(), row * 14);
    for (std::size_t i = 0; i < 2 * row; ++i) EXPECT_EQ(a[i], b[i]) << i;
    std::size_t moved = 0;
    for (std::size_t i = 2 * row; i < a.size(); ++i) moved += a[i] != b[i];
    EXPECT_EQ(moved, a.size() - 2 * row);
}

TEST_F(VorrelDemo, ThePreviewShowsTheObjects) {
    ASSERT_EQ(result->status, 0) << result->err;
    const Picture picture = ReadPng(Demo() / "preview.png");
    // The loops below index the pixels with a fixed width of 512, so another size must end the
    // test here.
    ASSERT_EQ(picture.width, 512);
    ASSERT_EQ(picture.height, 512);
    EXPECT_GT(picture.CoveredShare(), 0.10);
    EXPECT_LT(picture.CoveredShare(), 0.80);
    // The four objects sit on a grid: each quarter of the picture shows some of them.
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            // Counts pixels whose three colour bytes differ from those of the top left pixel,
            // taken as background; the fourth byte is ignored.
            std::size_t covered = 0;
            for (int y = qy * 256; y < qy * 256 + 256; ++y)
                for (int x = qx * 256; x < qx * 256 + 256; ++x)
                    covered += std::memcmp(&picture.rgba[(static_cast<std::size_t>(y) * 512 + x) * 4], &picture.rgba[0], 3) != 0;
            // 65536 / 50 is 1310 in whole numbers, so about 2% of the quarter must be covered.
            EXPECT_GT(covered, 256u * 256u / 50) << "quarter " << qx << "," << qy;
        }
}

// The camera fits the deformed sphere above the legend's band however far it moved: no
// drawn pixel on the frame's edge, and the sphere reaching across most of it.
TEST_F(VorrelDemo, APreviewIsFittedToTheDeformedGeometry) {
    ASSERT_EQ(result->status, 0) << result->err;
    // The legend's 48 rows are left out of the scans, or its ramp and text would count as part of
    // the sphere.
    constexpr int kSceneHeight = 512 - 48;
    for (const char* displacement : {"0.01", "1", "50"}) {
        const std::string png = std::string("sphere_") + displacement + ".png";
        const RunResult r = RunVorrel({"deform", "demo/sphere_0001.obj", "-o", std::string("sphere_") + displacement + ".obj",
                                       "--set", std::string("Displacement=") + displacement, "--preview", png},
                                      folder->Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture p = ReadPng(folder->Path() / png);
        ASSERT_EQ(p.width, 512) << displacement;
        // The box starts inside out, so the first drawn pixel sets all four sides. If nothing is
        // drawn, right stays -1 and the assertion after the scan stops the test.
        int left = 512, right = -1, top = kSceneHeight, bottom = -1;
        for (int y = 0; y < kSceneHeight; ++y)
            for (int x = 0; x < 512; ++x)
                if (!p.IsBackground(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << displacement << ": nothing drawn";
        EXPECT_GT(left, 0) << displacement;
        EXPECT_LT(right, 511) << displacement;
        EXPECT_GT(top, 0) << displacement;
        EXPECT_LT(bottom, kSceneHeight - 1) << displacement;
        // The tighter direction decides the fit, so only the larger share counts: at least 436 of
        // 512 columns or 395 of 464 rows. The + 1 is there because both ends of the box are drawn
        // pixels.
        EXPECT_GT(std::max((right - left + 1) / 512.0, (bottom - top + 1) / static_cast<double>(kSceneHeight)), 0.85) << displacement;
        double covered = 0;
        for (int y = 0; y < kSceneHeight; ++y)
            for (int x = 0; x < 512; ++x) covered += !p.IsBackground(x, y);
        // A few scattered pixels could stretch the box, so the drawn area must also pass 40% of
        // the scene, about 95,000 of its 237,568 pixels.
        EXPECT_GT(covered / (512.0 * kSceneHeight), 0.4) << displacement;
    }
}

}  // namespace
