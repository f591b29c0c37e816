// A glTF cache: the first frame as the mesh, one morph target per later frame holding its
// change from the first (POSITION, NORMAL where the normals follow the surface, _VELOCITY
// when velocities are written), and an animation whose weights show frame F alone at time
// (F - first) / fps, in STEP interpolation. Polygons are cut into triangle fans, curves
// into line segments; a point cloud is drawn as points. Normals are made unit length, as
// glTF has them.
//
// Every frame's stretch of the binary buffer has a fixed place, so frames are written
// where they belong as they finish; one that finishes before the first frame is written
// whole and made a change from it when the file is committed. In a .glb the JSON comes
// first, so its room is set aside for the longest text its bounds could take.
#ifndef VORREL_MESH_GLTF_CACHE_H
#define VORREL_MESH_GLTF_CACHE_H

#include <filesystem>
#include <memory>

#include "frame_cache.h"

namespace vorrel::mesh {

// binary: .glb, else .gltf with its buffer in a .bin of the same stem. MeshError naming
// path for an object without points or more of them than the buffer can address.
std::unique_ptr<FrameCache> MakeGltfCache(const std::filesystem::path& path, bool binary, const MeshObject& object,
                                          const CacheSettings& settings);

}  // namespace vorrel::mesh

#endif
