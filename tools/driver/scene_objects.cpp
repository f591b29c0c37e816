/*
 * Carries mesh objects into the host and their positions back out. SceneGeometries builds geometry
 * through SceneGeometry on several threads, AddToScene puts it into one host's scene under the
 * object's name and transform, and a DeformedObject then gives access to the evaluated points.
 * Curve lists are the special case on both ways: their points are copied out curve by curve going
 * in, and the same walk over the curves undoes that coming back, so the two loops must stay in
 * step.
 */
#include "scene_objects.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>

#include "frame_jobs.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

XSI::MATH::CVector3 ToHost(const mesh::Point& p) { return XSI::MATH::CVector3(p.x, p.y, p.z); }

std::vector<XSI::MATH::CVector3> HostPoints(const mesh::MeshObject& object) {
    std::vector<XSI::MATH::CVector3> points;
    points.reserve(object.positions.size());
    for (const mesh::Point& p : object.positions) points.push_back(ToHost(p));
    return points;
}

}  // namespace

// directions replaces the file's normals whenever the pointer is set, so an empty vector means no
// normals at all, not a return to the file's.
standin::Geometry SceneGeometry(const mesh::MeshObject& object, unsigned threads,
                                const std::vector<mesh::Point>* directions) {
    if (directions && object.kind == mesh::GeometryKind::CurveList)
        throw ToolError(object.name + ": a curve list takes no directions but its own");
    std::vector<XSI::MATH::CVector3> normals;
    if (object.kind != mesh::GeometryKind::CurveList) {
        const std::vector<mesh::Point>& given = directions ? *directions : object.normals;
        normals.reserve(given.size());
        for (const mesh::Point& n : given) normals.push_back(ToHost(n));
    }
    standin::Geometry geometry;
    switch (object.kind) {
        case mesh::GeometryKind::PolygonMesh: {
            // The points go straight into the array the host keeps, and the corners stay 32
            // bits as the file's lists are: one copy of each, no widening.
            const long count = static_cast<long>(object.positions.size());
            XSI::MATH::CVector3Array points(count);
            // The array's size is how a failed allocation shows; without the test, transform would
            // write past what was obtained.
            if (points.GetCount() != count) throw std::bad_alloc();
            std::transform(object.positions.begin(), object.positions.end(), points.GetArray(), ToHost);
            const mesh::IndexLists& polygons = object.polygons;
            // One entry more than there are polygons, so that the end of the last is there too: a
            // triangle followed by a quad gives 0, 3, 7.
            std::vector<std::uint32_t> starts(polygons.size() + 1);
            for (std::size_t p = 0; p < starts.size(); ++p) starts[p] = static_cast<std::uint32_t>(polygons.Start(p));
            std::vector<std::uint32_t> corners(polygons.Indices());
            geometry = standin::Geometry::PolygonMesh(points, std::move(starts), std::move(corners),
                                                      std::move(normals), threads);
            break;
        }
        case mesh::GeometryKind::CurveList: {
            const std::vector<XSI::MATH::CVector3> points = HostPoints(object);
            std::vector<standin::CurveDesc> curves;
            curves.reserve(object.curves.size());
            for (const auto& curve : object.curves) {
                standin::CurveDesc c;
                c.degree = 1;
                c.points.reserve(curve.size());
                // Each curve gets its own copy of its points, so a point on two curves goes in
                // twice and one on no curve not at all. The indices must lie within positions.
                for (std::uint32_t i : curve) c.points.push_back(points[i]);
                curves.push_back(std::move(c));
            }
            geometry = standin::Geometry::CurveList(curves);
            break;
        }
        case mesh::GeometryKind::PointCloud:
            geometry = standin::Geometry::PointCloud(HostPoints(object), normals);
            break;
    }
    if (!geometry.IsValid()) throw ToolError("the host refused the geometry of " + object.name);
    return geometry;
}

// Threads are shared out in whole numbers: 8 threads and 3 objects make 3 jobs of 2 threads each,
// 4 threads and 10 objects make 4 jobs of 1. Zero threads count as one.
std::vector<standin::Geometry> SceneGeometries(const std::vector<mesh::MeshObject>& objects, unsigned threads,
                                               const DirectionsOf& directions) {
    std::vector<standin::Geometry> geometry(objects.size());
    // Without objects side_by_side would be 0, and the division below would be by zero.
    if (objects.empty()) return geometry;
    const unsigned all = std::max(threads, 1u);
    const std::size_t side_by_side = std::min<std::size_t>(objects.size(), all);
    const unsigned each = static_cast<unsigned>(all / side_by_side);
    // Each object's error kept in its place, so that any job count names the same object.
    std::vector<std::exception_ptr> errors(objects.size());
    // Both vectors have their full size before the jobs start and each job writes just the slots
    // of the objects it drew, so no lock is needed. After an error a job goes on with the next
    // object.
    RunFrameJobs(objects.size(), static_cast<int>(side_by_side), [&](FrameQueue& queue) {
        std::size_t o = 0;
        while (queue.Next(&o)) {
            try {
                if (!directions) {
                    geometry[o] = SceneGeometry(objects[o], each);
                    continue;
                }
                const std::vector<mesh::Point> given = directions(objects[o]);
                geometry[o] = SceneGeometry(objects[o], each, &given);
            } catch (...) {
                errors[o] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return geometry;
}

// The geometry is taken by const reference, so one made beforehand can be added to several hosts.
// An object without a transform stays where the host puts it.
XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object, const standin::Geometry& geometry) {
    const XSI::X3DObject added = host.AddGeometry(FromUtf8(object.name), geometry);
    if (!added.IsValid()) throw ToolError("the host refused the geometry of " + object.name);
    if (object.transform) {
        const std::array<double, 16>& m = *object.transform;
        XSI::MATH::CTransformation placed;
        placed.SetMatrix4(XSI::MATH::CMatrix4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11],
                                              m[12], m[13], m[14], m[15]));
        host.SetLocalTransform(added, placed);
    }
    return added;
}

XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object) {
    return AddToScene(host, object, SceneGeometry(object));
}

// For meshes and point clouds the host's array is shared through its shared_ptr, once its count is
// seen to match the file's. For curve lists the positions are copied out, and the host's array is
// let go when the constructor ends.
DeformedObject::DeformedObject(standin::Host& host, const XSI::X3DObject& scene_object,
                               const mesh::MeshObject& source) {
    std::shared_ptr<const XSI::MATH::CVector3Array> evaluated = host.EvaluatedPoints(scene_object);
    if (!evaluated) throw ToolError("the host has no geometry for " + source.name);
    const XSI::MATH::CVector3Array& array = *evaluated;
    if (source.kind != mesh::GeometryKind::CurveList) {
        if (array.GetCount() != static_cast<long>(source.positions.size()))
            throw ToolError("the host returned " + std::to_string(array.GetCount()) + " points for " + source.name +
                            ", which has " + std::to_string(source.positions.size()));
        m_host = std::move(evaluated);
        return;
    }
    m_reordered = source.positions;
    std::vector<bool> placed(source.positions.size(), false);
    long next = 0;
    // next steps through the host's points and moves on for repeated ones too. With curves 0 1 2
    // and 2 3 the host has five points: entry 2 places point 2, entry 3 is its second copy and is
    // skipped, and entry 4 places point 3.
    for (const auto& curve : source.curves)
        for (std::uint32_t i : curve) {
            if (next >= array.GetCount()) throw ToolError("the host returned too few curve points for " + source.name);
            if (!placed[i]) {
                const XSI::MATH::CVector3& v = array[next];
                m_reordered[i] = mesh::Point{v.GetX(), v.GetY(), v.GetZ()};
            }
            placed[i] = true;
            ++next;
        }
}

// Runs of 3, 0 and 4 points give the starts 0, 3, 3, 7. The leading 0 is there even without runs,
// and a filled m_run_starts is what Count and Get recognise this form by.
DeformedObject::DeformedObject(std::vector<DeformedObject> runs) : m_runs(std::move(runs)) {
    m_run_starts.push_back(0);
    for (const DeformedObject& run : m_runs) m_run_starts.push_back(m_run_starts.back() + run.Count());
}

std::size_t DeformedObject::Count() const {
    if (!m_run_starts.empty()) return m_run_starts.back();
    return m_host ? static_cast<std::size_t>(m_host->GetCount()) : m_reordered.size();
}

// first + count must not go beyond Count(); nothing is clipped here.
void DeformedObject::Get(std::size_t first, std::size_t count, mesh::Point* out) const {
    if (!m_run_starts.empty()) {
        // The first run that holds point `first`, then each run's share of the rest.
        std::size_t r = static_cast<std::size_t>(
            std::upper_bound(m_run_starts.begin(), m_run_starts.end(), first) - m_run_starts.begin() - 1);
        // With starts 0, 3, 3, 7, asking for 3 points from 2 takes one from the first run, none
        // from the empty second and two from the third. Starting at 3, upper_bound passes over the
        // empty run straight away.
        while (count > 0) {
            const std::size_t from = first - m_run_starts[r];
            const std::size_t take = std::min(count, m_run_starts[r + 1] - first);
            m_runs[r].Get(from, take, out);
            out += take;
            first += take;
            count -= take;
            ++r;
        }
        return;
    }
    if (!m_host) {
        std::copy_n(m_reordered.begin() + static_cast<std::ptrdiff_t>(first), count, out);
        return;
    }
    const XSI::MATH::CVector3* points = m_host->GetArray() + first;
    for (std::size_t i = 0; i < count; ++i) out[i] = mesh::Point{points[i].GetX(), points[i].GetY(), points[i].GetZ()};
}

std::vector<mesh::Point> DeformedObject::Points() const {
    std::vector<mesh::Point> points(Count());
    Get(0, points.size(), points.data());
    return points;
}

}  // namespace vorrel
