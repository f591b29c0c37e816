/*
 * Reads one number or one vector per point from PLY bytes or a glTF layout, chosen by name. The
 * PLY functions parse the header, turn names into property indices and let PlyColumns walk the
 * body once for all the columns wanted. The glTF functions find the attribute's accessor through
 * the object's POSITION, check its type and let GltfChannel decode one channel at a time. What is
 * missing, cut short or of an unsupported type ends in Fail with the file's label.
 */
#include "vertex_values.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mesh_error.h"
#include "ply_layout.h"

namespace vorrel::mesh {
namespace {

// For a list, type is that of the items and count_type that of the number in front of them;
// count_type has no meaning for a scalar.
struct PlyProperty {
    std::string name;
    ply::Type type = ply::Type::Float32;
    bool list = false;
    ply::Type count_type = ply::Type::UInt8;
};

// The properties stay in header order, which is also the order of their values in each row of the
// body; PlyColumns depends on it.
struct PlyElement {
    std::string name;
    std::uint64_t count = 0;
    std::vector<PlyProperty> properties;
};

struct PlyHeader {
    std::string format;
    std::vector<PlyElement> elements;
    std::size_t vertex = 0;  // the vertex element's index; elements.size(): none
    std::size_t body = 0;    // where the body starts
};

// Accepts both spellings of each type, such as "uchar" and "uint8". An unknown word has to fail,
// because without its size nothing after it in a binary body could be located.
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

// Reads one value at a position that the caller has already checked to lie within the bytes. A
// double holds each of these integer types exactly, so one return type serves all of them.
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

PlyHeader ReadPlyHeader(const std::string& bytes, const std::string& label) {
    // The reader has checked the header and the body; this walks them again for a few properties.
    const std::size_t header_end = bytes.find("end_header");
    if (header_end == std::string::npos) Fail(label, "no end_header");
    PlyHeader h;
    // The body starts after the newline that ends the end_header line, which also steps over a
    // '\r' before it. Without a newline the body is empty, and the first value wanted from it
    // fails.
    h.body = bytes.find('\n', header_end);
    h.body = h.body == std::string::npos ? bytes.size() : h.body + 1;
    std::istringstream header(bytes.substr(0, header_end));
    std::string line;
    while (std::getline(header, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            words >> h.format;
        } else if (word == "element") {
            PlyElement e;
            words >> e.name >> e.count;
            h.elements.push_back(e);
        } else if (word == "property" && !h.elements.empty()) {
            PlyProperty p;
            std::string type;
            // The first word decides the layout: "property float x" has a type and a name, while
            // "property list uchar int vertex_indices" has a count type, an item type and a name,
            // here UInt8 and Int32.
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
            // A property belongs to the element line last read.
            h.elements.back().properties.push_back(p);
        }
    }
    h.vertex = h.elements.size();
    // The first element named "vertex" is taken: the loop stops as soon as h.vertex differs from
    // the count of elements, which stands for none.
    for (std::size_t e = 0; e < h.elements.size() && h.vertex == h.elements.size(); ++e)
        if (h.elements[e].name == "vertex") h.vertex = e;
    return h;
}

// The index of the vertex element's scalar property of that name; none: the count of its properties.
std::size_t PlyScalar(const PlyHeader& h, const std::string& name) {
    // This 0 is no index. HasPlyScalar tests for the vertex element first, so ask it before using
    // the result of this function.
    if (h.vertex == h.elements.size()) return 0;
    const std::vector<PlyProperty>& properties = h.elements[h.vertex].properties;
    // Lists are passed over, since one has no single value per point.
    for (std::size_t k = 0; k < properties.size(); ++k)
        if (properties[k].name == name && !properties[k].list) return k;
    return properties.size();
}

bool HasPlyScalar(const PlyHeader& h, const std::string& name) {
    return h.vertex < h.elements.size() && PlyScalar(h, name) < h.elements[h.vertex].properties.size();
}

// The values of the vertex properties wanted (indices into the vertex element's), one list each.
std::vector<std::vector<double>> PlyColumns(const std::string& bytes, const std::string& label, const PlyHeader& h,
                                            const std::vector<std::size_t>& wanted) {
    // Each vertex property's list among those wanted; wanted.size(): not wanted.
    std::vector<std::size_t> column(h.elements[h.vertex].properties.size(), wanted.size());
    // With properties x, y, z, nx, ny, nz and wanted {3, 4, 5}, column becomes {3, 3, 3, 0, 1, 2}:
    // nx goes to list 0, and the 3s are not kept. The vertex element must exist and each index in
    // wanted must be one of its properties.
    for (std::size_t c = 0; c < wanted.size(); ++c) column[wanted[c]] = c;
    std::vector<std::vector<double>> values(wanted.size());
    for (std::vector<double>& v : values) v.reserve(static_cast<std::size_t>(h.elements[h.vertex].count));
    if (h.format == "ascii") {
        // Read in place: the bytes end in a NUL, so strtod stops at the space after a token or at the end.
        const char* at = bytes.c_str() + h.body;
        const char* const end = bytes.c_str() + bytes.size();
        // Returns where the next token starts and leaves at behind its end, so a value can be
        // skipped without converting it.
        const auto token = [&]() {
            while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
            if (at == end) Fail(label, "the body ends before the last vertex");
            const char* start = at;
            while (at < end && !std::isspace(static_cast<unsigned char>(*at))) ++at;
            return start;
        };
        // Rows have no index, so the elements in front of the vertices must be walked value by
        // value to get past them. What follows the vertices is not looked at.
        for (std::size_t e = 0; e <= h.vertex; ++e)
            for (std::uint64_t r = 0; r < h.elements[e].count; ++r)
                for (std::size_t k = 0; k < h.elements[e].properties.size(); ++k) {
                    const PlyProperty& p = h.elements[e].properties[k];
                    const char* start = token();
                    if (p.list) {
                        // A list row "3 0 1 2" takes four tokens: the count 3, then three items
                        // that are dropped.
                        const std::size_t items = static_cast<std::size_t>(std::strtoull(start, nullptr, 10));
                        // token fails at the end of the bytes, so a count larger than the body
                        // ends in an error.
                        for (std::size_t i = 0; i < items; ++i) token();
                        continue;
                    }
                    // Beyond a double's range: an infinity, which the weights clamp and a direction refuses.
                    if (e == h.vertex && column[k] < wanted.size())
                        values[column[k]].push_back(std::strtod(start, nullptr));
                }
        return values;
    }
    const bool little = h.format == "binary_little_endian";
    if (!little && h.format != "binary_big_endian") Fail(label, "unknown format '" + h.format + "'");
    // Swap only when file and host differ: a big-endian file on a little-endian host gives false
    // != true, so its bytes are reversed.
    const bool swap = little != ply::HostIsLittleEndian();
    std::size_t at = h.body;
    // Must come before each read or step, because BinaryValue gets no end to stop at.
    const auto need = [&](std::size_t size) {
        if (at + size > bytes.size()) Fail(label, "the body ends before the last vertex");
    };
    for (std::size_t e = 0; e <= h.vertex; ++e)
        for (std::uint64_t r = 0; r < h.elements[e].count; ++r)
            for (std::size_t k = 0; k < h.elements[e].properties.size(); ++k) {
                const PlyProperty& p = h.elements[e].properties[k];
                if (p.list) {
                    need(ply::SizeOf(p.count_type));
                    const double items = BinaryValue(bytes.data() + at, p.count_type, swap);
                    at += ply::SizeOf(p.count_type);
                    // A list of three ints counted by a uchar takes 1 + 3 * 4 = 13 bytes, stepped
                    // over in two moves.
                    const std::size_t size = static_cast<std::size_t>(items) * ply::SizeOf(p.type);
                    need(size);
                    at += size;
                    continue;
                }
                need(ply::SizeOf(p.type));
                if (e == h.vertex && column[k] < wanted.size())
                    values[column[k]].push_back(BinaryValue(bytes.data() + at, p.type, swap));
                // Moves on for unwanted values too; otherwise all later ones would be read from
                // the wrong place.
                at += ply::SizeOf(p.type);
            }
    return values;
}

// Returns a reference into layout.json, so the layout must outlive its use. object must be a valid
// index into layout.accessors.
const gltf::Json& GltfAttribute(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                const std::string& attribute) {
    const gltf::Json& json = layout.json;
    int accessor = -1;
    if (json.contains("meshes") && json["meshes"].is_array())
        for (const gltf::Json& mesh : json["meshes"])
            for (const gltf::Json& primitive : mesh.value("primitives", gltf::Json::array())) {
                const gltf::Json attributes = primitive.value("attributes", gltf::Json::object());
                // The test accessor < 0 keeps the first match. Primitives that show the same
                // positions but lack the attribute are passed over, so one that has it may come
                // later.
                if (accessor < 0 && attributes.value("POSITION", -1) == layout.accessors[object] &&
                    attributes.contains(attribute) && attributes[attribute].is_number_integer())
                    accessor = attributes[attribute].get<int>();
            }
    if (accessor < 0 || !json["accessors"].is_array() || accessor >= static_cast<int>(json["accessors"].size()))
        Fail(label, "no vertex attribute '" + attribute + "' on the primitives of object " + std::to_string(object));
    return json["accessors"][static_cast<std::size_t>(accessor)];
}

// 1 for a SCALAR, 2 to 4 for a VECn.
int GltfComponents(const gltf::Json& a, const std::string& label, const std::string& attribute) {
    // Matrix types are absent and so refused: their values cannot be named by a single channel
    // letter.
    static const std::pair<const char*, int> types[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
    for (const auto& [t, n] : types)
        if (a.value("type", std::string()) == t) return n;
    Fail(label, "attribute '" + attribute + "' is not a scalar or a vector");
}

// One channel of the accessor's values a point; normalized integers as 0..1 (or -1..1).
std::vector<double> GltfChannel(const gltf::Layout& layout, const gltf::Json& a, const std::string& label,
                                const std::string& attribute, int channel, int components) {
    const gltf::Json& json = layout.json;
    // Refused before anything is read, since the base values alone would be wrong wherever the
    // sparse part replaces them.
    if (a.contains("sparse")) Fail(label, "attribute '" + attribute + "' is sparse, which is not read");
    const int component_type = a.value("componentType", 0);
    std::size_t size = 0;
    // size is the bytes of one component, not of a whole vector: 1 for the byte types, 2 for the
    // 16-bit ones, 4 for unsigned int and float.
    switch (component_type) {
        case 5120: case 5121: size = 1; break;
        case 5122: case 5123: size = 2; break;
        case 5125: case 5126: size = 4; break;
        default: Fail(label, "attribute '" + attribute + "' has an unknown component type");
    }
    const bool normalized = a.value("normalized", false);
    const std::size_t count = a.value("count", std::size_t{0});
    // glTF defines an accessor without a bufferView as all zeros, and sparse replacements were
    // ruled out above.
    if (!a.contains("bufferView")) return std::vector<double>(count, 0.0);
    if (!a["bufferView"].is_number_unsigned() || !json.contains("bufferViews") || !json["bufferViews"].is_array() ||
        a["bufferView"].get<std::size_t>() >= json["bufferViews"].size())
        Fail(label, "attribute '" + attribute + "' has no valid bufferView");
    const gltf::Json& view = json["bufferViews"][a["bufferView"].get<std::size_t>()];
    const std::size_t buffer = view.value("buffer", std::size_t{0});
    if (buffer >= layout.buffers.size()) Fail(label, "attribute '" + attribute + "' lies in no buffer");
    const std::vector<unsigned char>& data = layout.buffers[buffer];
    std::size_t stride = view.value("byteStride", std::size_t{0});
    // No byteStride means tightly packed values: a VEC3 of floats advances 3 * 4 = 12 bytes a
    // point.
    if (stride == 0) stride = static_cast<std::size_t>(components) * size;
    // Every value takes a byte at least: a count beyond the buffer is no count of this file's.
    if (count > data.size()) Fail(label, "attribute '" + attribute + "' runs past its buffer view");
    std::vector<double> values(count, 0.0);
    // With a view at 100, an accessor offset of 12 and channel 1 of floats, first is 100 + 12 + 4
    // = 116. At a stride of 24, point 2 is then read at 116 + 48 = 164.
    const std::size_t first = view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0}) +
                              static_cast<std::size_t>(channel) * size;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * stride;
        // Two limits hold: the bytes present in the buffer and the end of the view, beyond which
        // the data may belong to another attribute.
        if (at + size > data.size() || at + size > view.value("byteOffset", std::size_t{0}) + view.value("byteLength", std::size_t{0}))
            Fail(label, "attribute '" + attribute + "' runs past its buffer view");
        const unsigned char* p = data.data() + at;
        std::uint32_t bits = 0;
        // glTF stores the low byte first, so bytes 0x34 0x12 become 0x1234 whatever the host's own
        // order is.
        for (std::size_t b = 0; b < size; ++b) bits |= std::uint32_t{p[b]} << (8 * b);
        double v = 0.0;
        switch (component_type) {
            // The cast brings back the sign: 0x80 is -128. Normalized, that would be -128 / 127,
            // just under -1, so it is held at -1; the 16-bit case does the same for -32768.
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

}  // namespace

std::vector<double> PlyVertexValues(const std::string& bytes, const std::string& label, const std::string& name) {
    const PlyHeader h = ReadPlyHeader(bytes, label);
    if (!HasPlyScalar(h, name)) Fail(label, "the vertex element has no property '" + name + "'");
    // One index is wanted, so the only list returned is at [0].
    return PlyColumns(bytes, label, h, {PlyScalar(h, name)})[0];
}

std::vector<Point> PlyVertexVectors(const std::string& bytes, const std::string& label, const std::string& name) {
    const PlyHeader h = ReadPlyHeader(bytes, label);
    std::vector<std::string> names;
    // The underscore form is tried first and a set counts only when complete: for "n" without n_x,
    // n_y and n_z, the second round finds nx, ny and nz. The two forms are never mixed.
    for (const char* separator : {"_", ""}) {
        std::vector<std::string> each;
        for (const char* axis : {"x", "y", "z"}) each.push_back(name + separator + axis);
        if (HasPlyScalar(h, each[0]) && HasPlyScalar(h, each[1]) && HasPlyScalar(h, each[2])) {
            names = each;
            break;
        }
    }
    if (names.empty())
        Fail(label, "the vertex element has no properties " + name + "_x, " + name + "_y, " + name + "_z (nor " + name +
                        "x, " + name + "y, " + name + "z)");
    const std::vector<std::vector<double>> c =
        PlyColumns(bytes, label, h, {PlyScalar(h, names[0]), PlyScalar(h, names[1]), PlyScalar(h, names[2])});
    // Each vertex row adds one value to each of the three lists, so they have equal lengths.
    std::vector<Point> vectors(c[0].size());
    for (std::size_t i = 0; i < vectors.size(); ++i) vectors[i] = Point{c[0][i], c[1][i], c[2][i]};
    return vectors;
}

std::vector<double> GltfVertexValues(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name) {
    std::string attribute = name;
    int channel = -1;
    const std::size_t dot = name.rfind('.');
    // Only a single character after the last dot can be a channel. Any other name is looked up
    // whole as an attribute.
    if (dot != std::string::npos && dot + 2 == name.size()) {
        const std::string channels[] = {"rgba", "xyzw"};
        // r and x give 0, g and y 1, b and z 2, a and w 3, whichever set the attribute is offered
        // with. Another letter leaves channel at -1 and the dot in the attribute's name.
        for (const std::string& c : channels)
            if (c.find(name[dot + 1]) != std::string::npos) channel = static_cast<int>(c.find(name[dot + 1]));
        if (channel >= 0) attribute = name.substr(0, dot);
    }
    const gltf::Json& a = GltfAttribute(layout, object, label, attribute);
    const int components = GltfComponents(a, label, attribute);
    // A vector needs a channel that it has: COLOR_0.a is channel 3, which a VEC4 has and a VEC3
    // does not.
    if (components > 1 && (channel < 0 || channel >= components))
        Fail(label, "attribute '" + attribute + "' has " + std::to_string(components) +
                        " values a point: name one channel, as " + attribute + ".r");
    // A scalar may be written with .r or .x, both channel 0, or without a suffix.
    if (components == 1 && channel > 0) Fail(label, "attribute '" + attribute + "' has one value a point");
    return GltfChannel(layout, a, label, attribute, channel < 0 ? 0 : channel, components);
}

// Takes the name whole, without a channel suffix, and reads the accessor once for each axis. The
// three lists share the accessor's count, so they line up point by point.
std::vector<Point> GltfVertexVectors(const gltf::Layout& layout, std::size_t object, const std::string& label,
                                     const std::string& name) {
    const gltf::Json& a = GltfAttribute(layout, object, label, name);
    const int components = GltfComponents(a, label, name);
    if (components != 3)
        Fail(label, "attribute '" + name + "' has " + std::to_string(components) + " values a point, not three (VEC3)");
    const std::vector<double> x = GltfChannel(layout, a, label, name, 0, 3), y = GltfChannel(layout, a, label, name, 1, 3),
                              z = GltfChannel(layout, a, label, name, 2, 3);
    std::vector<Point> vectors(x.size());
    for (std::size_t i = 0; i < vectors.size(); ++i) vectors[i] = Point{x[i], y[i], z[i]};
    return vectors;
}

}  // namespace vorrel::mesh
