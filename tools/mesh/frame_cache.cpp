/*
 * Turns the extension of an output path into a cache format and the format into a writer: point
 * caches get only the object's point count, glTF caches the object itself.
 */
#include "frame_cache.h"

#include "gltf_cache.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "point_cache.h"

namespace vorrel::mesh {

CacheFormat CacheFormatOfPath(const std::filesystem::path& path) {
    const std::string extension = LowercaseExtension(path);
    if (extension == ".pc2") return CacheFormat::Pc2;
    if (extension == ".mdd") return CacheFormat::Mdd;
    if (extension == ".gltf") return CacheFormat::Gltf;
    if (extension == ".glb") return CacheFormat::Glb;
    Fail(path.string(), "unknown cache type '" + extension + "' (supported: .pc2, .mdd, .gltf, .glb)");
}

std::unique_ptr<FrameCache> MakeFrameCache(const std::filesystem::path& path, const MeshObject& object,
                                           const CacheSettings& settings) {
    // No default case, so that a compiler can warn when a new CacheFormat is not handled here.
    // Both glTF kinds share one maker, told apart by its flag.
    switch (CacheFormatOfPath(path)) {
        case CacheFormat::Pc2: return MakePointCache(path, CacheFormat::Pc2, object.positions.size(), settings);
        case CacheFormat::Mdd: return MakePointCache(path, CacheFormat::Mdd, object.positions.size(), settings);
        case CacheFormat::Gltf: return MakeGltfCache(path, false, object, settings);
        case CacheFormat::Glb: return MakeGltfCache(path, true, object, settings);
    }
    Fail(path.string(), "unknown cache type");
}

}  // namespace vorrel::mesh
