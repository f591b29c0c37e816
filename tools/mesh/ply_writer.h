// A PLY file written again with new positions: every other byte as read, each coordinate
// that moved in its new text or bytes, and the normals (nx, ny, nz) after them when they
// follow the surface. Points that come with velocities add float vx, vy and vz to every
// vertex, declared and written right after its last coordinate.
#ifndef VORREL_MESH_PLY_WRITER_H
#define VORREL_MESH_PLY_WRITER_H

#include <filesystem>
#include <optional>

#include "mesh_document.h"
#include "ply_layout.h"
#include "smoothing_groups.h"

namespace vorrel::mesh {

// read: the object as read from the file whose layout it is; groups: the smoothing groups
// its normals follow, when they can. MeshError naming output for a position the file's
// type cannot hold.
void WritePly(const ply::Layout& layout, const MeshObject& read, const std::optional<SmoothingGroups>& groups,
              NormalsOnWrite normals_on_write, const std::filesystem::path& output, const PointSource& points,
              ByteSink& sink);

}  // namespace vorrel::mesh

#endif
