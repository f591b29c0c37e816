/*
 * Chooses a mesh reader by the path's extension alone, loads the whole file into memory and moves
 * the bytes into that reader.
 */
#include "mesh_file.h"

#include <algorithm>
#include <cctype>

#include "file_io.h"
#include "gltf_format.h"
#include "mesh_error.h"
#include "obj_format.h"
#include "ply_format.h"

namespace vorrel::mesh {

std::string LowercaseExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

Format FormatOfPath(const std::filesystem::path& path) {
    // Only the last extension counts: "a.OBJ" gives ".obj", while "a.ply.gz" gives ".gz" and ends
    // in Fail, as does a name with no extension.
    const std::string extension = LowercaseExtension(path);
    if (extension == ".obj") return Format::Obj;
    if (extension == ".ply") return Format::Ply;
    if (extension == ".gltf") return Format::Gltf;
    if (extension == ".glb") return Format::Glb;
    Fail(path.string(), "unknown file type '" + extension + "' (supported: .obj, .ply, .gltf, .glb)");
}

std::unique_ptr<MeshDocument> ReadMeshFile(const std::filesystem::path& path, unsigned threads, OutsidePaths outside) {
    // Settled before the read, so an unsupported extension is reported without loading the file.
    const Format format = FormatOfPath(path);
    std::string bytes = ReadWholeFile(path);
    switch (format) {
        case Format::Obj: return ParseObj(std::move(bytes), path.string(), threads);
        case Format::Ply: return ParsePly(std::move(bytes), path.string(), threads);
        case Format::Gltf: return ParseGltf(std::move(bytes), path, false, outside);
        case Format::Glb: return ParseGltf(std::move(bytes), path, true, outside);
    }
    // Every case above returns, so this is reached only by a value outside the four enumerators.
    Fail(path.string(), "unknown file type");
}

}  // namespace vorrel::mesh
