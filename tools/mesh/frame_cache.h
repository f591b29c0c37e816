// One file that holds every frame of a run for one object, as pipelines load them: the
// point caches PC2 and MDD, and glTF whose morph targets, one per later frame, are shown
// in turn by an animation. Frames arrive in any order, from any thread; the file is
// written beside its target under a temporary name and put in place by Commit, so that a
// run that stops leaves nothing half-written.
#ifndef VORREL_MESH_FRAME_CACHE_H
#define VORREL_MESH_FRAME_CACHE_H

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "mesh_document.h"

namespace vorrel::mesh {

enum class CacheFormat { Pc2, Mdd, Gltf, Glb };

// The format that the extension names (case-insensitively); MeshError naming the path
// and the cache extensions otherwise.
CacheFormat CacheFormatOfPath(const std::filesystem::path& path);

struct CacheSettings {
    std::vector<long long> frames;  // ascending, never empty
    double fps = 24.0;              // the run's frame rate: times in seconds
    bool velocities = false;        // each frame comes with one velocity per point
    NormalsOnWrite normals = NormalsOnWrite::FollowSurface;
};

class FrameCache {
public:
    virtual ~FrameCache() = default;
    // Frame settings.frames[index]: points holds the object's points as object 0, in the
    // file's order; velocities one per point when the settings ask for them, else empty.
    // Each index once, from any thread. MeshError naming the file for a value that the
    // format cannot hold (not finite, beyond float32).
    virtual void Write(std::size_t index, const PointSource& points, const std::vector<Point>& velocities) = 0;
    // Puts the file in place once every frame is written; MeshError naming it otherwise.
    virtual void Commit() = 0;
    // The files that Commit puts in place, the main one first.
    virtual std::vector<std::filesystem::path> Files() const = 0;
};

// The cache of object (whose points the frames replace) in the format of path's
// extension. MeshError naming path for what that format cannot hold: more points or
// frames than its counts reach, PC2 frames that are not evenly spaced. Velocities go into
// glTF alone: PC2 and MDD have no place for them.
std::unique_ptr<FrameCache> MakeFrameCache(const std::filesystem::path& path, const MeshObject& object,
                                           const CacheSettings& settings);

}  // namespace vorrel::mesh

#endif
