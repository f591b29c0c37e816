// Geometry made once and added to many hosts: the same points and normals in each, no
// host's changes seen by another, and usable from many threads at once.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "standin.h"

using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

// Two quads folded along x = 1, so that the middle points' normals are an average.
const std::vector<CVector3> kFolded{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 0, -1}, {1, 0, -1}, {2, 1, -1}};
const std::vector<long> kSizes{4, 4};
const std::vector<long> kCorners{0, 1, 4, 3, 1, 2, 5, 4};

CVector3 Moved(const CVector3& p, double dx, double dy) { return CVector3(p.GetX() + dx, p.GetY() + dy, p.GetZ()); }

XSI::CPointRefArray PointsOf(const XSI::X3DObject& object) {
    return object.GetActivePrimitive().GetGeometry().GetPoints();
}

TEST(SharedGeometry, PackedPolygonsGiveWhatPolygonByPolygonGives) {
    standin::Host host;
    const XSI::X3DObject listed = host.AddPolygonMesh(L"listed", kFolded, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    const XSI::X3DObject packed =
        host.AddGeometry(L"packed", standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners));
    ASSERT_TRUE(packed.IsValid());
    EXPECT_EQ(packed.GetType(), L"polymsh");
    const CVector3Array a = PointsOf(listed).GetNormalArray(), b = PointsOf(packed).GetNormalArray();
    ASSERT_EQ(b.GetCount(), 6);
    for (long i = 0; i < 6; ++i) EXPECT_EQ(a[i], b[i]) << "normal " << i;
    EXPECT_NE(b[1], CVector3(0, 1, 0)) << "the fold's normal averages both faces";
}

struct InvalidCase {
    const char* name;
    standin::Geometry geometry;
};

void PrintTo(const InvalidCase& row, std::ostream* os) { *os << row.name; }

class InvalidGeometryTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidGeometryTest, IsRefusedAndAddsNoObject) {
    EXPECT_FALSE(GetParam().geometry.IsValid());
    standin::Host host;
    EXPECT_FALSE(host.AddGeometry(L"bad", GetParam().geometry).IsValid());
    EXPECT_EQ(host.Root().GetChildren().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InvalidGeometryTest,
    ::testing::Values(
        InvalidCase{"sizes_short_of_the_corners", standin::Geometry::PolygonMesh(kFolded, {4}, kCorners)},
        InvalidCase{"sizes_past_the_corners", standin::Geometry::PolygonMesh(kFolded, {4, 5}, kCorners)},
        InvalidCase{"negative_size", standin::Geometry::PolygonMesh(kFolded, {-1, 9}, kCorners)},
        InvalidCase{"mesh_normals_not_one_per_point",
                    standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners, {{0, 1, 0}})},
        InvalidCase{"cloud_normals_not_one_per_point", standin::Geometry::PointCloud({{0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}})},
        InvalidCase{"made_empty", standin::Geometry()}),
    [](const ::testing::TestParamInfo<InvalidCase>& row) { return std::string(row.param.name); });

// Every host moves its copy by its own amount; each must see only its own move, and a
// host that adds the geometry afterwards the points as they were made.
TEST(SharedGeometry, HostsOnManyThreadsShareItAndChangeOnlyTheirOwnPoints) {
    const standin::Geometry folded = standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners);
    const standin::Geometry given = standin::Geometry::PointCloud(kFolded, std::vector<CVector3>(6, CVector3(0, 0, 1)));
    standin::Host reference;
    const CVector3Array normals = PointsOf(reference.AddGeometry(L"mesh", folded)).GetNormalArray();

    constexpr int kHosts = 8;
    std::vector<int> wrong(kHosts, -1);
    std::vector<std::thread> workers;
    for (int w = 0; w < kHosts; ++w)
        workers.emplace_back([&, w] {
            standin::Host host;
            const XSI::X3DObject mesh = host.AddGeometry(L"mesh", folded);
            const XSI::X3DObject cloud = host.AddGeometry(L"cloud", given);
            int bad = 0;
            for (int round = 0; round < 20; ++round) {
                CVector3Array moved = PointsOf(mesh).GetPositionArray();
                for (long i = 0; i < moved.GetCount(); ++i) moved[i] = Moved(kFolded[i], w, round);
                if (PointsOf(mesh).PutPositionArray(moved) != XSI::CStatus::OK) ++bad;
                const CVector3Array seen = PointsOf(mesh).GetPositionArray();
                const CVector3Array seenNormals = PointsOf(mesh).GetNormalArray();
                for (long i = 0; i < 6; ++i) {
                    if (seen[i] != Moved(kFolded[i], w, round)) ++bad;
                    if (seenNormals[i] != normals[i]) ++bad;  // moved, not turned
                    if (PointsOf(cloud).GetNormalArray()[i] != CVector3(0, 0, 1)) ++bad;
                }
            }
            wrong[w] = bad;
        });
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(wrong, std::vector<int>(kHosts, 0));
    standin::Host later;
    const CVector3Array after = PointsOf(later.AddGeometry(L"mesh", folded)).GetPositionArray();
    for (long i = 0; i < 6; ++i) EXPECT_EQ(after[i], kFolded[i]) << "point " << i;
}

}  // namespace
