// Primitives, geometry, points and NURBS surfaces.
#ifndef XSI_GEOMETRY_H
#define XSI_GEOMETRY_H

#include "xsi_base.h"
#include "xsi_math.h"

namespace XSI {

class Geometry;

class SICPPSDK_API Primitive : public ProjectItem {
public:
    Primitive();
    Primitive(const CRef& in_ref);  // NOLINT
    Primitive& operator=(const CRef& in_ref);

    // The geometry at in_time, after every operator of the construction stack.
    Geometry GetGeometry(double in_time = siCurrentTime) const;
};

// The points of one geometry. Positions and normals are copied out and in whole.
class SICPPSDK_API CPointRefArray : public CBase {
public:
    CPointRefArray();
    CPointRefArray(const CRef& in_ref);  // NOLINT
    CPointRefArray& operator=(const CRef& in_ref);

    long GetCount() const;
    MATH::CVector3Array GetPositionArray() const;
    // One normal per point, in point order.
    MATH::CVector3Array GetNormalArray() const;
    // Replaces every position. Fails, changing nothing, unless in_positions holds
    // exactly one position per point, or when the geometry is read-only.
    CStatus PutPositionArray(const MATH::CVector3Array& in_positions);
};

class SICPPSDK_API Geometry : public SIObject {
public:
    Geometry();
    Geometry(const CRef& in_ref);  // NOLINT
    Geometry& operator=(const CRef& in_ref);

    CPointRefArray GetPoints() const;
};

class SICPPSDK_API PolygonMesh : public Geometry {
public:
    PolygonMesh();
    PolygonMesh(const CRef& in_ref);  // NOLINT
    PolygonMesh& operator=(const CRef& in_ref);
    PolygonMesh& operator=(const Geometry& in_geometry);
};

// One NURBS surface's data. Control points are stored U-fastest: point (u, v) is
// element v * m_lControlPointsCountU + u.
struct CNurbsSurfaceData {
    MATH::CVector3Array m_aControlPoints;
    long m_lControlPointsCountU = 0;
    long m_lControlPointsCountV = 0;
    CDoubleArray m_aUKnots;
    CDoubleArray m_aVKnots;
    long m_lUDegree = 3;
    long m_lVDegree = 3;
    bool m_bUClosed = false;
    bool m_bVClosed = false;
};

class SICPPSDK_API NurbsSurface : public SIObject {
public:
    NurbsSurface();
    NurbsSurface(const CRef& in_ref);  // NOLINT
    NurbsSurface& operator=(const CRef& in_ref);

    CStatus Get(siNurbsFormat in_format, CNurbsSurfaceData& out_data) const;
};

class SICPPSDK_API CNurbsSurfaceRefArray : public CRefArray {
public:
    CNurbsSurfaceRefArray();
    CNurbsSurfaceRefArray(const CRefArray& in_refs);  // NOLINT
};

class SICPPSDK_API NurbsSurfaceMesh : public Geometry {
public:
    NurbsSurfaceMesh();
    NurbsSurfaceMesh(const CRef& in_ref);  // NOLINT
    NurbsSurfaceMesh& operator=(const CRef& in_ref);
    NurbsSurfaceMesh& operator=(const Geometry& in_geometry);

    CNurbsSurfaceRefArray GetSurfaces() const;
};

}  // namespace XSI

#endif
