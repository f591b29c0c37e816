// Values per point read from a file beside its positions, by the name the file gives
// them. One number: a PLY vertex property, or a glTF vertex attribute (one channel of a
// vector one, written NAME.r / NAME.x and so on). One vector: the PLY vertex properties
// NAME_x, NAME_y, NAME_z (or NAMEx, NAMEy, NAMEz, as nx, ny, nz are), or a glTF VEC3
// attribute. Read only when asked for, from the bytes the document keeps, for the few
// runs that use them (weights, directions).
#ifndef VORREL_MESH_VERTEX_VALUES_H
#define VORREL_MESH_VERTEX_VALUES_H

#include <cstddef>
#include <string>
#include <vector>

#include "gltf_layout.h"
#include "mesh_document.h"

namespace vorrel::mesh {

// MeshError naming the file when the vertex element has no scalar property of that name.
std::vector<double> PlyVertexValues(const std::string& bytes, const std::string& label, const std::string& name);
// MeshError naming the file when it has neither set of three scalar properties.
std::vector<Point> PlyVertexVectors(const std::string& bytes, const std::string& label, const std::string& name);

// The attribute of the primitives that show object's POSITION accessor; normalized
// integers as 0..1. MeshError when none has it, or it is not one value a point.
std::vector<double> GltfVertexValues(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name);
// The same for a VEC3 attribute, three values a point; MeshError for any other type.
std::vector<Point> GltfVertexVectors(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name);

}  // namespace vorrel::mesh

#endif
