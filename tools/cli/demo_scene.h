// The scene that `vorrel demo` deforms, built in: a polygon sphere, a curve list, a
// NURBS surface and a point cloud, set out on a two-by-two grid. Each object is made as
// the text of the file its frames are written as, and read back by the mesh layer, so
// that the demo's files go through the same writers as `vorrel deform`.
#ifndef VORREL_TOOLS_DEMO_SCENE_H
#define VORREL_TOOLS_DEMO_SCENE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parameter_plan.h"
#include "mesh_document.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

struct DemoObject {
    std::string name;       // the object's name, and the stem of its files
    std::string extension;  // of its files: ".obj" or ".ply"
    std::unique_ptr<mesh::MeshDocument> document;
    // Set for the NURBS surface: the scene holds this surface, whose control points are
    // the document's points in the same order (the document holds its control net).
    std::optional<standin::SurfaceDesc> surface;
    // Settings of this object's property beyond the demo's common ones.
    std::vector<ParameterSetting> settings;
};

std::vector<DemoObject> MakeDemoScene();

// Adds the object to the host's scene as its own kind of geometry.
XSI::X3DObject AddDemoObject(standin::Host& host, const DemoObject& object);

}  // namespace vorrel

#endif
