// Geometry that the readers cannot place is refused with one line that says what it is,
// never taken for a point cloud.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "gltf_format.h"
#include "mesh_error.h"
#include "obj_format.h"
#include "ply_format.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// The parser call is wrapped in `read` so that it throws inside the test body, where it is caught,
// and not while the cases are being built. `message` need only be a part of the error's text.
struct RefusedCase {
    const char* name;
    std::function<void()> read;
    const char* message;
};

// The POSITION accessor names no buffer view. By the glTF rules its values are then zeros, so a
// reader that overlooked the extension would get three points at the origin instead of an error.
const char kDracoGltf[] = R"({"asset": {"version": "2.0"},
  "extensionsUsed": ["KHR_draco_mesh_compression"], "extensionsRequired": ["KHR_draco_mesh_compression"],
  "buffers": [{"byteLength": 4, "uri": "data:application/octet-stream;base64,AAAAAA=="}],
  "bufferViews": [{"buffer": 0, "byteLength": 4}],
  "accessors": [{"componentType": 5126, "count": 3, "type": "VEC3"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0},
    "extensions": {"KHR_draco_mesh_compression": {"bufferView": 0, "attributes": {"POSITION": 0}}}}]}]})";

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// FAIL() returns from the test rather than throwing a MeshError, so a read that succeeds cannot be
// mistaken for a refusal.
TEST_P(Refused, SaysWhatIsNotSupported) {
    try {
        GetParam().read();
        FAIL() << "read without an error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Refused,
    ::testing::ValuesIn(std::vector<RefusedCase>{
        {"PlyElementIndexingTheVertices",
         [] {
             ParsePly("ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\nproperty float z\n"
                      "element polyline 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n2 0 1\n",
                      "lines.ply");
         },
         "lines.ply:7: element 'polyline' lists vertex indices, which is not supported"},
        {"ObjFreeFormSurface",
         [] {
             ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\ncstype bspline\ndeg 1 1\nsurf 0 1 0 1 1 2 3 4\nend\n",
                      "patch.obj");
         },
         "patch.obj:5: free-form geometry ('cstype') is not supported"},
        {"ObjFreeFormCurve", [] { ParseObj("v 0 0 0\nv 1 0 0\ncurv 0 1 1 2\n", "curve.obj"); },
         "curve.obj:3: free-form geometry ('curv') is not supported"},
        {"DracoGltf", [] { ParseGltf(kDracoGltf, "draco.gltf", false); },
         "draco.gltf: mesh 0 primitive 0 is Draco-compressed (KHR_draco_mesh_compression), which is not supported"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vorrel::mesh
