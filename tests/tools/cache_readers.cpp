#include "cache_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace cache_readers {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

using Json = nlohmann::json;

std::uint32_t Uint32At(const std::string& bytes, std::size_t at, bool big_endian) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + b)));
        v |= byte << (big_endian ? 8 * (3 - b) : 8 * b);
    }
    return v;
}

float FloatAt(const std::string& bytes, std::size_t at, bool big_endian) {
    const std::uint32_t bits = Uint32At(bytes, at, big_endian);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

PointCache::PointCache(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    const bool mdd = path.extension() == ".mdd";
    std::size_t count, at;
    if (mdd) {
        count = Uint32At(bytes, 0, true);
        points = Uint32At(bytes, 4, true);
        for (std::size_t k = 0; k < count; ++k) times.push_back(FloatAt(bytes, 8 + 4 * k, true));
        at = 8 + 4 * count;
    } else {
        magic = bytes.substr(0, 12);
        version = Uint32At(bytes, 12, false);
        points = Uint32At(bytes, 16, false);
        start = FloatAt(bytes, 20, false);
        rate = FloatAt(bytes, 24, false);
        count = Uint32At(bytes, 28, false);
        at = 32;
    }
    EXPECT_EQ(bytes.size(), at + count * points * 12) << path;
    for (std::size_t k = 0; k < count && at + points * 12 <= bytes.size(); ++k) {
        std::vector<float> frame(3 * points);
        for (float& f : frame) {
            f = FloatAt(bytes, at, mdd);
            at += 4;
        }
        frames.push_back(std::move(frame));
    }
}

Gltf::Gltf(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    if (path.extension() == ".glb") {
        EXPECT_EQ(bytes.substr(0, 4), "glTF");
        EXPECT_EQ(Uint32At(bytes, 4, false), 2u);
        EXPECT_EQ(Uint32At(bytes, 8, false), bytes.size());
        const std::uint32_t json_length = Uint32At(bytes, 12, false);
        EXPECT_EQ(bytes.substr(16, 4), "JSON");
        EXPECT_EQ(json_length % 4, 0u);
        m_json = Json::parse(bytes.substr(20, json_length));
        if (!m_json["buffers"][0].contains("uri")) {
            EXPECT_EQ(bytes.substr(24 + json_length, 4), std::string("BIN\0", 4));
            m_buffers.push_back(bytes.substr(28 + json_length, Uint32At(bytes, 20 + json_length, false)));
        }
    } else {
        m_json = Json::parse(bytes);
    }
    for (std::size_t b = m_buffers.size(); b < m_json["buffers"].size(); ++b)
        m_buffers.push_back(ReadFile(path.parent_path() / m_json["buffers"][b]["uri"].get<std::string>()));
    for (std::size_t b = 0; b < m_buffers.size(); ++b)
        EXPECT_EQ(m_buffers[b].size(), m_json["buffers"][b]["byteLength"].get<std::size_t>()) << "buffer " << b;
}

std::vector<float> Gltf::Floats(std::size_t accessor) const {
    const Json& a = m_json["accessors"][accessor];
    EXPECT_EQ(a["componentType"], 5126);
    const Json& view = m_json["bufferViews"][a["bufferView"].get<std::size_t>()];
    const std::size_t width = a["type"] == "VEC3" ? 3 : 1;
    std::vector<float> out(a["count"].get<std::size_t>() * width);
    EXPECT_EQ(view["byteLength"].get<std::size_t>(), 4 * out.size());
    const std::string& bin = m_buffers.at(view["buffer"].get<std::size_t>());
    const std::size_t offset = view.value("byteOffset", std::size_t{0});
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = FloatAt(bin, offset + 4 * i, false);
    return out;
}

std::vector<std::uint32_t> Gltf::Indices() const {
    const Json& a = m_json["accessors"][Primitive()["indices"].get<std::size_t>()];
    EXPECT_EQ(a["componentType"], 5125);
    const Json& view = m_json["bufferViews"][a["bufferView"].get<std::size_t>()];
    std::vector<std::uint32_t> out(a["count"].get<std::size_t>());
    const std::string& bin = m_buffers.at(view["buffer"].get<std::size_t>());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Uint32At(bin, view["byteOffset"].get<std::size_t>() + 4 * i, false);
    return out;
}

std::vector<float> Gltf::Shown(const std::string& attribute, int target) const {
    std::vector<float> values = Floats(Primitive()["attributes"][attribute].get<std::size_t>());
    if (target < 0) return values;
    const std::vector<float> change =
        Floats(Primitive()["targets"][static_cast<std::size_t>(target)][attribute].get<std::size_t>());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] += change[i];
    return values;
}

}  // namespace cache_readers
