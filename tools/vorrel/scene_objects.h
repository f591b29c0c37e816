// Geometry of the mesh layer put into a stand-in scene, and the deformed positions
// read back in the file's point order.
#ifndef VORREL_TOOLS_SCENE_OBJECTS_H
#define VORREL_TOOLS_SCENE_OBJECTS_H

#include <vector>

#include "mesh_document.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

// The object's geometry as a polygon mesh, a curve list (one linear curve per file curve)
// or a point cloud, with the file's normals when it has them: made once, for as many
// hosts as there are workers, whose threads share making it.
standin::Geometry SceneGeometry(const mesh::MeshObject& object, unsigned threads = 1);

// Adds the object with its geometry from SceneGeometry, or made here.
XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object, const standin::Geometry& geometry);
XSI::X3DObject AddToScene(standin::Host& host, const mesh::MeshObject& object);

// The object's points after its operators, at the current frame, one per point of
// source. A curve list holds a copy of a point for each curve through it; the first
// copy gives the point's position, and a point on no curve keeps its own.
std::vector<mesh::Point> DeformedPositions(standin::Host& host, const XSI::X3DObject& scene_object,
                                           const mesh::MeshObject& source);

}  // namespace vorrel

#endif
