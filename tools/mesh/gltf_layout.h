// What reading a glTF file learns and writing it back needs: the file's bytes and JSON
// (its indent kept), the .glb's chunks, each buffer's data and where it came from, and
// where each object's positions and normals lie in the buffers.
#ifndef VORREL_MESH_GLTF_LAYOUT_H
#define VORREL_MESH_GLTF_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "smoothing_groups.h"

namespace vorrel::mesh::gltf {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;

// Spelled out byte by byte, which the compiler turns into one load.
inline float ReadFloat(const unsigned char* data, std::size_t offset) {
    const unsigned char* at = data + offset;
    const std::uint32_t bits = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                               std::uint32_t{at[3]} << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

struct Chunk {
    std::uint32_t type;
    std::size_t offset;  // of the chunk's data
    std::size_t length;
};

// Where an accessor's elements are: buffer, first byte, stride.
struct Span {
    int buffer;
    std::size_t first;
    std::size_t stride;
    std::size_t count;
};

struct Layout {
    std::string bytes;
    std::filesystem::path path;
    bool binary = false;
    std::vector<Chunk> chunks;
    Json json;
    int indent = -1;  // as nlohmann's dump takes it: -1 for one line
    bool final_newline = false;
    std::vector<std::vector<unsigned char>> buffers;  // each buffer's data
    std::vector<Span> spans;     // per object: where its positions are
    std::vector<int> accessors;  // per object: its POSITION accessor
    std::vector<Span> normal_spans;       // per object: where its normals are
    std::vector<int> normal_accessors;    // per object: its NORMAL accessor, or -1 when the normals stay as read
    std::vector<std::optional<SmoothingGroups>> groups;  // per object, when its normals follow the surface
    std::vector<std::filesystem::path> buffer_files;  // per buffer: the file it was read from, or empty
    std::vector<bool> bin_chunk_buffer;               // per buffer: it is the .glb's BIN chunk
    std::vector<std::filesystem::path> image_files;   // per picture: the file it names, or empty
};

}  // namespace vorrel::mesh::gltf

#endif
