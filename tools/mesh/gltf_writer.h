// A glTF file written again with new positions: the JSON with each moved accessor's min
// and max, the buffers that hold positions (and normals that follow the surface) patched
// where values changed, as data: URIs, the .glb's BIN chunk or .bin files beside the
// output; file references rebased to the output's folder; every other byte as read.
#ifndef VORREL_MESH_GLTF_WRITER_H
#define VORREL_MESH_GLTF_WRITER_H

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "gltf_layout.h"
#include "gltf_uri.h"
#include "mesh_document.h"

namespace vorrel::mesh {

// What writes one file's bytes; each file of a frame is handed to EachFile with its path,
// the main file first.
using FileWriter = std::function<void(ByteSink&)>;
using EachFile = std::function<void(const std::filesystem::path&, const FileWriter&)>;

// read: the objects as read from the file whose layout it is. MeshError naming output for
// a position that single precision cannot hold.
void WriteGltf(const gltf::Layout& layout, const std::vector<MeshObject>& read, NormalsOnWrite normals_on_write,
               const std::filesystem::path& output, const PointSource& points, const EachFile& each_file);

// Points that come with velocities add a _VELOCITY attribute to every primitive that shows
// them, its data in a buffer of its own beside output: this file.
std::filesystem::path VelocityFile(const std::filesystem::path& output);

// The buffers that a frame writes to files of their own beside output, by buffer index.
std::map<int, std::filesystem::path> WrittenBuffers(const gltf::Layout& layout, const std::vector<MeshObject>& read,
                                                    NormalsOnWrite normals_on_write, const std::filesystem::path& output);

}  // namespace vorrel::mesh

#endif
