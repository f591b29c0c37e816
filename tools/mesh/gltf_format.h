// glTF 2.0, as .gltf (with its buffers: files beside it or data: URIs) or .glb. Each
// distinct POSITION accessor of a mesh primitive is one object; triangles make a
// polygon mesh, lines a curve list, points a point cloud, each placed under the global
// transform of the nodes that show it; Draco-compressed primitives are refused. Writing
// replaces the data of the POSITION accessors and their min and max, and of the NORMAL
// accessors when the normals follow the surface; every other node, accessor (TANGENT
// included), buffer and extension stays as it was. Points written with velocities add a
// _VELOCITY attribute to the primitives that show them, its data in a buffer of its own
// beside the output (NAME_velocity.bin).
#ifndef VORREL_MESH_GLTF_FORMAT_H
#define VORREL_MESH_GLTF_FORMAT_H

#include <filesystem>
#include <memory>
#include <string>

#include "gltf_uri.h"
#include "mesh_document.h"

namespace vorrel::mesh {

// path locates external buffers and names the file in messages; binary selects .glb.
// Buffers and pictures are looked for in path's folder alone: a URI that leads out of it
// is refused unless outside allows it. Pictures are never read, only referred to.
std::unique_ptr<MeshDocument> ParseGltf(std::string bytes, const std::filesystem::path& path, bool binary,
                                        OutsidePaths outside = OutsidePaths::Refuse);

}  // namespace vorrel::mesh

#endif
