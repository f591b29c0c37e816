// Shapes for "CreatePrim".
#include "shapes.h"

#include "portable_math.h"

namespace sdk {

using XSI::MATH::CVector3;

// Builds the points and topology of simple shapes around the origin. Each function lists its
// points in a fixed order, and its polygons or curves refer to them by position, so changing the
// order of a point loop breaks the index arithmetic after it. Sizes are not checked: here n counts
// cells per side and must be at least 1.
GeometryData GridMesh(long n, double size) {
    std::vector<CVector3> points;
    GeometryTopology t;
    const double step = size / static_cast<double>(n);
    for (long j = 0; j <= n; ++j)
        for (long i = 0; i <= n; ++i)
            points.emplace_back(-0.5 * size + step * static_cast<double>(i), 0.0,
                                -0.5 * size + step * static_cast<double>(j));
    for (long j = 0; j < n; ++j)
        for (long i = 0; i < n; ++i) {
            // A row has n + 1 points. With n = 2, the cell at i = 1, j = 1 has a = 4 and corners
            // 4, 7, 8, 5; going along +Z and then +X makes it face +Y.
            const long a = j * (n + 1) + i;
            t.polygons.Add({a, a + n + 1, a + n + 2, a + 1});
        }
    return GeometryData(GeometryKind::PolygonMesh, points, std::move(t));
}

GeometryData CubeMesh(double length) {
    std::vector<CVector3> points;
    GeometryTopology t;
    const double h = 0.5 * length;
    // Bits 0, 1 and 2 of k choose the sign of x, y and z: k = 5 gives (h, -h, h).
    for (int k = 0; k < 8; ++k) points.emplace_back(k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h);
    // Corners run counter-clockwise seen from outside. The first face is the z = -h side, going up
    // +Y and then along +X.
    const long faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const long* face : faces) t.polygons.Add(face, 4);
    return GeometryData(GeometryKind::PolygonMesh, points, std::move(t));
}

GeometryData SphereMesh(double radius, long rings, long segments) {
    std::vector<CVector3> points;
    GeometryTopology t;
    const double pi = portable_math::ArcCosine(-1.0);
    points.emplace_back(0.0, radius, 0.0);
    // The poles are single points added outside this loop, so it makes rings - 1 circles. With 4
    // rings and 8 segments there are 2 + 3 * 8 = 26 points and south is 25.
    for (long r = 1; r < rings; ++r) {
        const double theta = pi * static_cast<double>(r) / static_cast<double>(rings);
        for (long s = 0; s < segments; ++s) {
            const double phi = 2.0 * pi * static_cast<double>(s) / static_cast<double>(segments);
            // The C libraries' sine and cosine differ in the last bit between targets.
            const double sin_theta = portable_math::Sine(theta);
            points.emplace_back(radius * sin_theta * portable_math::Cosine(phi),
                                radius * portable_math::Cosine(theta),
                                radius * sin_theta * portable_math::Sine(phi));
        }
    }
    points.emplace_back(0.0, -radius, 0.0);
    const long south = static_cast<long>(points.size()) - 1;
    // Index 0 is the north pole, hence the 1. The remainder closes each circle: with 8 segments,
    // at(2, 8) is 9, the same as at(2, 0).
    auto at = [&](long r, long s) { return 1 + (r - 1) * segments + (s % segments); };
    for (long s = 0; s < segments; ++s) t.polygons.Add({0, at(1, s + 1), at(1, s)});
    // With 2 rings there is a single circle, so this adds nothing and the two caps meet.
    for (long r = 1; r + 1 < rings; ++r)
        for (long s = 0; s < segments; ++s) t.polygons.Add({at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    for (long s = 0; s < segments; ++s) t.polygons.Add({south, at(rings - 1, s), at(rings - 1, s + 1)});
    return GeometryData(GeometryKind::PolygonMesh, points, std::move(t));
}

GeometryData GridSurface(long n, double size) {
    std::vector<CVector3> points;
    SurfaceData s;
    s.countU = s.countV = n;
    // Here n counts points per side, not cells, so there are n - 1 steps.
    const double step = size / static_cast<double>(n - 1);
    for (long v = 0; v < n; ++v)
        for (long u = 0; u < n; ++u)
            points.emplace_back(-0.5 * size + step * static_cast<double>(u), 0.0,
                                -0.5 * size + step * static_cast<double>(v));
    // Clamped cubic knots: n + 2 of them in the host's convention (degree + n - 1 + 2 ends).
    for (long k = 0; k < n + 2; ++k) {
        // With n = 5 the knots are 0, 0, 0, 1, 2, 2, 2. n must be at least 4, or the last knot
        // would not lie above the first.
        const double t = k < 3 ? 0.0 : (k >= n - 1 ? static_cast<double>(n - 3) : static_cast<double>(k - 2));
        s.knotsU.push_back(t);
        s.knotsV.push_back(t);
    }
    GeometryTopology t;
    t.surfaces.push_back(s);
    return GeometryData(GeometryKind::SurfaceMesh, points, std::move(t));
}

GeometryData TextCurves() {
    std::vector<CVector3> points;
    const CVector3 bar[] = {{-1.0, 1.0, 0.0}, {-0.33, 1.0, 0.0}, {0.33, 1.0, 0.0}, {1.0, 1.0, 0.0}};
    const CVector3 stem[] = {{0.0, 1.0, 0.0}, {0.0, 0.33, 0.0}, {0.0, -0.33, 0.0}, {0.0, -1.0, 0.0}};
    for (const CVector3& p : bar) points.push_back(p);
    for (const CVector3& p : stem) points.push_back(p);
    GeometryTopology t;
    t.curves.push_back(CurveData{0, 4, 3, false});
    // Both curves share one point list, so the stem starts at 4, after the bar's four points.
    t.curves.push_back(CurveData{4, 4, 3, false});
    return GeometryData(GeometryKind::CurveList, points, std::move(t));
}

}  // namespace sdk
