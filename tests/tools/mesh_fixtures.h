// Small mesh files of every supported kind, written by the tests themselves: a 3 x 3
// grid of points (two rows of quads) with a normal of its own for each point.
#ifndef VORREL_TESTS_TOOLS_MESH_FIXTURES_H
#define VORREL_TESTS_TOOLS_MESH_FIXTURES_H

#include <string>

namespace fixtures {

// With comments, texture coordinates, groups, a material and per-point normals.
std::string ObjWithNormals();
// Faces without normals: the host's own rule gives them.
std::string ObjWithoutNormals();
std::string ObjCurves();      // `l` lines only: a curve list
std::string ObjPointCloud();  // `v` lines only
enum class PlyEncoding { Ascii, Little, Big };
// Float coordinates, normals and a colour property per point; the faces first.
std::string Ply(PlyEncoding encoding);
// The glTF document of the grid, its buffer in a file of its own named bin_name.
std::string GltfJson(const std::string& bin_name);
std::string GltfBuffer();
std::string Glb();
// A binary glTF of a JSON document and its one buffer, each chunk padded to 4 bytes.
std::string GlbOf(std::string json, std::string bin);
// Three objects in one document: the grid, a second grid beside it without normals of its
// own, and a point cloud of the grid's points raised.
std::string ObjectsGltfJson(const std::string& bin_name);
std::string ObjectsGltfBuffer();
std::string ObjectsGlb();

}  // namespace fixtures

#endif
