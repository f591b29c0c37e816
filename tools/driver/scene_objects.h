// Geometry of the mesh layer put into a stand-in scene, and the deformed positions
// read back in the file's point order.
#ifndef VORREL_TOOLS_SCENE_OBJECTS_H
#define VORREL_TOOLS_SCENE_OBJECTS_H

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "mesh_document.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

// The object's geometry as a polygon mesh, a curve list (one linear curve per file curve)
// or a point cloud, with the file's normals when it has them: made once, for as many
// hosts as there are workers, whose threads share making it.
// With directions (one per point), those are handed over in place of the normals; a curve
// list takes none (ToolError).
standin::Geometry SceneGeometry(const mesh::MeshObject& object, unsigned threads = 1,
                                const std::vector<mesh::Point>* directions = nullptr);

// Every object's SceneGeometry, in order: the objects built side by side, each on as many
// of the threads as there are for it, so that a file of many objects starts no later than
// one of a single object. directions, when given, makes each object's directions on the
// thread that builds it. The first object's error, in their order, is thrown.
using DirectionsOf = std::function<std::vector<mesh::Point>(const mesh::MeshObject&)>;
std::vector<standin::Geometry> SceneGeometries(const std::vector<mesh::MeshObject>& objects, unsigned threads,
                                               const DirectionsOf& directions = nullptr);

// Adds the object with its geometry from SceneGeometry, or made here.
XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object, const standin::Geometry& geometry);
XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object);

// An object's points after its operators at one frame: the host's own array, not copied,
// or for a curve list (which holds a copy of a point for each curve through it) the
// points put back in the file's order, where the first copy gives a point's position and
// a point on no curve keeps its own; or runs of the object's points deformed apart (by
// the parts of a cut frame), one after another.
class DeformedObject {
public:
    DeformedObject(standin::Host& host, const XSI::X3DObject& scene_object, const mesh::MeshObject& source);
    // The host's array of a run of points, as it is.
    explicit DeformedObject(std::shared_ptr<const XSI::MATH::CVector3Array> points) : m_host(std::move(points)) {}
    // The runs in the order of their points.
    explicit DeformedObject(std::vector<DeformedObject> runs);
    // Points the host's own, composed from the host's (see point_composition.h).
    explicit DeformedObject(std::vector<mesh::Point> points) : m_reordered(std::move(points)) {}

    std::size_t Count() const;
    void Get(std::size_t first, std::size_t count, mesh::Point* out) const;
    std::vector<mesh::Point> Points() const;

    // One per point, in the same order, when the run asks for them; else empty.
    const std::vector<mesh::Point>& Velocities() const { return m_velocities; }
    void SetVelocities(std::vector<mesh::Point> velocities) { m_velocities = std::move(velocities); }

private:
    std::shared_ptr<const XSI::MATH::CVector3Array> m_host;  // unless reordered or in runs
    std::vector<mesh::Point> m_reordered;
    std::vector<mesh::Point> m_velocities;
    std::vector<DeformedObject> m_runs;
    std::vector<std::size_t> m_run_starts;  // of each run, and the end of the last
};

// Objects first to first + count - 1 of a frame, for a writer.
class DeformedPoints : public mesh::PointSource {
public:
    DeformedPoints(const std::vector<DeformedObject>& objects, std::size_t first, std::size_t count)
        : m_objects(objects), m_first(first), m_count(count) {}
    explicit DeformedPoints(const std::vector<DeformedObject>& objects) : DeformedPoints(objects, 0, objects.size()) {}

    std::size_t Objects() const override { return m_count; }
    std::size_t Count(std::size_t object) const override { return m_objects[m_first + object].Count(); }
    void Get(std::size_t object, std::size_t first, std::size_t count, mesh::Point* out) const override {
        m_objects[m_first + object].Get(first, count, out);
    }
    const std::vector<mesh::Point>* Velocities(std::size_t object) const override {
        const std::vector<mesh::Point>& v = m_objects[m_first + object].Velocities();
        return v.empty() ? nullptr : &v;
    }

private:
    const std::vector<DeformedObject>& m_objects;
    std::size_t m_first, m_count;
};

}  // namespace vorrel

#endif
