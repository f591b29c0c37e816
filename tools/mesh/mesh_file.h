// Reading a mesh file of any supported format, chosen by its extension.
#ifndef VORREL_MESH_MESH_FILE_H
#define VORREL_MESH_MESH_FILE_H

#include <filesystem>
#include <memory>
#include <string>

#include "gltf_uri.h"
#include "mesh_document.h"

namespace vorrel::mesh {

enum class Format { Obj, Ply, Gltf, Glb };

// The path's extension in lower case, the dot included: what names a file's type.
std::string LowercaseExtension(const std::filesystem::path& path);

// The format that the extension names (case-insensitively); MeshError naming the path
// and the supported extensions otherwise.
Format FormatOfPath(const std::filesystem::path& path);

// MeshError with the file and the place for a missing, unreadable or malformed file.
// threads: how many a reader may use, where its format can be read in parts; outside:
// whether a glTF may name files outside its folder.
std::unique_ptr<MeshDocument> ReadMeshFile(const std::filesystem::path& path, unsigned threads = 1,
                                           OutsidePaths outside = OutsidePaths::Refuse);

}  // namespace vorrel::mesh

#endif
