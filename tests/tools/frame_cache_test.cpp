// Caches of a whole frame set, read back byte by byte by readers of their own here.
#include "frame_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cache_readers.h"
#include "case_name.h"
#include "file_io.h"
#include "mesh_error.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;
using cache_readers::FloatAt;
using cache_readers::Uint32At;
using GltfReader = cache_readers::Gltf;

// Three points moving differently in each frame, so that a frame in the wrong place shows.
std::vector<Point> FramePoints(long long frame) {
    const double t = static_cast<double>(frame);
    // Values such as 1/3 and 0.1 have no exact float32 form, so the readers must find them
    // rounded, not merely copied. Frame 2 gives (0.2, -2, 3.5), (1/3, 1, -7) and (0.002, 2, -0.2).
    return {{0.1 * t, -2.0, 3.5}, {1.0 / 3.0, 0.25 * t * t, -7.0}, {1e-3 * t, 2.0, -0.1 * t}};
}

// A square and a triangle sharing an edge, with normals along z.
MeshObject TwoFaces() {
    MeshObject o;
    o.name = "plate";
    o.kind = GeometryKind::PolygonMesh;
    o.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}};
    o.normals.assign(5, Point{0, 0, 1});
    o.polygons = {{0, 1, 2, 3}, {1, 4, 2}};
    return o;
}

// The plate bent up along x by frame: its normals tilt, unlike the stored ones.
std::vector<Point> BentPlate(long long frame) {
    std::vector<Point> p = TwoFaces().positions;
    // The height depends on x alone. At frame 4 the points at x = 0 stay at 0, those at x = 1 rise
    // to 0.2 and the one at x = 2 to 0.8.
    for (Point& q : p) q.z = 0.05 * static_cast<double>(frame) * q.x * q.x;
    return p;
}

std::vector<Point> Velocities(long long frame) {
    std::vector<Point> v = BentPlate(frame);
    // Not the real speed of the plate, just values that differ by point and frame. The new point
    // is built in full from the old q before it is assigned, so z and x are still positions when
    // read. Point 4 at frame 4 gives (0.8, -2, 8).
    for (Point& q : v) q = Point{q.z, -q.x, 2.0 * static_cast<double>(frame)};
    return v;
}

// Counts whatever lies directly in the folder, under any name, so a leftover temporary is noticed
// without the test knowing what it is called.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// The kind stays at its default, which the glTF test at the end expects to be drawn as points. The
// positions only set the count; the ones that reach the file come from Write.
MeshObject PointsObject(std::size_t count) {
    MeshObject o;
    o.positions.resize(count);
    return o;
}

// Writes the frames of settings in the order given.
void WriteCache(const std::filesystem::path& path, const MeshObject& object, const CacheSettings& settings,
                const std::vector<std::size_t>& order,
                const std::function<std::vector<Point>(long long)>& points = FramePoints,
                const std::function<std::vector<Point>(long long)>& velocities = nullptr) {
    // The entries of order are positions in settings.frames, not frame numbers: with frames 10 to
    // 13 and order 3, 0, 2, 1, frame 13 is written first. All the points go in as a single list,
    // and without a velocity function an empty list is passed. Commit comes last, as it throws
    // while a frame is still unwritten.
    const std::unique_ptr<FrameCache> cache = MakeFrameCache(path, object, settings);
    for (std::size_t k : order) {
        const std::vector<std::vector<Point>> lists{points(settings.frames[k])};
        const std::vector<Point> v = velocities ? velocities(settings.frames[k]) : std::vector<Point>{};
        cache->Write(k, PointLists(lists), v);
    }
    cache->Commit();
}

struct PointCacheCase {
    std::string name;
    std::filesystem::path file;
    std::vector<long long> frames;
    std::vector<std::size_t> order;  // in which the frames finish
};

class PointCacheFile : public ::testing::TestWithParam<PointCacheCase> {};

TEST_P(PointCacheFile, HoldsItsHeaderAndEveryFrameAtItsPlace) {
    const PointCacheCase& row = GetParam();
    const ScratchFolder scratch;
    const std::filesystem::path path = scratch.Path() / row.file;
    CacheSettings settings;
    settings.frames = row.frames;
    settings.fps = 25.0;
    WriteCache(path, PointsObject(3), settings, row.order);
    const std::string bytes = ReadWholeFile(path);
    const bool mdd = path.extension() == ".mdd";
    const std::size_t frames = row.frames.size();
    std::size_t header;
    if (mdd) {
        // An MDD header is two 32-bit counts followed by one float time per frame, so its length
        // depends on the frames: 24 bytes for four of them.
        header = 8 + 4 * frames;
        EXPECT_EQ(Uint32At(bytes, 0, true), frames);
        EXPECT_EQ(Uint32At(bytes, 4, true), 3u);
        // Times are in seconds from the first frame, whatever its number. For frames 1, 2, 10, 30
        // at 25 fps the last is 29 / 25 = 1.16.
        for (std::size_t k = 0; k < frames; ++k)
            EXPECT_EQ(FloatAt(bytes, 8 + 4 * k, true),
                      static_cast<float>(static_cast<double>(row.frames[k] - row.frames[0]) / 25.0))
                << "time of frame " << row.frames[k];
    } else {
        // The PC2 header has a fixed length: 12 bytes of signature, then version, point count,
        // start, step and frame count at 4 bytes each.
        header = 32;
        // The length is given because the signature ends in a zero byte, at which a string built
        // from the literal alone would stop, one byte short.
        EXPECT_EQ(bytes.substr(0, 12), std::string("POINTCACHE2\0", 12));
        EXPECT_EQ(Uint32At(bytes, 12, false), 1u);
        EXPECT_EQ(Uint32At(bytes, 16, false), 3u);
        EXPECT_EQ(FloatAt(bytes, 20, false), static_cast<float>(row.frames[0]));
        // The step is the distance between the first two frames, 3 for -4, -1, 2. A single frame
        // has no distance to measure, and 1 is expected instead.
        EXPECT_EQ(FloatAt(bytes, 24, false), frames > 1 ? static_cast<float>(row.frames[1] - row.frames[0]) : 1.0f);
        EXPECT_EQ(Uint32At(bytes, 28, false), frames);
    }
    // Three points of three floats take 36 bytes per frame, so four PC2 frames make 32 + 144 = 176
    // bytes. This is an ASSERT because the reads below rely on the size.
    ASSERT_EQ(bytes.size(), header + frames * 3 * 12);
    for (std::size_t k = 0; k < frames; ++k) {
        const std::vector<Point> expected = FramePoints(row.frames[k]);
        for (std::size_t i = 0; i < 3; ++i) {
            // A frame's place follows from its position in the list, not from when it finished. In
            // a PC2 file, point 1 of the third frame starts at 32 + (2 * 3 + 1) * 12 = 116.
            const std::size_t at = header + (k * 3 + i) * 12;
            EXPECT_EQ(FloatAt(bytes, at, mdd), static_cast<float>(expected[i].x)) << "frame " << row.frames[k] << " point " << i;
            EXPECT_EQ(FloatAt(bytes, at + 4, mdd), static_cast<float>(expected[i].y)) << "frame " << row.frames[k] << " point " << i;
            EXPECT_EQ(FloatAt(bytes, at + 8, mdd), static_cast<float>(expected[i].z)) << "frame " << row.frames[k] << " point " << i;
        }
    }
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u) << "no temporary left";
}

// Uneven frames appear only for MDD, which stores a time for each frame, while PC2 has just a
// start and a step. The name in capitals checks that the extension is recognised in either case.
INSTANTIATE_TEST_SUITE_P(
    Formats, PointCacheFile,
    ::testing::Values(PointCacheCase{"Pc2InOrder", "a.pc2", {1, 2, 3, 4}, {0, 1, 2, 3}},
                      PointCacheCase{"Pc2OutOfOrder", "a.PC2", {10, 11, 12, 13}, {3, 0, 2, 1}},
                      PointCacheCase{"Pc2Stepped", "a.pc2", {-4, -1, 2}, {2, 1, 0}},
                      PointCacheCase{"Pc2OneFrame", "a.pc2", {7}, {0}},
                      PointCacheCase{"MddOutOfOrder", "a.mdd", {5, 6, 7, 8}, {1, 3, 0, 2}},
                      PointCacheCase{"MddUnevenFrames", "a.mdd", {1, 2, 10, 30}, {3, 2, 1, 0}}),
    vorrel_test::CaseName());

struct RefusalCase {
    std::string name;
    std::filesystem::path file;
    std::vector<long long> frames;
    std::string message;
};

class RefusedCache : public ::testing::TestWithParam<RefusalCase> {};

// The refusal has to come from MakeFrameCache itself, before any frame is written, and the folder
// must be empty afterwards, so no temporary may be left by then.
TEST_P(RefusedCache, SaysWhyAndWritesNothing) {
    const RefusalCase& row = GetParam();
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = row.frames;
    MeshObject object = PointsObject(3);
    // The object is picked by the name of the row, so renaming that row would give it three points
    // and lose the refusal it expects.
    if (row.name == "GltfOfNoPoints") object = PointsObject(0);
    try {
        MakeFrameCache(scratch.Path() / row.file, object, settings);
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr((scratch.Path() / row.file).string() + ": " + row.message));
    }
    EXPECT_EQ(EntriesIn(scratch.Path()), 0u);
}

// The step is taken from the first two frames: for 1, 2, 4 it is 1, and the message names the
// first neighbours that break it, 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Formats, RefusedCache,
    ::testing::Values(RefusalCase{"UnknownExtension", "a.abc", {1}, "unknown cache type '.abc' (supported: .pc2, .mdd, .gltf, .glb)"},
                      RefusalCase{"Pc2UnevenFrames", "a.pc2", {1, 2, 4}, "a PC2 cache holds evenly spaced frames; frames 2, 4 break the step of 1"},
                      RefusalCase{"GltfOfNoPoints", "a.glb", {1, 2}, "an object without points makes no glTF cache"}),
    vorrel_test::CaseName());

// The inner block is there for the destructor: the cache must be gone before the folder is
// counted, as dropping it is what removes its temporary.
TEST(FrameCache, AnUnfinishedCacheLeavesNothingBehind) {
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = {1, 2, 3};
    for (const char* name : {"a.pc2", "a.mdd", "a.glb", "a.gltf"}) {
        const std::filesystem::path path = scratch.Path() / name;
        {
            const std::unique_ptr<FrameCache> cache = MakeFrameCache(path, PointsObject(3), settings);
            const std::vector<std::vector<Point>> lists{FramePoints(1)};
            // Index 0 is frame 1, so frames 2 and 3 are both missing, and the error names the
            // first of them.
            cache->Write(0, PointLists(lists), {});
            EXPECT_GT(EntriesIn(scratch.Path()), 0u) << name << ": its temporary is there while it is written";
            try {
                cache->Commit();
                FAIL() << name << ": committed without frames 2 and 3";
            } catch (const MeshError& e) {
                EXPECT_THAT(e.what(), HasSubstr(path.string() + ": frame 2 was never written"));
            }
        }
        EXPECT_EQ(EntriesIn(scratch.Path()), 0u) << name;
    }
}

// The largest float32 is about 3.4e38, so 1e39 is finite as a double but would become infinite in
// the file. The error must come from Write.
TEST(FrameCache, RefusesAPointThatFloat32CannotHold) {
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = {4, 5};
    for (const char* name : {"a.pc2", "a.glb"}) {
        const std::unique_ptr<FrameCache> cache = MakeFrameCache(scratch.Path() / name, PointsObject(3), settings);
        std::vector<std::vector<Point>> lists{FramePoints(5)};
        lists[0][2].y = 1e39;
        try {
            // Index 1 is frame 5, and the message has to give the frame number, not the index. For
            // the glTF file this frame arrives before the first one, and must still be refused at
            // once instead of when it is made into a change.
            cache->Write(1, PointLists(lists), {});
            FAIL() << name << ": no error";
        } catch (const MeshError& e) {
            EXPECT_THAT(e.what(), HasSubstr(name + std::string(": frame 5: point 2 lies beyond what float32 holds")));
        }
    }
}

// Within the one rounding of a change from the base and the one of adding it back.
void ExpectSameFloats(const std::vector<float>& shown, const std::vector<Point>& expected, const std::string& what) {
    // In a helper, ASSERT returns only from the helper: the loop below is kept from reading past
    // the end, but the calling test goes on.
    ASSERT_EQ(shown.size(), 3 * expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c) {
            const double e = c == 0 ? expected[i].x : c == 1 ? expected[i].y : expected[i].z;
            const float f = static_cast<float>(e);
            // The allowance is about two float32 steps, relative for large values and absolute
            // below 1, where small results can come from larger terms that cancel. For 7 it is
            // 1.68e-6.
            EXPECT_NEAR(shown[3 * i + c], f, std::max(std::fabs(f), 1.0f) * 2.4e-7f) << what << " point " << i << "." << c;
        }
}

// The normal of a point on one face alone: that face's, as both faces of the bent plate
// stay flat (the square in the plane z = a x, the triangle in z = 3 a x - 2 a).
Point NormalOfBentPlate(long long frame, std::size_t point) {
    // The square rises from 0 to a between x = 0 and 1, and the triangle from a to 4a between x =
    // 1 and 2, hence the slopes a and 3a. At frame 4, a is 0.2, and point 4 has slope 0.6 and
    // normal (-0.514, 0, 0.857).
    const double a = 0.05 * static_cast<double>(frame);
    const double slope = point == 4 ? 3 * a : a;
    const double length = std::sqrt(slope * slope + 1);
    return Point{-slope / length, 0, 1 / length};
}

TEST(GltfCache, ShowsTheFirstFrameAndEachLaterOneThroughItsTarget) {
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = {3, 4, 6, 7};
    settings.fps = 12.0;
    settings.velocities = true;
    for (const char* name : {"plate.glb", "plate.gltf"}) {
        const std::filesystem::path path = scratch.Path() / name;
        // Frame 6 is written before frame 3, the base that the changes are measured from, so the
        // writer has to hold it until the base is known.
        WriteCache(path, TwoFaces(), settings, {2, 0, 3, 1}, BentPlate, Velocities);
        const GltfReader reader(path);
        const Json& doc = reader.Document();
        EXPECT_EQ(doc["nodes"][0]["name"], "plate");
        // Four frames make three targets, because the first frame is the base mesh itself and
        // needs none.
        EXPECT_EQ(doc["meshes"][0]["extras"]["targetNames"], Json({"frame 4", "frame 6", "frame 7"}));
        EXPECT_EQ(reader.Primitive()["mode"], 4);
        // Mode 4 is triangles, so the square is split as a fan from its first corner, into 0 1 2
        // and 0 2 3, while the triangle passes through as it is.
        EXPECT_EQ(reader.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2}));
        ASSERT_EQ(reader.Primitive()["targets"].size(), 3u);
        for (int k = -1; k < 3; ++k) {
            // Target k shows the frame at k + 1, and -1 stands for the base alone: k = 1 is frame
            // 6.
            const long long frame = settings.frames[static_cast<std::size_t>(k + 1)];
            const std::string what = std::string(name) + " frame " + std::to_string(frame);
            ExpectSameFloats(reader.Shown("POSITION", k), BentPlate(frame), what + " POSITION");
            ExpectSameFloats(reader.Shown("_VELOCITY", k), Velocities(frame), what + " _VELOCITY");
            // Points 1 and 2 are left out below, since they belong to both faces and their normals
            // depend on how the two are weighted.
            const std::vector<float> normals = reader.Shown("NORMAL", k);
            // Points 0 and 3 lie on the square alone, point 4 on the triangle alone.
            for (std::size_t i : {0u, 3u, 4u}) {
                const Point n = NormalOfBentPlate(frame, i);
                EXPECT_NEAR(normals[3 * i], n.x, 1e-6) << what << " NORMAL " << i;
                EXPECT_NEAR(normals[3 * i + 1], n.y, 1e-6) << what << " NORMAL " << i;
                EXPECT_NEAR(normals[3 * i + 2], n.z, 1e-6) << what << " NORMAL " << i;
            }
            // The bounds of each POSITION accessor are those of its data.
            const std::size_t accessor = k < 0 ? reader.Primitive()["attributes"]["POSITION"].get<std::size_t>()
                                               : reader.Primitive()["targets"][static_cast<std::size_t>(k)]["POSITION"].get<std::size_t>();
            const std::vector<float> data = reader.Floats(accessor);
            for (std::size_t c = 0; c < 3; ++c) {
                float lo = data[c], hi = data[c];
                // The data is x y z in turn, so starting at c and stepping by 3 stays on one axis.
                // For a target these are bounds of the changes, not of the positions shown.
                for (std::size_t i = c; i < data.size(); i += 3) lo = std::min(lo, data[i]), hi = std::max(hi, data[i]);
                EXPECT_EQ(doc["accessors"][accessor]["min"][c].get<double>(), lo) << what;
                EXPECT_EQ(doc["accessors"][accessor]["max"][c].get<double>(), hi) << what;
            }
        }
        const Json& sampler = doc["animations"][0]["samplers"][0];
        // STEP holds each frame until the next. Linear interpolation would blend neighbouring
        // targets into shapes that were never computed.
        EXPECT_EQ(sampler["interpolation"], "STEP");
        EXPECT_EQ(doc["animations"][0]["channels"][0]["target"], Json({{"node", 0}, {"path", "weights"}}));
        // Seconds from the first frame: 3, 4, 6, 7 at 12 fps become 0, 1, 3 and 4 twelfths, so the
        // gap at the skipped frame 5 is kept.
        EXPECT_EQ(reader.Floats(sampler["input"].get<std::size_t>()),
                  (std::vector<float>{0.0f, static_cast<float>(1 / 12.0), static_cast<float>(3 / 12.0), static_cast<float>(4 / 12.0)}));
        // One row of three weights per frame: all zero for the base, then a single 1 that moves
        // along by one target each time.
        EXPECT_EQ(reader.Floats(sampler["output"].get<std::size_t>()),
                  (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
}

// A frame that finishes before the first is made a change from it at the end: the same
// file as when the first comes first.
TEST(GltfCache, IsTheSameWhicheverFrameFinishesFirst) {
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = {1, 2, 3, 4, 5};
    settings.velocities = true;
    WriteCache(scratch.Path() / "in-order.glb", TwoFaces(), settings, {0, 1, 2, 3, 4}, BentPlate, Velocities);
    WriteCache(scratch.Path() / "first-last.glb", TwoFaces(), settings, {4, 2, 3, 1, 0}, BentPlate, Velocities);
    // The whole files are compared, so the layout and the JSON must not depend on the finishing
    // order either, and a change worked out late must round as one made at once.
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "in-order.glb"), ReadWholeFile(scratch.Path() / "first-last.glb"));
}

TEST(GltfCache, KeptNormalsHaveNoChangesAndCurvesAreDrawnAsLines) {
    const ScratchFolder scratch;
    CacheSettings settings;
    settings.frames = {1, 2};
    // The stored normals are kept although the plate bends, so they are the same in each frame and
    // the targets need no NORMAL. Velocities were not asked for and must not appear.
    settings.normals = NormalsOnWrite::AsRead;
    WriteCache(scratch.Path() / "kept.glb", TwoFaces(), settings, {0, 1}, BentPlate);
    const GltfReader kept(scratch.Path() / "kept.glb");
    EXPECT_TRUE(kept.Primitive()["attributes"].contains("NORMAL"));
    EXPECT_FALSE(kept.Primitive()["targets"][0].contains("NORMAL"));
    EXPECT_FALSE(kept.Primitive()["attributes"].contains("_VELOCITY"));
    ExpectSameFloats(kept.Shown("NORMAL", -1), TwoFaces().normals, "kept normals");

    MeshObject curves = PointsObject(3);
    curves.kind = GeometryKind::CurveList;
    curves.curves = {{0, 1, 2}};
    WriteCache(scratch.Path() / "curve.glb", curves, settings, {1, 0});
    const GltfReader curve(scratch.Path() / "curve.glb");
    // Mode 1 draws separate lines, two indices each, so a curve through 0 1 2 has to repeat its
    // middle point.
    EXPECT_EQ(curve.Primitive()["mode"], 1);
    EXPECT_EQ(curve.Indices(), (std::vector<std::uint32_t>{0, 1, 1, 2}));
    // Target 0 is frame 2, which was written first here.
    ExpectSameFloats(curve.Shown("POSITION", 0), FramePoints(2), "curve frame 2");

    WriteCache(scratch.Path() / "cloud.glb", PointsObject(3), settings, {0, 1});
    const GltfReader cloud(scratch.Path() / "cloud.glb");
    // Mode 0 draws each point once in stored order, so the cloud needs no index list.
    EXPECT_EQ(cloud.Primitive()["mode"], 0);
    EXPECT_FALSE(cloud.Primitive().contains("indices"));
}

}  // namespace
}  // namespace vorrel::mesh
