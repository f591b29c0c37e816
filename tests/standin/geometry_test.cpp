// Geometry of each kind built through the stand-in's API and read back through the SDK.
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "standin.h"

using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

// A UV sphere of unit radius centred on the origin, faces counter-clockwise from outside.
void UnitSphere(long rings, long segments, std::vector<CVector3>& points, std::vector<std::vector<long>>& polys) {
    // The arc cosine of -1 is pi to double precision, so no platform-specific constant is needed.
    const double pi = std::acos(-1.0);
    // The north pole takes index 0 and the rings start at index 1. The face indices below are
    // counted from zero, so the vector must be empty on entry.
    points.emplace_back(0.0, 1.0, 0.0);
    // Rings 0 and rings would collapse onto the poles, so only the rings between them are laid
    // out. With 8 rings and 12 segments that gives 7 * 12 points plus 2 poles, 86 in all.
    for (long r = 1; r < rings; ++r)
        for (long s = 0; s < segments; ++s) {
            const double t = pi * r / rings, p = 2.0 * pi * s / segments;
            points.emplace_back(std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p));
        }
    points.emplace_back(0.0, -1.0, 0.0);
    // Must be taken after the last point is added, since the south pole is found as the final
    // index.
    const long south = static_cast<long>(points.size()) - 1;
    // Maps ring r, counted from 1, and segment s to a point index. The modulo closes the seam:
    // with 12 segments, at(1, 12) is 1, the same point as at(1, 0), so no duplicate column is
    // needed.
    auto at = [&](long r, long s) { return 1 + (r - 1) * segments + s % segments; };
    // The cap lists s + 1 before s. Seen from outside this turns counter-clockwise; swapping the
    // two would flip the cap's normals inward.
    for (long s = 0; s < segments; ++s) polys.push_back({0, at(1, s + 1), at(1, s)});
    // Quads join ring r to ring r + 1, so the loop stops one ring early. With 8 rings there are
    // six bands, and with 2 rings there are none and the two caps meet directly.
    for (long r = 1; r + 1 < rings; ++r)
        for (long s = 0; s < segments; ++s) polys.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    // The south cap runs s, then s + 1, the reverse of the north cap, because it is seen from
    // below.
    for (long s = 0; s < segments; ++s) polys.push_back({south, at(rings - 1, s), at(rings - 1, s + 1)});
}

// A grid of n by n quads in the plane through the origin spanned by u and v.
void Grid(long n, const CVector3& u, const CVector3& v, std::vector<CVector3>& points,
          std::vector<std::vector<long>>& polys) {
    // Both loops include n, giving (n + 1) * (n + 1) points, with the steps along u varying
    // fastest. The face indices below depend on that order.
    for (long j = 0; j <= n; ++j)
        for (long i = 0; i <= n; ++i)
            points.emplace_back(u.GetX() * i + v.GetX() * j, u.GetY() * i + v.GetY() * j, u.GetZ() * i + v.GetZ() * j);
    for (long j = 0; j < n; ++j)
        for (long i = 0; i < n; ++i) {
            // The corner nearest the origin of the quad. With n = 3, j = 1 and i = 2 it is 6, and
            // the quad is 6, 7, 11, 10. Going along u first and then v makes the face normal point
            // along u x v.
            const long a = j * (n + 1) + i;
            polys.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
}

// Walks from the object to its points anew on each call, so a test that has changed the geometry
// can call it again to read the present state.
XSI::CPointRefArray PointsOf(const XSI::X3DObject& object) {
    return object.GetActivePrimitive().GetGeometry().GetPoints();
}

class GeometryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so scenes, names and the current frame do not
    // carry over from one test to the next.
    standin::Host host;
};

TEST_F(GeometryTest, UnitSphereNormalsPointOutwardWithUnitLength) {
    std::vector<CVector3> points;
    std::vector<std::vector<long>> polys;
    UnitSphere(8, 12, points, polys);
    XSI::X3DObject sphere = host.AddPolygonMesh(L"sphere", points, polys);
    const CVector3Array normals = PointsOf(sphere).GetNormalArray();
    // Asserted rather than expected, because the loop uses the same index into both arrays.
    ASSERT_EQ(normals.GetCount(), static_cast<long>(points.size()));
    for (long i = 0; i < normals.GetCount(); ++i) {
        // The length is checked apart from the direction, so a normal that points the right way
        // but was left unnormalised still fails.
        EXPECT_NEAR(normals[i].GetLength(), 1.0, 1e-12) << "point " << i;
        // On a sphere the outward normal is close to the position itself.
        EXPECT_GT(normals[i].Dot(points[static_cast<std::size_t>(i)]), 0.97) << "point " << i;
    }
    EXPECT_EQ(sphere.GetType(), L"polymsh");
    EXPECT_EQ(sphere.GetClassIDName(), L"X3DObject");
}

// One plane to test: the two edge vectors handed to Grid and the unit normal expected at every
// point, which is the direction of u x v.
struct PlaneCase {
    const char* name;
    CVector3 u, v, normal;
};

// A row prints as its name in test reports.
void PrintTo(const PlaneCase& row, std::ostream* os) { *os << row.name; }

class FlatGridTest : public ::testing::TestWithParam<PlaneCase> {
protected:
    standin::Host host;
};

TEST_P(FlatGridTest, EveryNormalIsThePlaneNormal) {
    std::vector<CVector3> points;
    std::vector<std::vector<long>> polys;
    Grid(3, GetParam().u, GetParam().v, points, polys);
    // The object is a temporary here; only the array of normals is kept for the checks.
    const CVector3Array normals = PointsOf(host.AddPolygonMesh(L"grid", points, polys)).GetNormalArray();
    // Three quads a side make 4 * 4 points. Corner, edge and inner points touch one, two or four
    // quads, yet all must agree because the quads share one plane.
    ASSERT_EQ(normals.GetCount(), 16);
    for (long i = 0; i < normals.GetCount(); ++i) {
        EXPECT_NEAR(normals[i].GetX(), GetParam().normal.GetX(), 1e-12);
        EXPECT_NEAR(normals[i].GetY(), GetParam().normal.GetY(), 1e-12);
        EXPECT_NEAR(normals[i].GetZ(), GetParam().normal.GetZ(), 1e-12);
    }
}

// The expected normals follow from u x v. In "xz_flipped", X cross Z is -Y, so the order of the
// edges decides the side. In "yz_scaled" the edges have lengths 2 and 0.5, so the cells are not
// square.
INSTANTIATE_TEST_SUITE_P(Planes, FlatGridTest,
                         ::testing::Values(PlaneCase{"xy", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           PlaneCase{"xz_flipped", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           PlaneCase{"yz_scaled", {0, 2, 0}, {0, 0, 0.5}, {1, 0, 0}}),
                         vorrel_test::CaseName());

TEST_F(GeometryTest, IsolatedPointOfAMeshGetsTheUpVector) {
    // The triangle lies in the XZ plane, and (1, 0, 0) x (0, 0, -1) gives +Y. The fourth point
    // belongs to no polygon, so there is no face to take a normal from.
    XSI::X3DObject mesh = host.AddPolygonMesh(L"tri", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {5, 5, 5}}, {{0, 1, 2}});
    const CVector3Array normals = PointsOf(mesh).GetNormalArray();
    ASSERT_EQ(normals.GetCount(), 4);
    EXPECT_EQ(normals[0], CVector3(0, 1, 0));
    // Without a face the point still has an entry in the array, so normals and points keep the
    // same indices.
    EXPECT_EQ(normals[3], CVector3(0, 1, 0));
}

TEST_F(GeometryTest, NurbsSurfaceReportsCountsKnotsAndControlNetNormals) {
    standin::SurfaceDesc first;
    first.countU = 4;
    first.countV = 5;
    // V is the outer loop, so control point (u, v) is stored at v * 4 + u. The read-back of index
    // 5 below relies on this.
    for (long v = 0; v < 5; ++v)
        for (long u = 0; u < 4; ++u) first.points.emplace_back(u, v, 0.0);
    // Six knots for 4 points and seven for 5 fit a cubic direction, counted as points + degree -
    // 1.
    first.knotsU = {0, 0, 0, 1, 1, 1};
    first.knotsV = {0, 0, 0, 1, 2, 2, 2};
    // A full copy, knots and all 20 points included. Changing only the two counts makes the
    // description disagree with itself, which the first call must refuse.
    standin::SurfaceDesc second = first;
    second.countU = 2;
    second.countV = 8;
    // One bad surface makes the whole call fail: the object returned is invalid even though the
    // first description is sound.
    XSI::X3DObject surface = host.AddNurbsSurfaceMesh(L"surf", {first, second});
    EXPECT_FALSE(surface.IsValid()) << "20 control points given for 2 x 8";
    // Sixteen points match 2 x 8, so the same call with the same name now succeeds.
    second.points.resize(16);
    surface = host.AddNurbsSurfaceMesh(L"surf", {first, second});
    // Everything below reads through this object, so the test stops here if it was not made.
    ASSERT_TRUE(surface.IsValid());
    EXPECT_EQ(surface.GetType(), L"surfmsh");

    XSI::Geometry geometry = surface.GetActivePrimitive().GetGeometry();
    XSI::NurbsSurfaceMesh mesh;
    // Assigning the general geometry to the specific type is the conversion under test; IsValid
    // then tells whether the geometry really is a surface mesh.
    mesh = geometry;
    ASSERT_TRUE(mesh.IsValid());
    XSI::CNurbsSurfaceRefArray surfaces = mesh.GetSurfaces();
    ASSERT_EQ(surfaces.GetCount(), 2);
    // The collection hands out references, so the surface is wrapped again before its data can be
    // read.
    XSI::NurbsSurface s(surfaces.GetItem(0));
    XSI::CNurbsSurfaceData data;
    ASSERT_EQ(s.Get(XSI::siSINurbs, data), XSI::CStatus::OK);
    EXPECT_EQ(data.m_lControlPointsCountU, 4);
    EXPECT_EQ(data.m_lControlPointsCountV, 5);
    // The knot counts differ, 7 along V and 6 along U, so an exchange of the two directions would
    // show up here.
    EXPECT_EQ(data.m_aVKnots.GetCount(), 7);
    EXPECT_EQ(data.m_aUKnots.GetCount(), 6);
    EXPECT_EQ(data.m_aControlPoints[5], CVector3(1, 1, 0));  // U-fastest: (u 1, v 1)

    const CVector3Array normals = geometry.GetPoints().GetNormalArray();
    // The points of both surfaces come in one list, 20 from the first and then 16 from the second.
    ASSERT_EQ(normals.GetCount(), 36);
    // The net advances by (1, 0, 0) along U and (0, 1, 0) along V, and their cross product is +Z.
    EXPECT_EQ(normals[0], CVector3(0, 0, 1)) << "dP/du x dP/dv of a net in the XY plane";
}

TEST_F(GeometryTest, CurveNormalsArePrincipalNormalsOrPerpendicularWhenStraight) {
    standin::CurveDesc bent;
    // The middle point stands one unit above both neighbours, so the curve bends downwards there
    // and its principal normal is -Y.
    bent.points = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    standin::CurveDesc straight;
    straight.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    standin::CurveDesc vertical;
    // Straight as well, but running along Y, so the up vector lies along the curve and cannot
    // serve as a perpendicular.
    vertical.points = {{0, 0, 0}, {0, 1, 0}};
    XSI::X3DObject curves = host.AddCurveList(L"curves", {bent, straight, vertical});
    EXPECT_EQ(curves.GetType(), L"crvlist");
    const CVector3Array normals = PointsOf(curves).GetNormalArray();
    // The curves are laid end to end: indices 0 to 2 are the bent one, 3 to 5 the straight one, 6
    // and 7 the vertical one.
    ASSERT_EQ(normals.GetCount(), 8);
    EXPECT_EQ(normals[1], CVector3(0, -1, 0)) << "towards the centre of curvature";
    // A straight curve has no curvature to give a direction. Along X the answer is +Y, which is
    // perpendicular to it; along Y it has to be +X instead.
    for (long i = 3; i < 6; ++i) EXPECT_EQ(normals[i], CVector3(0, 1, 0));
    for (long i = 6; i < 8; ++i) EXPECT_EQ(normals[i], CVector3(1, 0, 0));
}

TEST_F(GeometryTest, PointCloudNormalsPointAwayFromTheCentroid) {
    // The points cancel in pairs, so their centroid is the origin and the fifth point sits exactly
    // on it.
    XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {{2, 0, 0}, {-2, 0, 0}, {0, 0, 3}, {0, 0, -3}, {0, 0, 0}});
    EXPECT_EQ(cloud.GetType(), L"cloud");
    EXPECT_EQ(cloud.GetClassIDName(), L"ParticleCloud");
    const CVector3Array normals = PointsOf(cloud).GetNormalArray();
    ASSERT_EQ(normals.GetCount(), 5);
    // From the centroid to (2, 0, 0) is two units along X, normalised to (1, 0, 0).
    EXPECT_EQ(normals[0], CVector3(1, 0, 0));
    EXPECT_EQ(normals[3], CVector3(0, 0, -1));
    // The offset from the centroid is zero here and cannot be normalised, so the up vector is used
    // in its place.
    EXPECT_EQ(normals[4], CVector3(0, 1, 0)) << "a point at the centroid";
}

TEST_F(GeometryTest, GivenNormalsReplaceTheComputedOnes) {
    XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {{1, 0, 0}, {-1, 0, 0}});
    EXPECT_FALSE(host.SetNormals(cloud, {{0, 0, 1}})) << "one normal for two points";
    // The normals are along Z while the computed ones would be along X, so the values read below
    // can only be the given ones.
    ASSERT_TRUE(host.SetNormals(cloud, {{0, 0, 1}, {0, 0, -1}}));
    const CVector3Array normals = PointsOf(cloud).GetNormalArray();
    EXPECT_EQ(normals[0], CVector3(0, 0, 1));
    EXPECT_EQ(normals[1], CVector3(0, 0, -1));
}

// Normals are kept from one query to the next: new positions must give new ones, while
// given normals stay as they were given.
TEST_F(GeometryTest, NewPositionsGiveFreshNormalsUnlessTheNormalsWereGiven) {
    XSI::X3DObject tri = host.AddPolygonMesh(L"tri", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 2}});
    // This first read also makes the host compute normals before the points move; without it, the
    // next check could not catch a stale result.
    EXPECT_EQ(PointsOf(tri).GetNormalArray()[0], CVector3(0, 1, 0));
    // Element 0 is never assigned and stays at the origin, so the array describes the same
    // triangle with one edge turned.
    CVector3Array upright(3);  // turned into the XY plane, facing +Z
    upright[1] = CVector3(1, 0, 0);
    upright[2] = CVector3(0, 1, 0);
    ASSERT_EQ(PointsOf(tri).PutPositionArray(upright), XSI::CStatus::OK);
    EXPECT_EQ(PointsOf(tri).GetNormalArray()[0], CVector3(0, 0, 1));

    // +X matches neither the +Y nor the +Z that the positions in this test would yield, so it
    // stays recognisable after the next move.
    ASSERT_TRUE(host.SetNormals(tri, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
    CVector3Array flat(3);
    flat[1] = CVector3(1, 0, 0);
    flat[2] = CVector3(0, 0, -1);
    // The triangle lies flat again, which would compute to +Y. Reading +X shows that the move did
    // not discard the given normals.
    ASSERT_EQ(PointsOf(tri).PutPositionArray(flat), XSI::CStatus::OK);
    EXPECT_EQ(PointsOf(tri).GetNormalArray()[2], CVector3(1, 0, 0));
}

TEST_F(GeometryTest, PutPositionArrayNeedsOnePositionPerPoint) {
    XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {{1, 0, 0}, {2, 0, 0}});
    XSI::CPointRefArray points = PointsOf(cloud);
    CVector3Array one(1);
    one[0] = CVector3(9, 9, 9);
    // A short array is refused as a whole: the first point keeps its position although a value for
    // it was supplied.
    EXPECT_FALSE(points.PutPositionArray(one).Succeeded());
    EXPECT_EQ(PointsOf(cloud).GetPositionArray()[0], CVector3(1, 0, 0));
    CVector3Array two(2);
    two[1] = CVector3(7, 0, 0);
    // The collection taken before the refused call is still usable, and the result is read back
    // through a new one to show that the write reached the object itself.
    EXPECT_EQ(points.PutPositionArray(two), XSI::CStatus::OK);
    EXPECT_EQ(PointsOf(cloud).GetPositionArray()[1], CVector3(7, 0, 0));
}

// One kind of geometry: how to build it, the type it must report and the points it must return.
// The builder is a function because the object has to be made inside the host of the running test.
struct KindCase {
    const char* name;
    std::function<XSI::X3DObject(standin::Host&)> build;
    const wchar_t* type;
    std::vector<CVector3> points;  // in the order the geometry stores them
};

// A row prints as its name in test reports.
void PrintTo(const KindCase& row, std::ostream* os) { *os << row.name; }

class GeometryKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    standin::Host host;
};

TEST_P(GeometryKindTest, ReadsBackItsPointsInOrderWithOneNormalEach) {
    const XSI::X3DObject object = GetParam().build(host);
    ASSERT_TRUE(object.IsValid());
    EXPECT_EQ(object.GetType(), GetParam().type);
    // The object and its primitive are asked separately, and both must give the same type.
    EXPECT_EQ(object.GetActivePrimitive().GetType(), GetParam().type);
    const XSI::CPointRefArray points = PointsOf(object);
    const CVector3Array positions = points.GetPositionArray();
    // The counts are settled before the loop so that neither array is indexed past its end. For
    // the empty cloud both are 0 and the loop does not run.
    ASSERT_EQ(points.GetCount(), static_cast<long>(GetParam().points.size()));
    ASSERT_EQ(positions.GetCount(), points.GetCount());
    for (long i = 0; i < positions.GetCount(); ++i)
        EXPECT_EQ(positions[i], GetParam().points[static_cast<std::size_t>(i)]) << "point " << i;
    // Only the number of normals is checked here, as a kind's rule for their direction has a test
    // of its own.
    EXPECT_EQ(points.GetNormalArray().GetCount(), points.GetCount());
}

// A flat, bilinear 2 x 2 patch at height z, with U varying fastest. Degree 1 with two points takes
// 2 + 1 - 1 = 2 knots in each direction. Different heights let the surface mesh row tell its two
// patches apart.
standin::SurfaceDesc Patch(double z) {
    standin::SurfaceDesc s;
    s.countU = 2;
    s.countV = 2;
    s.points = {{0, 0, z}, {1, 0, z}, {0, 1, z}, {1, 1, z}};
    s.knotsU = s.knotsV = {0, 1};
    s.degreeU = s.degreeV = 1;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GeometryKindTest,
    ::testing::Values(
        KindCase{"polygon_mesh",
                 [](standin::Host& h) {
                     return h.AddPolygonMesh(L"m", {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}}, {{0, 1, 2, 3}});
                 },
                 L"polymsh", {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}}},
        KindCase{"curve_list",
                 [](standin::Host& h) {
                     // Curves of 2 and 3 points are used so that the expected list of 5 shows both
                     // the order of the curves and where one ends.
                     standin::CurveDesc a, b;
                     a.points = {{0, 0, 0}, {1, 1, 0}};
                     b.points = {{5, 0, 0}, {6, 0, 0}, {7, 1, 0}};
                     return h.AddCurveList(L"c", {a, b});
                 },
                 L"crvlist", {{0, 0, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}, {7, 1, 0}}},
        KindCase{"surface_mesh", [](standin::Host& h) { return h.AddNurbsSurfaceMesh(L"s", {Patch(0), Patch(2)}); },
                 L"surfmsh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}}},
        KindCase{"point_cloud", [](standin::Host& h) { return h.AddPointCloud(L"p", {{3, 2, 1}, {-1, 0, 4}}); },
                 L"cloud", {{3, 2, 1}, {-1, 0, 4}}},
        KindCase{"empty_cloud", [](standin::Host& h) { return h.AddPointCloud(L"e", {}); }, L"cloud", {}}),
    vorrel_test::CaseName());

// An object kind that exists in the scene but offers no points. The type and the class name are
// separate answers: "null" and "sphere" have different types and share the class X3DObject.
struct RejectCase {
    const wchar_t* type;
    const wchar_t* className;
};

class RejectedObjectTest : public ::testing::TestWithParam<RejectCase> {
protected:
    standin::Host host;
};

TEST_P(RejectedObjectTest, HasItsClassNameTypeAndNoPoints) {
    XSI::X3DObject object = host.AddObject(L"thing", GetParam().type);
    ASSERT_TRUE(object.IsValid());
    EXPECT_EQ(object.GetType(), GetParam().type);
    EXPECT_EQ(XSI::CRef(object).GetClassIDName(), GetParam().className);
    // Asking for points must lead to an empty collection, not a failure, so callers can walk any
    // object in the same way.
    EXPECT_EQ(PointsOf(object).GetCount(), 0);
}

// The rows carry no name, so GoogleTest numbers these cases.
INSTANTIATE_TEST_SUITE_P(Kinds, RejectedObjectTest,
                         ::testing::Values(RejectCase{L"null", L"X3DObject"}, RejectCase{L"light", L"Light"},
                                           RejectCase{L"camera", L"Camera"}, RejectCase{L"sphere", L"X3DObject"}));

TEST_F(GeometryTest, GlobalTransformComposesTheParentChain) {
    XSI::X3DObject parent = host.AddObject(L"parent", L"null");
    XSI::X3DObject child = host.AddPointCloud(L"child", {{0, 0, 0}}, parent);
    XSI::MATH::CTransformation move;
    move.SetTranslationFromValues(1, 2, 3);
    XSI::MATH::CTransformation scale;
    scale.SetScalingFromValues(2, 2, 2);
    // The scale goes on the parent and the move on the child, so the order of composition shows:
    // the child's offset (1, 2, 3) is scaled to (2, 4, 6). Composed the other way round, it would
    // stay (1, 2, 3).
    host.SetLocalTransform(parent, scale);
    host.SetLocalTransform(child, move);
    EXPECT_EQ(child.GetFullName(), L"parent.child");
    const XSI::MATH::CMatrix4 global = child.GetKinematics().GetGlobal().GetTransform().GetMatrix4();
    // Row 3 of the matrix holds the translation. The numbers are small integers, so exact
    // comparison is fine.
    EXPECT_EQ(global.GetValue(3, 0), 2.0);
    EXPECT_EQ(global.GetValue(3, 2), 6.0);
    EXPECT_EQ(global.GetValue(0, 0), 2.0);
    const XSI::MATH::CMatrix4 local = child.GetKinematics().GetLocal().GetTransform().GetMatrix4();
    // The local transform must not pick up the parent's scale.
    EXPECT_EQ(local.GetValue(3, 2), 3.0);
    EXPECT_EQ(local.GetValue(0, 0), 1.0);
}

// Moves along X alone add up when parent and child are combined, so each expected global value is
// a plain sum.
XSI::MATH::CTransformation MovedAlongX(double x) {
    XSI::MATH::CTransformation t;
    t.SetTranslationFromValues(x, 0, 0);
    return t;
}

// Element (3, 0) is the X translation, which is all that the keyed tests vary.
double XAt(const XSI::KinematicState& state, double time) { return state.GetTransform(time).GetMatrix4().GetValue(3, 0); }

// A keyed transform holds from its key to the next; before the first key (or at a time
// that is not a number) the first holds. A child's global transform follows its keyed
// parent at the time asked, and "the current time" is the host's frame.
struct KeyedTimeCase {
    const char* name;
    double time;
    double host_frame;
    double local_x;  // the parent, keyed 1 at frame 2 and 5 at frame 6
};

void PrintTo(const KeyedTimeCase& row, std::ostream* os) { *os << row.name; }

// Takes the host from GeometryTest and adds the row as a parameter, so no second fixture has to
// repeat the set-up.
class KeyedTransformTest : public GeometryTest, public ::testing::WithParamInterface<KeyedTimeCase> {};

TEST_P(KeyedTransformTest, GivesTheTransformAtTheTimeAskedFor) {
    const KeyedTimeCase& c = GetParam();
    XSI::X3DObject parent = host.AddObject(L"parent", L"null");
    XSI::X3DObject child = host.AddPointCloud(L"child", {{0, 0, 0}}, parent);
    // The later key is set first, so the result must depend on the frames of the keys and not on
    // the order of the calls.
    ASSERT_TRUE(host.SetTransformKey(parent, 6.0, MovedAlongX(5.0)));
    ASSERT_TRUE(host.SetTransformKey(parent, 2.0, MovedAlongX(1.0)));
    host.SetLocalTransform(child, MovedAlongX(10.0));
    // In the rows with an explicit time, the frame is chosen on the side of the keys that would
    // give the other value. A read that ignored its time argument would then fail.
    host.SetFrame(c.host_frame);

    EXPECT_EQ(XAt(parent.GetKinematics().GetLocal(), c.time), c.local_x);
    EXPECT_EQ(XAt(parent.GetKinematics().GetGlobal(), c.time), c.local_x);
    EXPECT_EQ(XAt(child.GetKinematics().GetLocal(), c.time), 10.0);
    // The child is fixed at 10, so its global X is that plus the parent's value at the same time:
    // 11 while the first key holds and 15 after the second.
    EXPECT_EQ(XAt(child.GetKinematics().GetGlobal(), c.time), c.local_x + 10.0);
}

// At 5.5 the value is still 1; interpolating between the keys would give 4.5. The last two rows
// ask for the current time, so there the host's frame, 4 or 7, decides.
INSTANTIATE_TEST_SUITE_P(
    Times, KeyedTransformTest,
    ::testing::Values(KeyedTimeCase{"before_the_first_key", 0.0, 9.0, 1.0},
                      KeyedTimeCase{"at_the_first_key", 2.0, 9.0, 1.0},
                      KeyedTimeCase{"held_between_keys", 5.5, 9.0, 1.0},
                      KeyedTimeCase{"at_the_last_key", 6.0, 0.0, 5.0},
                      KeyedTimeCase{"after_the_last_key", 40.0, 0.0, 5.0},
                      KeyedTimeCase{"not_a_number", std::nan(""), 9.0, 1.0},
                      KeyedTimeCase{"current_time_before_the_last_key", XSI::siCurrentTime, 4.0, 1.0},
                      KeyedTimeCase{"current_time_after_the_last_key", XSI::siCurrentTime, 7.0, 5.0}),
    vorrel_test::CaseName());

// Put on a keyed object, a transform is keyed at the time given (a global one made local
// under the parent there); on a fixed object it fixes it. A fixed transform drops the keys.
TEST_F(GeometryTest, PuttingATransformKeysAKeyedObjectAndFixesAFixedOne) {
    XSI::X3DObject parent = host.AddObject(L"parent", L"null");
    XSI::X3DObject child = host.AddPointCloud(L"child", {{0, 0, 0}}, parent);
    ASSERT_TRUE(host.SetTransformKey(parent, 0.0, MovedAlongX(1.0)));
    ASSERT_TRUE(host.SetTransformKey(parent, 10.0, MovedAlongX(3.0)));
    // A single key is enough to make the child a keyed object, which is what the next call depends
    // on.
    ASSERT_TRUE(host.SetTransformKey(child, 0.0, MovedAlongX(0.0)));

    XSI::KinematicState global = child.GetKinematics().GetGlobal();
    ASSERT_EQ(global.PutTransform(MovedAlongX(20.0), 10.0), XSI::CStatus::OK);
    // The parent is at 3 at frame 10, so a global X of 20 becomes a local 20 - 3 = 17.
    EXPECT_EQ(XAt(child.GetKinematics().GetLocal(), 10.0), 17.0);
    EXPECT_EQ(XAt(global, 10.0), 20.0);
    // The key at frame 0 still holds just before the new one, so the earlier motion is unchanged.
    EXPECT_EQ(XAt(child.GetKinematics().GetLocal(), 9.0), 0.0);

    host.SetFrame(4.0);
    // No time is given, so the key lands on the current frame, 4. Frame 5 then reads 2, while
    // frame 3 still reads the 1 keyed at frame 0.
    ASSERT_EQ(parent.GetKinematics().GetLocal().PutTransform(MovedAlongX(2.0)), XSI::CStatus::OK);
    EXPECT_EQ(XAt(parent.GetKinematics().GetLocal(), 5.0), 2.0);
    EXPECT_EQ(XAt(parent.GetKinematics().GetLocal(), 3.0), 1.0);

    host.SetLocalTransform(parent, MovedAlongX(7.0));
    // One time from either end of the old keys: if any of them were left, the two readings would
    // not both be 7.
    for (const double time : {0.0, 10.0}) EXPECT_EQ(XAt(parent.GetKinematics().GetLocal(), time), 7.0) << time;
    // The parent has no keys now, so the time argument does not create one and the new value also
    // shows at frame 0.
    ASSERT_EQ(parent.GetKinematics().GetLocal().PutTransform(MovedAlongX(8.0), 10.0), XSI::CStatus::OK);
    EXPECT_EQ(XAt(parent.GetKinematics().GetLocal(), 0.0), 8.0);
}

TEST_F(GeometryTest, AKeyAtATimeThatIsNotFiniteOrOnNoObjectIsRefused) {
    XSI::X3DObject object = host.AddPointCloud(L"cloud", {{0, 0, 0}});
    // A recognisable fixed value, so that a refused key which still altered the object would be
    // noticed.
    host.SetLocalTransform(object, MovedAlongX(4.0));
    for (const double frame : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(host.SetTransformKey(object, frame, MovedAlongX(9.0)));
        EXPECT_EQ(XAt(object.GetKinematics().GetLocal(), 0.0), 4.0);
    }
    EXPECT_FALSE(host.SetTransformKey(XSI::X3DObject(), 0.0, MovedAlongX(9.0)));
}

TEST_F(GeometryTest, NamesAreMadeUniqueAcrossTheScene) {
    XSI::X3DObject a = host.AddPointCloud(L"cloud", {});
    // The second cloud is a child of the first, so the two would differ by path anyway; the name
    // is made unique regardless of the parent.
    XSI::X3DObject b = host.AddPointCloud(L"cloud", {}, a);
    EXPECT_EQ(a.GetFullName(), L"cloud");
    EXPECT_EQ(b.GetFullName(), L"cloud.cloud1");
    XSI::CRef found;
    // The short name is enough to find the object without its parent's path, which works only
    // because names are unique in the scene.
    ASSERT_EQ(found.Set(L"cloud1"), XSI::CStatus::OK);
    EXPECT_EQ(found, b.GetRef());
}

}  // namespace
