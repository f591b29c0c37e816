// GeometryData: the points of one geometry with the topology that its normals come from.
#ifndef SICPPSDK_GEOMETRY_DATA_H
#define SICPPSDK_GEOMETRY_DATA_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "xsi_math.h"

namespace sdk {

enum class GeometryKind { None, PolygonMesh, CurveList, SurfaceMesh, PointCloud };

struct CurveData {
    long first = 0, count = 0;  // the curve's points within the geometry's points
    int degree = 3;
    bool closed = false;
};

struct SurfaceData {
    long first = 0;  // the surface's control points within the geometry's points
    long countU = 0, countV = 0;
    std::vector<double> knotsU, knotsV;
    int degreeU = 3, degreeV = 3;
};

// Polygons as point indices, packed into one array: a heavy mesh is a few allocations
// rather than one per polygon. The indices are 32 bits, half the memory of a `long` on
// most 64-bit systems; no geometry the host holds has more points than that.
class PolygonList {
public:
    using Index = std::uint32_t;
    // What a corner that names no point (negative, or beyond 32 bits) is kept as.
    static constexpr Index kNoPoint = std::numeric_limits<Index>::max();

    void Add(const long* corners, std::size_t count);
    void Add(std::initializer_list<long> corners) { Add(corners.begin(), corners.size()); }
    // Every polygon at once: polygon p has sizes[p] of the corners, in order. False, with
    // nothing changed, unless the sizes add up to the corners.
    bool Assign(const std::vector<long>& corners, const std::vector<long>& sizes);
    // The same without copying: polygon p's corners are corners[starts[p]] up to
    // corners[starts[p + 1]]. False, with nothing changed, unless the starts begin at 0,
    // never fall and end at the corners' count.
    bool Assign(std::vector<Index> corners, std::vector<Index> starts);

    std::size_t Count() const { return m_starts.size() - 1; }
    std::size_t Size(std::size_t polygon) const { return m_starts[polygon + 1] - m_starts[polygon]; }
    const Index* Corners(std::size_t polygon) const { return m_corners.data() + m_starts[polygon]; }
    // Where polygon's corners begin among all the corners; Start(Count()) is CornerCount().
    std::size_t Start(std::size_t polygon) const { return m_starts[polygon]; }
    std::size_t CornerCount() const { return m_corners.size(); }

private:
    std::vector<Index> m_corners;
    std::vector<Index> m_starts{0};  // polygon p's corners begin at m_starts[p]
};

// What deformation leaves alone: how the points are joined.
struct GeometryTopology {
    PolygonList polygons;  // PolygonMesh: counter-clockwise
    std::vector<CurveData> curves;
    std::vector<SurfaceData> surfaces;
};

// Copies share everything, the points too until one of them is written, so evaluating
// an operator copies nothing that it does not change, however heavy the mesh. The arrays
// are the host's own, whose copies share their elements until written: handing points or
// normals to a plug-in copies nothing, and nor does taking its new positions back. Not for
// use from two threads at once (the normals are made on first use), as a host is not.
class GeometryData {
public:
    using Vectors = XSI::MATH::CVector3Array;

    GeometryData();
    GeometryData(GeometryKind kind, const std::vector<XSI::MATH::CVector3>& points,
                 GeometryTopology topology = {});
    // The same sharing the array's points, not copying them.
    GeometryData(GeometryKind kind, const Vectors& points, GeometryTopology topology);

    GeometryKind Kind() const { return m_kind; }
    const Vectors& Points() const { return *m_points; }
    long PointCount() const { return m_points->GetCount(); }
    const GeometryTopology& Topology() const { return *m_topology; }

    // Replaces every position. False, with nothing changed, unless there is one per point
    // and the memory for them.
    bool PutPoints(const Vectors& positions);
    // Given normals replace the computed ones and no longer follow the points. False,
    // with nothing changed, unless there is one per point.
    bool GiveNormals(const std::vector<XSI::MATH::CVector3>& normals);

    // One normal per point, the given ones or else one unit normal made from the
    // topology and kept until the points change:
    // - polygon mesh: the angle-weighted average of the adjacent faces' normals;
    // - NURBS surface mesh: the same over each surface's control net, taking the quads
    //   (u, v), (u+1, v), (u+1, v+1), (u, v+1), so the normal points along dP/du x dP/dv;
    // - curve list: the principal normal of the control polygon at each control point (the
    //   part of the second difference perpendicular to the tangent; an end point takes its
    //   neighbour's); where the curve is straight, the part of +Y perpendicular to the
    //   tangent, or of +X when the tangent is along Y;
    // - point cloud: the direction from the points' centroid.
    // A point with no direction of its own (isolated, at the centroid) gets (0, 1, 0).
    // The reference lasts until the points or the normals are next changed. Throws
    // std::bad_alloc when there is no memory for them.
    const Vectors& Normals() const;
    // Makes the normals now, sharing the work among up to threads threads, so that the
    // copies made after share them. The numbers are the same for any number of threads.
    void MakeNormals(unsigned threads);

private:
    std::shared_ptr<const Vectors> ComputedNormals(unsigned threads) const;

    GeometryKind m_kind = GeometryKind::None;
    std::shared_ptr<const Vectors> m_points;
    std::shared_ptr<const GeometryTopology> m_topology;
    std::shared_ptr<const Vectors> m_givenNormals;
    mutable std::shared_ptr<const Vectors> m_computedNormals;  // null until asked for
};

}  // namespace sdk

#endif
