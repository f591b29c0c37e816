// glTF 2.0 read: the .glb container or the JSON, each buffer from its file, data: URI or
// BIN chunk (no file is opened outside the file's folder unless allowed), the library's
// model checked (node trees, accessors inside their buffers, positions in bytes of their
// own), each distinct POSITION accessor made an object placed by the nodes that show it,
// and the layout kept that writing the file back needs.
#ifndef VORREL_MESH_GLTF_READER_H
#define VORREL_MESH_GLTF_READER_H

#include <filesystem>
#include <string>
#include <vector>

#include "gltf_layout.h"
#include "gltf_uri.h"
#include "mesh_document.h"

namespace vorrel::mesh {

struct GltfRead {
    gltf::Layout layout;
    std::vector<MeshObject> objects;
    std::vector<std::filesystem::path> side_files;  // the buffers' and pictures' files
};

// MeshError naming the file for one this does not read.
GltfRead ReadGltf(std::string bytes, const std::filesystem::path& path, bool binary, OutsidePaths outside);

}  // namespace vorrel::mesh

#endif
