// Geometry built once for many hosts: everything it holds is made here, so that the hosts
// only ever read it.
#include "standin.h"

#include "geometry_data.h"

namespace standin {

// Builds geometry of three kinds in the same order: topology first, then the data, then any given
// normals, then MakeNormals, and last the wrapping into a Geometry. From that step on the data is
// reachable only through a pointer to const, so whatever must be written has to be written before
// it. Input that is refused gives a default Geometry, which IsValid reports as false.
Geometry Geometry::PolygonMesh(const std::vector<XSI::MATH::CVector3>& points, const std::vector<long>& sizes,
                               std::vector<long> corners, const std::vector<XSI::MATH::CVector3>& normals,
                               unsigned threads) {
    sdk::GeometryTopology t;
    // With sizes {3, 4} there must be exactly 7 corners: the first three make polygon 0, the other
    // four polygon 1.
    if (!t.polygons.Assign(std::move(corners), sizes)) return Geometry();
    auto data = std::make_shared<sdk::GeometryData>(sdk::GeometryKind::PolygonMesh, points, std::move(t));
    if (!normals.empty() && !data->GiveNormals(normals)) return Geometry();
    data->MakeNormals(threads);
    return Geometry(std::move(data));
}

Geometry Geometry::PolygonMesh(const XSI::MATH::CVector3Array& points, std::vector<std::uint32_t>&& starts,
                               std::vector<std::uint32_t>&& corners, std::vector<XSI::MATH::CVector3>&& normals,
                               unsigned threads) {
    sdk::GeometryTopology t;
    if (!t.polygons.Assign(std::move(corners), std::move(starts))) return Geometry();
    auto data = std::make_shared<sdk::GeometryData>(sdk::GeometryKind::PolygonMesh, points, std::move(t));
    if (!normals.empty() && !data->GiveNormals(normals)) return Geometry();
    // Swapping with an empty temporary releases the caller's buffer now; clear() would keep its
    // capacity through MakeNormals, the step that needs the memory.
    std::vector<XSI::MATH::CVector3>().swap(normals);
    data->MakeNormals(threads);
    return Geometry(std::move(data));
}

Geometry Geometry::CurveList(const std::vector<CurveDesc>& curves) {
    std::vector<XSI::MATH::CVector3> points;
    sdk::GeometryTopology t;
    for (const CurveDesc& c : curves) {
        // The offset is read before this curve's points are appended, so curves of 4 and 6 points
        // start at 0 and 4. Swapping the two steps would make each curve start at its own end.
        t.curves.push_back(sdk::CurveData{static_cast<long>(points.size()), static_cast<long>(c.points.size()),
                                          c.degree, c.closed});
        points.insert(points.end(), c.points.begin(), c.points.end());
    }
    auto data = std::make_shared<sdk::GeometryData>(sdk::GeometryKind::CurveList, points, std::move(t));
    data->MakeNormals(1);
    return Geometry(std::move(data));
}

Geometry Geometry::PointCloud(const std::vector<XSI::MATH::CVector3>& points,
                              const std::vector<XSI::MATH::CVector3>& normals) {
    auto data = std::make_shared<sdk::GeometryData>(sdk::GeometryKind::PointCloud, points);
    if (!normals.empty() && !data->GiveNormals(normals)) return Geometry();
    data->MakeNormals(1);
    return Geometry(std::move(data));
}

}  // namespace standin
