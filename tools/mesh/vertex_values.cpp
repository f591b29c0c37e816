#include "vertex_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mesh_error.h"
#include "ply_layout.h"

namespace vorrel::mesh {
namespace {

struct PlyProperty {
    std::string name;
    ply::Type type = ply::Type::Float32;
    bool list = false;
    ply::Type count_type = ply::Type::UInt8;
};

struct PlyElement {
    std::string name;
    std::uint64_t count = 0;
    std::vector<PlyProperty> properties;
};

ply::Type PlyType(const std::string& word, const std::string& label) {
    static const std::pair<const char*, ply::Type> names[] = {
        {"char", ply::Type::Int8},     {"int8", ply::Type::Int8},       {"uchar", ply::Type::UInt8},
        {"uint8", ply::Type::UInt8},   {"short", ply::Type::Int16},     {"int16", ply::Type::Int16},
        {"ushort", ply::Type::UInt16}, {"uint16", ply::Type::UInt16},   {"int", ply::Type::Int32},
        {"int32", ply::Type::Int32},   {"uint", ply::Type::UInt32},     {"uint32", ply::Type::UInt32},
        {"float", ply::Type::Float32}, {"float32", ply::Type::Float32}, {"double", ply::Type::Float64},
        {"float64", ply::Type::Float64}};
    for (const auto& [n, t] : names)
        if (word == n) return t;
    Fail(label, "unknown property type '" + word + "'");
}

double BinaryValue(const char* at, ply::Type type, bool swap) {
    switch (type) {
        case ply::Type::Int8: return ply::GetBinary<std::int8_t>(at, swap);
        case ply::Type::UInt8: return ply::GetBinary<std::uint8_t>(at, swap);
        case ply::Type::Int16: return ply::GetBinary<std::int16_t>(at, swap);
        case ply::Type::UInt16: return ply::GetBinary<std::uint16_t>(at, swap);
        case ply::Type::Int32: return ply::GetBinary<std::int32_t>(at, swap);
        case ply::Type::UInt32: return ply::GetBinary<std::uint32_t>(at, swap);
        case ply::Type::Float32: return ply::GetBinary<float>(at, swap);
        case ply::Type::Float64: return ply::GetBinary<double>(at, swap);
    }
    return 0.0;
}

}  // namespace

std::vector<double> PlyVertexValues(const std::string& bytes, const std::string& label, const std::string& name) {
    // The reader has checked the header and the body; this walks them again for one property.
    const std::size_t header_end = bytes.find("end_header");
    if (header_end == std::string::npos) Fail(label, "no end_header");
    std::size_t body = bytes.find('\n', header_end);
    body = body == std::string::npos ? bytes.size() : body + 1;
    std::istringstream header(bytes.substr(0, header_end));
    std::string line, format;
    std::vector<PlyElement> elements;
    while (std::getline(header, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            words >> format;
        } else if (word == "element") {
            PlyElement e;
            words >> e.name >> e.count;
            elements.push_back(e);
        } else if (word == "property" && !elements.empty()) {
            PlyProperty p;
            std::string type;
            words >> type;
            if (type == "list") {
                std::string count_type, item_type;
                words >> count_type >> item_type >> p.name;
                p.list = true;
                p.count_type = PlyType(count_type, label);
                p.type = PlyType(item_type, label);
            } else {
                p.type = PlyType(type, label);
                words >> p.name;
            }
            elements.back().properties.push_back(p);
        }
    }
    std::size_t vertex = elements.size(), wanted = 0;
    for (std::size_t e = 0; e < elements.size() && vertex == elements.size(); ++e)
        if (elements[e].name == "vertex") {
            vertex = e;
            wanted = elements[e].properties.size();
            for (std::size_t k = 0; k < elements[e].properties.size(); ++k)
                if (elements[e].properties[k].name == name && !elements[e].properties[k].list) wanted = k;
        }
    if (vertex == elements.size() || wanted == elements[vertex].properties.size())
        Fail(label, "the vertex element has no property '" + name + "'");
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(elements[vertex].count));
    if (format == "ascii") {
        std::istringstream tokens(bytes.substr(body));
        std::string token;
        for (std::size_t e = 0; e <= vertex; ++e)
            for (std::uint64_t r = 0; r < elements[e].count; ++r)
                for (std::size_t k = 0; k < elements[e].properties.size(); ++k) {
                    const PlyProperty& p = elements[e].properties[k];
                    if (!(tokens >> token)) Fail(label, "the body ends before the last vertex");
                    std::size_t items = 1;
                    if (p.list) {
                        items = static_cast<std::size_t>(std::strtoull(token.c_str(), nullptr, 10));
                        for (std::size_t i = 0; i < items; ++i)
                            if (!(tokens >> token)) Fail(label, "the body ends before the last vertex");
                        continue;
                    }
                    // Beyond a double's range: an infinity, which the weights clamp like any value outside.
                    if (e == vertex && k == wanted) values.push_back(std::strtod(token.c_str(), nullptr));
                }
        return values;
    }
    const bool little = format == "binary_little_endian";
    if (!little && format != "binary_big_endian") Fail(label, "unknown format '" + format + "'");
    const bool swap = little != ply::HostIsLittleEndian();
    std::size_t at = body;
    const auto need = [&](std::size_t size) {
        if (at + size > bytes.size()) Fail(label, "the body ends before the last vertex");
    };
    for (std::size_t e = 0; e <= vertex; ++e)
        for (std::uint64_t r = 0; r < elements[e].count; ++r)
            for (std::size_t k = 0; k < elements[e].properties.size(); ++k) {
                const PlyProperty& p = elements[e].properties[k];
                if (p.list) {
                    need(ply::SizeOf(p.count_type));
                    const double items = BinaryValue(bytes.data() + at, p.count_type, swap);
                    at += ply::SizeOf(p.count_type);
                    const std::size_t size = static_cast<std::size_t>(items) * ply::SizeOf(p.type);
                    need(size);
                    at += size;
                    continue;
                }
                need(ply::SizeOf(p.type));
                if (e == vertex && k == wanted) values.push_back(BinaryValue(bytes.data() + at, p.type, swap));
                at += ply::SizeOf(p.type);
            }
    return values;
}

std::vector<double> GltfVertexValues(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name) {
    std::string attribute = name;
    int channel = -1;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 2 == name.size()) {
        const std::string channels[] = {"rgba", "xyzw"};
        for (const std::string& c : channels)
            if (c.find(name[dot + 1]) != std::string::npos) channel = static_cast<int>(c.find(name[dot + 1]));
        if (channel >= 0) attribute = name.substr(0, dot);
    }
    const gltf::Json& json = layout.json;
    int accessor = -1;
    if (json.contains("meshes") && json["meshes"].is_array())
        for (const gltf::Json& mesh : json["meshes"])
            for (const gltf::Json& primitive : mesh.value("primitives", gltf::Json::array())) {
                const gltf::Json attributes = primitive.value("attributes", gltf::Json::object());
                if (accessor < 0 && attributes.value("POSITION", -1) == layout.accessors[object] &&
                    attributes.contains(attribute) && attributes[attribute].is_number_integer())
                    accessor = attributes[attribute].get<int>();
            }
    if (accessor < 0 || !json["accessors"].is_array() || accessor >= static_cast<int>(json["accessors"].size()))
        Fail(label, "no vertex attribute '" + attribute + "' on the primitives of object " + std::to_string(object));
    const gltf::Json& a = json["accessors"][static_cast<std::size_t>(accessor)];
    static const std::pair<const char*, int> types[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
    int components = 0;
    for (const auto& [t, n] : types)
        if (a.value("type", std::string()) == t) components = n;
    if (components == 0) Fail(label, "attribute '" + attribute + "' is not a scalar or a vector");
    if (components > 1 && (channel < 0 || channel >= components))
        Fail(label, "attribute '" + attribute + "' has " + std::to_string(components) +
                        " values a point: name one channel, as " + attribute + ".r");
    if (components == 1 && channel > 0) Fail(label, "attribute '" + attribute + "' has one value a point");
    if (channel < 0) channel = 0;
    if (a.contains("sparse")) Fail(label, "attribute '" + attribute + "' is sparse, which weights are not read from");
    const int component_type = a.value("componentType", 0);
    std::size_t size = 0;
    switch (component_type) {
        case 5120: case 5121: size = 1; break;
        case 5122: case 5123: size = 2; break;
        case 5125: case 5126: size = 4; break;
        default: Fail(label, "attribute '" + attribute + "' has an unknown component type");
    }
    const bool normalized = a.value("normalized", false);
    const std::size_t count = a.value("count", std::size_t{0});
    std::vector<double> values(count, 0.0);
    if (!a.contains("bufferView")) return values;
    const gltf::Json& view = json["bufferViews"][a["bufferView"].get<std::size_t>()];
    const std::size_t buffer = view.value("buffer", std::size_t{0});
    if (buffer >= layout.buffers.size()) Fail(label, "attribute '" + attribute + "' lies in no buffer");
    const std::vector<unsigned char>& data = layout.buffers[buffer];
    const std::size_t stride = view.value("byteStride", static_cast<std::size_t>(components) * size);
    const std::size_t first = view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0}) +
                              static_cast<std::size_t>(channel) * size;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * stride;
        if (at + size > data.size() || at + size > view.value("byteOffset", std::size_t{0}) + view.value("byteLength", std::size_t{0}))
            Fail(label, "attribute '" + attribute + "' runs past its buffer view");
        const unsigned char* p = data.data() + at;
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < size; ++b) bits |= std::uint32_t{p[b]} << (8 * b);
        double v = 0.0;
        switch (component_type) {
            case 5120: v = static_cast<std::int8_t>(bits); if (normalized) v = std::max(v / 127.0, -1.0); break;
            case 5121: v = bits; if (normalized) v /= 255.0; break;
            case 5122: v = static_cast<std::int16_t>(bits); if (normalized) v = std::max(v / 32767.0, -1.0); break;
            case 5123: v = bits; if (normalized) v /= 65535.0; break;
            case 5125: v = bits; break;
            case 5126: v = gltf::ReadFloat(p, 0); break;
        }
        values[i] = v;
    }
    return values;
}

}  // namespace vorrel::mesh
