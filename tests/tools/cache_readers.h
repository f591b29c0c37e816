// Readers of the cache files of their own, written from the formats' descriptions alone,
// so that a fault in the writers cannot hide in a shared reading of the bytes.
#ifndef VORREL_TESTS_TOOLS_CACHE_READERS_H
#define VORREL_TESTS_TOOLS_CACHE_READERS_H

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cache_readers {

std::uint32_t Uint32At(const std::string& bytes, std::size_t at, bool big_endian);
float FloatAt(const std::string& bytes, std::size_t at, bool big_endian);

// A PC2 (little-endian) or MDD (big-endian) file, by its extension; the counts checked
// against the file's size with gtest's checks.
struct PointCache {
    explicit PointCache(const std::filesystem::path& path);
    std::uint32_t points = 0;
    std::vector<std::vector<float>> frames;  // x y z per point
    // PC2
    std::string magic;
    std::uint32_t version = 0;
    float start = 0, rate = 0;
    // MDD
    std::vector<float> times;
};

// A .glb or a .gltf with its buffers: the JSON, the binary buffers, the accessors.
class Gltf {
public:
    explicit Gltf(const std::filesystem::path& path);

    const nlohmann::json& Document() const { return m_json; }
    const nlohmann::json& Primitive() const { return m_json["meshes"][0]["primitives"][0]; }
    std::size_t Targets() const { return Primitive().contains("targets") ? Primitive()["targets"].size() : 0; }

    std::vector<float> Floats(std::size_t accessor) const;
    std::vector<std::uint32_t> Indices() const;
    // An attribute of the frame that target k (-1: none) shows, base plus change, in float32.
    std::vector<float> Shown(const std::string& attribute, int target) const;

private:
    nlohmann::json m_json;
    std::vector<std::string> m_buffers;
};

}  // namespace cache_readers

#endif
