// GeometryData: the points of one geometry with the topology that its normals come from.
#ifndef SICPPSDK_GEOMETRY_DATA_H
#define SICPPSDK_GEOMETRY_DATA_H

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

struct GeometryData {
    GeometryKind kind = GeometryKind::None;
    std::vector<XSI::MATH::CVector3> points;
    std::vector<std::vector<long>> polygons;  // PolygonMesh: point indices, counter-clockwise
    std::vector<CurveData> curves;
    std::vector<SurfaceData> surfaces;
    // Given normals replace the computed ones and no longer follow the points.
    std::vector<XSI::MATH::CVector3> givenNormals;

    // One unit normal per point:
    // - polygon mesh: the angle-weighted average of the adjacent faces' normals;
    // - NURBS surface mesh: the same over each surface's control net, taking the quads
    //   (u, v), (u+1, v), (u+1, v+1), (u, v+1), so the normal points along dP/du x dP/dv;
    // - curve list: the principal normal of the control polygon at each control point (the
    //   part of the second difference perpendicular to the tangent; an end point takes its
    //   neighbour's); where the curve is straight, the part of +Y perpendicular to the
    //   tangent, or of +X when the tangent is along Y;
    // - point cloud: the direction from the points' centroid.
    // A point with no direction of its own (isolated, at the centroid) gets (0, 1, 0).
    std::vector<XSI::MATH::CVector3> Normals() const;
};

}  // namespace sdk

#endif
