// The point caches PC2 and MDD: a header, then every frame's points as float32 x y z in
// the file's order, each frame the same size, so that a frame is written at its place
// whenever it is done.
//   PC2, little-endian: "POINTCACHE2\0", int32 version 1, int32 points, float32 start
//   frame, float32 sample rate (frames between samples), int32 samples.
//   MDD, big-endian: int32 frames, int32 points, float32 time of each frame in seconds
//   from the first.
#ifndef VORREL_MESH_POINT_CACHE_H
#define VORREL_MESH_POINT_CACHE_H

#include <cstdint>
#include <filesystem>
#include <memory>

#include "frame_cache.h"

namespace vorrel::mesh {

// MeshError naming path when the counts pass int32 or, for PC2, the frames are not evenly
// spaced. Velocities, which neither format has a place for, are not written.
std::unique_ptr<FrameCache> MakePointCache(const std::filesystem::path& path, CacheFormat format, std::size_t points,
                                           const CacheSettings& settings);

}  // namespace vorrel::mesh

#endif
