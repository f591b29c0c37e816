// Where the nodes of a glTF scene stand: each node's global transform, its own
// (matrix, or translation, rotation and scale) under all of its parents'.
#ifndef VORREL_MESH_GLTF_NODE_TRANSFORMS_H
#define VORREL_MESH_GLTF_NODE_TRANSFORMS_H

#include <tiny_gltf.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorrel::mesh {

// A 4x4 matrix for row vectors, row by row: translation in the fourth row.
using Matrix4 = std::array<double, 16>;

// Per node, its global transform when the scene shows it (the default scene, the first
// when none is named, every root node when the file has no scene); none for a node the
// scene does not reach. The node tree must have been checked. MeshError naming the node
// for a transform that is not one.
std::vector<std::optional<Matrix4>> NodeGlobalTransforms(const tinygltf::Model& model, const std::string& label);

}  // namespace vorrel::mesh

#endif
