// Geometry made once and added to many hosts: the same points and normals in each, no
// host's changes seen by another, and usable from many threads at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "portable_math.h"
#include "standin.h"

using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

// Two quads folded along x = 1, so that the middle points' normals are an average.
const std::vector<CVector3> kFolded{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 0, -1}, {1, 0, -1}, {2, 1, -1}};
// The first four entries of kCorners form the flat quad and the next four the sloping one. Points
// 1 and 4 occur in both, which makes them the fold.
const std::vector<long> kSizes{4, 4};
const std::vector<long> kCorners{0, 1, 4, 3, 1, 2, 5, 4};

// The folded quads from lists handed over, polygon p's corners from starts[p] on.
standin::Geometry HandedOver(std::vector<std::uint32_t> starts,
                             std::vector<std::uint32_t> corners = {0, 1, 4, 3, 1, 2, 5, 4}) {
    // The starts list has one entry more than there are polygons, the last being the end of the
    // corners: {0, 4, 8} describes the same two quads as the sizes {4, 4}.
    CVector3Array points(static_cast<long>(kFolded.size()));
    std::copy(kFolded.begin(), kFolded.end(), points.GetArray());
    return standin::Geometry::PolygonMesh(points, std::move(starts), std::move(corners), {}, 1);
}

// Shifts x and y and leaves z alone. A pure shift keeps the directions of the faces, so normals
// must not change with it.
CVector3 Moved(const CVector3& p, double dx, double dy) { return CVector3(p.GetX() + dx, p.GetY() + dy, p.GetZ()); }

// Walks from the object to its points anew on each call, so a test reads the host's present state
// and not a copy taken earlier.
XSI::CPointRefArray PointsOf(const XSI::X3DObject& object) {
    return object.GetActivePrimitive().GetGeometry().GetPoints();
}

// Builds one mesh in three ways: as a list of polygons, as packed sizes and as lists handed over.
// The normals are compared with exact equality, so the three routes may not differ even by
// rounding.
TEST(SharedGeometry, PackedPolygonsGiveWhatPolygonByPolygonGives) {
    standin::Host host;
    const XSI::X3DObject listed = host.AddPolygonMesh(L"listed", kFolded, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    const XSI::X3DObject packed =
        host.AddGeometry(L"packed", standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners));
    ASSERT_TRUE(packed.IsValid());
    EXPECT_EQ(packed.GetType(), L"polymsh");
    const XSI::X3DObject handed = host.AddGeometry(L"handed", HandedOver({0, 4, 8}));
    ASSERT_TRUE(handed.IsValid());
    const CVector3Array a = PointsOf(listed).GetNormalArray(), b = PointsOf(packed).GetNormalArray();
    const CVector3Array c = PointsOf(handed).GetNormalArray();
    ASSERT_EQ(b.GetCount(), 6);
    ASSERT_EQ(c.GetCount(), 6);
    for (long i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i], b[i]) << "normal " << i;
        EXPECT_EQ(a[i], c[i]) << "normal " << i;
    }
    // The flat quad's normal is (0, 1, 0) and the sloping one's about (-0.71, 0.71, 0). Both meet
    // point 1 at a right angle, so they weigh the same and give about (-0.38, 0.92, 0).
    EXPECT_NE(b[1], CVector3(0, 1, 0)) << "the fold's normal averages both faces";
}

// A bumpy grid cut into triangles, quads and pentagons, with polygons that add nothing
// (two corners, a corner past the points or before them, no area) among them.
void MixedMesh(std::vector<CVector3>& points, std::vector<long>& sizes, std::vector<long>& corners) {
    // 40 steps each way give 41 x 41 = 1681 points, appended row by row. The three vectors must
    // come in empty, because the corner indices count from 0.
    const long n = 40;
    for (long j = 0; j <= n; ++j)
        for (long i = 0; i <= n; ++i)
            points.emplace_back(i * 0.25, std::sin(i * 0.7) * std::cos(j * 0.3), j * 0.25 + 0.01 * ((i * 7 + j * 3) % 5));
    // Matches the order in which the points were appended: at(2, 1) is 1 * 41 + 2 = 43.
    auto at = [n](long i, long j) { return j * (n + 1) + i; };
    // Sizes and corners grow together here, so the sizes add up to the corner count and the mesh
    // is accepted even with the bad polygons added at the end.
    auto add = [&](std::vector<long> polygon) {
        sizes.push_back(static_cast<long>(polygon.size()));
        corners.insert(corners.end(), polygon.begin(), polygon.end());
    };
    // Each cell is two grid steps wide and one deep; a, b, c run along its near edge and d, e, f
    // back along the far one. The last i is 38, so i + 2 reaches column 40 and stays on the grid.
    for (long j = 0; j < n; ++j)
        for (long i = 0; i + 1 < n; i += 2) {
            const long a = at(i, j), b = at(i + 1, j), c = at(i + 2, j), d = at(i + 2, j + 1), e = at(i + 1, j + 1),
                       f = at(i, j + 1);
            // Every branch covers the whole cell with the same winding: two quads, a pentagon with
            // a triangle, or four triangles. Neighbouring cells take different branches, so points
            // are shared by polygons of different sizes.
            switch ((i + j) % 3) {
                case 0: add({a, b, e, f}); add({b, c, d, e}); break;
                case 1: add({a, b, c, d, e}); add({a, e, f}); break;
                default: add({a, b, e}); add({a, e, f}); add({b, c, d}); add({b, d, e}); break;
            }
        }
    add({0, 1});
    // With 1681 points the last valid index is 1680, so this corner is the first one past the end.
    add({0, 1, static_cast<long>(points.size())});
    add({5, 5, 5});
    add({3, -1, 4});
}

TEST(SharedGeometry, NormalsMadeOnManyThreadsAreTheSameToTheBit) {
    std::vector<CVector3> points;
    std::vector<long> sizes, corners;
    MixedMesh(points, sizes, corners);
    standin::Host host;
    const CVector3Array one =
        PointsOf(host.AddGeometry(L"one", standin::Geometry::PolygonMesh(points, sizes, corners))).GetNormalArray();
    ASSERT_EQ(one.GetCount(), static_cast<long>(points.size()));
    // 5000 is more threads than the mesh has points, so a division of the work must cope with
    // shares that are empty.
    for (unsigned threads : {2u, 3u, 8u, 5000u}) {
        const CVector3Array many = PointsOf(host.AddGeometry(L"many", standin::Geometry::PolygonMesh(
                                                                               points, sizes, corners, {}, threads)))
                                       .GetNormalArray();
        ASSERT_EQ(many.GetCount(), one.GetCount());
        // Bytes are compared because == would accept 0 and -0 as equal. Counting the differences
        // gives one failure per thread count instead of one per point.
        long differing = 0;
        for (long i = 0; i < one.GetCount(); ++i)
            differing += std::memcmp(&one[i], &many[i], sizeof(CVector3)) != 0;
        EXPECT_EQ(differing, 0) << threads << " threads";
    }
}

// The rule written out plainly: each polygon's unit normal by Newell's method, weighted by
// the angle at each corner, summed per point in polygon order and made unit; a polygon
// that adds nothing (under 3 corners, a corner past the points, no area) is left out, a
// point with no direction of its own points up.
std::vector<CVector3> PlainAngleWeightedNormals(const std::vector<CVector3>& points, const std::vector<long>& sizes,
                                                const std::vector<long>& corners) {
    const auto minus = [](const CVector3& a, const CVector3& b) {
        return CVector3(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
    };
    const long n = static_cast<long>(points.size());
    std::vector<CVector3> sums(points.size());
    // Offset of the current polygon's first corner. It moves on before any polygon is skipped, so
    // one that is left out does not shift those after it. The sizes must be non-negative and add
    // up to the number of corners.
    std::size_t start = 0;
    for (long m : sizes) {
        const long* polygon = corners.data() + start;
        start += static_cast<std::size_t>(m);
        bool inside = m >= 3;
        // The whole polygon is checked before a point is read: a single bad corner drops it, and
        // its valid corners receive nothing from it either.
        for (long k = 0; k < m; ++k) inside = inside && polygon[k] >= 0 && polygon[k] < n;
        if (!inside) continue;
        // The index wraps, so at(m) is the first corner again. The previous corner is asked for as
        // k + m - 1, since k - 1 would be negative at k = 0.
        const auto at = [&](long k) { return points[static_cast<std::size_t>(polygon[k % m])]; };
        CVector3 normal;
        for (long k = 0; k < m; ++k) {
            const CVector3 a = at(k), b = at(k + 1);
            // Adds one edge's share. The sum points along the face normal with a length of twice
            // the area, and it also works for polygons that are not quite flat.
            normal += CVector3((a.GetY() - b.GetY()) * (a.GetZ() + b.GetZ()), (a.GetZ() - b.GetZ()) * (a.GetX() + b.GetX()),
                               (a.GetX() - b.GetX()) * (a.GetY() + b.GetY()));
        }
        // Making the normal unit takes the area out of the weight, leaving the angle. For {5, 5,
        // 5} each difference is 0, so there is nothing to normalise and the polygon is skipped.
        if (!normal.NormalizeInPlace().Succeeded()) continue;
        for (long k = 0; k < m; ++k) {
            const CVector3 to_next = minus(at(k + 1), at(k)), to_prev = minus(at(k + m - 1), at(k));
            const double la = to_next.GetLength(), lb = to_prev.GetLength();
            double angle = 0.0;
            // Two equal corners in a row give an edge of length 0; the angle then stays 0, which
            // avoids dividing by zero.
            if (la > 0.0 && lb > 0.0) {
                double c = to_next.Dot(to_prev) / (la * lb);
                // Rounding can push the cosine of nearly parallel edges just past 1 or -1, where
                // the arc cosine is not defined.
                c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
                angle = portable_math::ArcCosine(c);
            }
            CVector3 weighted = normal;
            weighted *= angle;
            // The order of these additions is part of the expected result: floating-point sums
            // depend on it, so visiting the polygons otherwise could change the last bits.
            sums[static_cast<std::size_t>(polygon[k])] += weighted;
        }
    }
    for (CVector3& sum : sums)
        if (!sum.NormalizeInPlace().Succeeded()) sum = CVector3(0, 1, 0);
    return sums;
}

TEST(SharedGeometry, NormalsAreTheAngleWeightedAverageOfTheFacesToTheBit) {
    std::vector<CVector3> points;
    std::vector<long> sizes, corners;
    MixedMesh(points, sizes, corners);
    const std::vector<CVector3> expected = PlainAngleWeightedNormals(points, sizes, corners);
    standin::Host host;
    // One thread checks the rule itself, eight check that splitting the work still follows it.
    for (unsigned threads : {1u, 8u}) {
        const CVector3Array made = PointsOf(host.AddGeometry(L"mesh", standin::Geometry::PolygonMesh(
                                                                          points, sizes, corners, {}, threads)))
                                       .GetNormalArray();
        ASSERT_EQ(made.GetCount(), static_cast<long>(expected.size()));
        long differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differing += std::memcmp(&made[static_cast<long>(i)], &expected[i], sizeof(CVector3)) != 0;
        EXPECT_EQ(differing, 0) << threads << " threads";
    }
}

// A row holds the finished geometry, so bad input has to show up as an invalid value that can
// still be copied and passed to a host.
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

// Each row breaks one rule for the eight corners and six points. {4} covers 4 of 8 and {4, 5} asks
// for 9, while {-1, 9} adds up to 8, so a check of the total alone would let it through. {0, 4, 7}
// ends one corner early.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InvalidGeometryTest,
    ::testing::Values(
        InvalidCase{"sizes_short_of_the_corners", standin::Geometry::PolygonMesh(kFolded, {4}, kCorners)},
        InvalidCase{"sizes_past_the_corners", standin::Geometry::PolygonMesh(kFolded, {4, 5}, kCorners)},
        InvalidCase{"negative_size", standin::Geometry::PolygonMesh(kFolded, {-1, 9}, kCorners)},
        InvalidCase{"starts_not_from_zero", HandedOver({1, 4, 8})},
        InvalidCase{"starts_falling", HandedOver({0, 5, 4, 8})},
        InvalidCase{"starts_short_of_the_corners", HandedOver({0, 4, 7})},
        InvalidCase{"no_starts", HandedOver({})},
        InvalidCase{"mesh_normals_not_one_per_point",
                    standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners, {{0, 1, 0}})},
        InvalidCase{"cloud_normals_not_one_per_point", standin::Geometry::PointCloud({{0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}})},
        InvalidCase{"made_empty", standin::Geometry()}),
    vorrel_test::CaseName());

// Every host moves its copy by its own amount; each must see only its own move, and a
// host that adds the geometry afterwards the points as they were made.
TEST(SharedGeometry, HostsOnManyThreadsShareItAndChangeOnlyTheirOwnPoints) {
    const standin::Geometry folded = standin::Geometry::PolygonMesh(kFolded, kSizes, kCorners);
    // These normals are given, not derived, and point along z, which the folded faces do not, so
    // recomputed ones would be noticed.
    const standin::Geometry given = standin::Geometry::PointCloud(kFolded, std::vector<CVector3>(6, CVector3(0, 0, 1)));
    standin::Host reference;
    const CVector3Array normals = PointsOf(reference.AddGeometry(L"mesh", folded)).GetNormalArray();

    constexpr int kHosts = 8;
    // Starts at -1 so that a worker that never finished cannot be taken for one without errors.
    // Each thread writes its own element, so no lock is needed.
    std::vector<int> wrong(kHosts, -1);
    std::vector<std::thread> workers;
    // The worker number is captured by value because the loop changes it while threads are
    // running; the geometries and reference normals are shared by reference and only read.
    for (int w = 0; w < kHosts; ++w)
        workers.emplace_back([&, w] {
            standin::Host host;
            const XSI::X3DObject mesh = host.AddGeometry(L"mesh", folded);
            const XSI::X3DObject cloud = host.AddGeometry(L"cloud", given);
            int bad = 0;
            for (int round = 0; round < 20; ++round) {
                CVector3Array moved = PointsOf(mesh).GetPositionArray();
                // Moves from the original points, not from the last round's, so shifts do not add
                // up: worker 3 in round 5 stands at (3, 5) from the start. Whole numbers this
                // small add exactly in a double, which lets the checks below use plain equality.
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
    // Must come before the results are read, and before the locals that the threads refer to go
    // out of scope.
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(wrong, std::vector<int>(kHosts, 0));
    // Added after eight hosts have each written their own positions: a write that reached the
    // shared points would show here.
    standin::Host later;
    const CVector3Array after = PointsOf(later.AddGeometry(L"mesh", folded)).GetPositionArray();
    for (long i = 0; i < 6; ++i) EXPECT_EQ(after[i], kFolded[i]) << "point " << i;
}

}  // namespace
