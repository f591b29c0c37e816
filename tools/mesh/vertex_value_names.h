// The names a file offers for values per point (vertex_values.h reads them): a PLY's
// scalar vertex properties, a glTF's attributes of the primitives that show an object,
// one name a channel for a vector one (COLOR_0.r, _OFFSET.x). Positions and normals are
// not offered: they are the points themselves and their directions.
#ifndef VORREL_MESH_VERTEX_VALUE_NAMES_H
#define VORREL_MESH_VERTEX_VALUE_NAMES_H

#include <cstddef>
#include <string>
#include <vector>

#include "gltf_layout.h"

namespace vorrel::mesh {

// In the order of the header; none for a header it cannot read (the reader has refused
// such a file already).
std::vector<std::string> PlyVertexValueNames(const std::string& bytes);

// In the order of the primitives' attributes, each name once.
std::vector<std::string> GltfVertexValueNames(const gltf::Layout& layout, std::size_t object);

}  // namespace vorrel::mesh

#endif
