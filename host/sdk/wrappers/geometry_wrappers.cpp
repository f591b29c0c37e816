// Primitive, Geometry, CPointRefArray, PolygonMesh, NurbsSurfaceMesh and NurbsSurface.
#include "boundary.h"
#include "evaluation.h"
#include "host_state.h"
#include "primitive_object.h"
#include "xsi_geometry.h"

namespace XSI {

using sdk::As;
using sdk::Counted;
using sdk::GeometryObj;

// Wraps geometry objects for plug-ins: a primitive gives its geometry at a time, and a geometry
// gives its points, normals, positions and NURBS surfaces. Each wrapper holds a reference in
// m_ref, bound with the id of its class, and looks up the object behind it at every call. When
// that object is not of the expected type, reads give an empty result and the calls that return a
// status give InvalidArgument.
Primitive::Primitive() = default;
Primitive::Primitive(const CRef& in_ref) { Bind(in_ref, siPrimitiveID); }
Primitive& Primitive::operator=(const CRef& in_ref) {
    Bind(in_ref, siPrimitiveID);
    return *this;
}

Geometry Primitive::GetGeometry(double in_time) const {
    sdk::PrimitiveBase* p = As<sdk::PrimitiveBase>(m_ref);
    if (!p) return Geometry();
    // The clock turns the requested time into a frame before the geometry is evaluated. An
    // exception during evaluation comes back as an empty Geometry.
    return sdk::Guarded(Geometry(), [&]() -> Geometry {
        return Geometry(sdk::GeometryAt(*p, p->Host()->clock.ResolveFrame(in_time)));
    });
}

CPointRefArray::CPointRefArray() = default;
CPointRefArray::CPointRefArray(const CRef& in_ref) { Bind(in_ref, siGeometryID); }
CPointRefArray& CPointRefArray::operator=(const CRef& in_ref) {
    Bind(in_ref, siGeometryID);
    return *this;
}

long CPointRefArray::GetCount() const {
    const GeometryObj* g = As<GeometryObj>(m_ref);
    return g ? g->Data().PointCount() : 0;
}

MATH::CVector3Array CPointRefArray::GetPositionArray() const {
    const GeometryObj* g = As<GeometryObj>(m_ref);
    return g ? g->Positions() : MATH::CVector3Array();
}

MATH::CVector3Array CPointRefArray::GetNormalArray() const {
    const GeometryObj* g = As<GeometryObj>(m_ref);
    if (!g) return MATH::CVector3Array();
    return sdk::Guarded(MATH::CVector3Array(), [&]() -> MATH::CVector3Array {
        const MATH::CVector3Array& normals = g->Data().Normals();
        MATH::CVector3Array out(normals);
        // A copy that found no memory is empty, and must not grow back as zeros.
        if (out.GetCount() != normals.GetCount()) return MATH::CVector3Array();
        // The host can be set to hand out too few normals. With 8 normals and a shortfall of 3 the
        // caller gets the first 5; a shortfall of 8 or more gives none. The cut is made on the
        // copy, so the geometry keeps its full set.
        const long missing = g->Host()->faults.normalShortfall;
        if (missing > 0) out.Resize(out.GetCount() > missing ? out.GetCount() - missing : 0);
        return out;
    });
}

CStatus CPointRefArray::PutPositionArray(const MATH::CVector3Array& in_positions) {
    GeometryObj* g = As<GeometryObj>(m_ref);
    return g ? g->PutPositions(in_positions) : CStatus(CStatus::InvalidArgument);
}

Geometry::Geometry() = default;
Geometry::Geometry(const CRef& in_ref) { Bind(in_ref, siGeometryID); }
Geometry& Geometry::operator=(const CRef& in_ref) {
    Bind(in_ref, siGeometryID);
    return *this;
}

// Passes an empty reference on when this one does not lead to a geometry, so the point array then
// counts 0.
CPointRefArray Geometry::GetPoints() const { return CPointRefArray(As<GeometryObj>(m_ref) ? m_ref : CRef()); }

PolygonMesh::PolygonMesh() = default;
PolygonMesh::PolygonMesh(const CRef& in_ref) { Bind(in_ref, siPolygonMeshID); }
PolygonMesh& PolygonMesh::operator=(const CRef& in_ref) {
    Bind(in_ref, siPolygonMeshID);
    return *this;
}
PolygonMesh& PolygonMesh::operator=(const Geometry& in_geometry) {
    Bind(in_geometry.GetRef(), siPolygonMeshID);
    return *this;
}

NurbsSurface::NurbsSurface() = default;
NurbsSurface::NurbsSurface(const CRef& in_ref) { Bind(in_ref, siNurbsSurfaceID); }
NurbsSurface& NurbsSurface::operator=(const CRef& in_ref) {
    Bind(in_ref, siNurbsSurfaceID);
    return *this;
}

CStatus NurbsSurface::Get(siNurbsFormat, CNurbsSurfaceData& out_data) const {
    const sdk::NurbsSurfaceObj* s = As<sdk::NurbsSurfaceObj>(m_ref);
    // The surface is known by its index in the geometry's topology, so the index is checked on
    // each call before it is used.
    if (!s || s->Index() >= s->Data().Topology().surfaces.size()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        // Both are references into the geometry, whose surfaces share one point list; each surface
        // owns a run of countU * countV points starting at first.
        const sdk::SurfaceData& d = s->Data().Topology().surfaces[s->Index()];
        const MATH::CVector3Array& pts = s->Data().Points();
        const long count = d.countU * d.countV;
        out_data.m_aControlPoints.Resize(count);
        for (long i = 0; i < count; ++i) {
            const long at = d.first + i;
            // With first 16 and 4 by 4 points, the run covers points 16 to 31. If the list holds
            // only 30, the last two control points become default vectors instead of being read
            // past the end.
            out_data.m_aControlPoints[i] = at < pts.GetCount() ? pts[at] : MATH::CVector3();
        }
        out_data.m_lControlPointsCountU = d.countU;
        out_data.m_lControlPointsCountV = d.countV;
        // The arrays are resized to this surface's own counts, so an out_data used before for a
        // larger surface keeps no old knots.
        out_data.m_aUKnots.Resize(static_cast<long>(d.knotsU.size()));
        for (std::size_t i = 0; i < d.knotsU.size(); ++i) out_data.m_aUKnots[static_cast<long>(i)] = d.knotsU[i];
        out_data.m_aVKnots.Resize(static_cast<long>(d.knotsV.size()));
        for (std::size_t i = 0; i < d.knotsV.size(); ++i) out_data.m_aVKnots[static_cast<long>(i)] = d.knotsV[i];
        out_data.m_lUDegree = d.degreeU;
        out_data.m_lVDegree = d.degreeV;
        // Surfaces are reported as open in both directions.
        out_data.m_bUClosed = false;
        out_data.m_bVClosed = false;
        return CStatus::OK;
    });
}

CNurbsSurfaceRefArray::CNurbsSurfaceRefArray() = default;
CNurbsSurfaceRefArray::CNurbsSurfaceRefArray(const CRefArray& in_refs) : CRefArray(in_refs) {}

NurbsSurfaceMesh::NurbsSurfaceMesh() = default;
NurbsSurfaceMesh::NurbsSurfaceMesh(const CRef& in_ref) { Bind(in_ref, siNurbsSurfaceMeshID); }
NurbsSurfaceMesh& NurbsSurfaceMesh::operator=(const CRef& in_ref) {
    Bind(in_ref, siNurbsSurfaceMeshID);
    return *this;
}
NurbsSurfaceMesh& NurbsSurfaceMesh::operator=(const Geometry& in_geometry) {
    Bind(in_geometry.GetRef(), siNurbsSurfaceMeshID);
    return *this;
}

CNurbsSurfaceRefArray NurbsSurfaceMesh::GetSurfaces() const {
    CRefArray out;
    GeometryObj* g = As<GeometryObj>(m_ref);
    if (!g) return CNurbsSurfaceRefArray(out);
    // A counted reference shared by the surface objects made below. Each stands for one index into
    // this geometry, and NurbsSurface::Get reads the points only when asked.
    const Counted<GeometryObj> geometry(g);
    for (std::size_t i = 0; i < g->Data().Topology().surfaces.size(); ++i)
        out.Add(sdk::Make<sdk::NurbsSurfaceObj>(g->Host(), geometry, i).ref());
    return CNurbsSurfaceRefArray(out);
}

}  // namespace XSI
