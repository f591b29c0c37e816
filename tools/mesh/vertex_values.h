// One number per point read from a file beside its positions, by the name the file gives
// it: a PLY vertex property, or a glTF vertex attribute (one channel of a vector one,
// written NAME.r / NAME.x and so on). Read only when asked for, from the bytes the
// document keeps, for the few runs that use them (weights).
#ifndef VORREL_MESH_VERTEX_VALUES_H
#define VORREL_MESH_VERTEX_VALUES_H

#include <cstddef>
#include <string>
#include <vector>

#include "gltf_layout.h"

namespace vorrel::mesh {

// MeshError naming the file when the vertex element has no scalar property of that name.
std::vector<double> PlyVertexValues(const std::string& bytes, const std::string& label, const std::string& name);

// The attribute of the primitives that show object's POSITION accessor; normalized
// integers as 0..1. MeshError when none has it, or it is not one value a point.
std::vector<double> GltfVertexValues(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name);

}  // namespace vorrel::mesh

#endif
