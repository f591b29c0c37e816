/*
 * Builds small meshes in memory as OBJ, PLY, glTF and GLB, so that tests need no sample files. The
 * grid's formats draw on the same point and normal formulas and the same table of quads, so what
 * is read from one can be compared with another. For glTF, one function lays out the bytes and a
 * second describes them in JSON; their offsets and counts must be changed together. GlbOf joins
 * such a pair into one binary file. The larger glTF scene begins with the grid's bytes and appends
 * two more meshes.
 */
#include "mesh_fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

namespace fixtures {
namespace {

struct Xyz {
    float x, y, z;
};

// Values exact in single precision, away from the noise lattice's integer points.
Xyz Position(int i) { return Xyz{0.25f * static_cast<float>(i % 3) + 0.125f, 0.5f * static_cast<float>(i / 3) + 0.375f, 0.0625f * static_cast<float>(i)}; }
// Neither unit length nor all alike: the deformer must use them as given.
Xyz Normal(int i) { return Xyz{0.125f * static_cast<float>(i) - 0.5f, 0.25f, 1.0f + 0.25f * static_cast<float>(i % 2)}; }

// The points form a grid of 3 by 3, numbered row by row: point 4 has column 4 % 3 = 1 and row 4 /
// 3 = 1, which puts it at (0.375, 0.875, 0.25).
const int kPoints = 9;
// Each row walks around one cell of the grid, so neighbouring corners share an edge and the four
// quads turn the same way.
const int kQuads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};

// std::to_string writes six decimals, and the trailing zeros go: 0.375000 becomes 0.375, and
// 0.000000 becomes "0." and then "0". Zeros before the point are kept because the point stops the
// search. A value that needs more than six decimals would lose precision; the grid's values need
// four at most.
std::string Text(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string Vertices() {
    std::string s;
    for (int i = 0; i < kPoints; ++i) {
        const Xyz p = Position(i);
        s += "v " + Text(p.x) + " " + Text(p.y) + " " + Text(p.z) + "\n";
    }
    return s;
}

template <class T>
void Put(std::string& s, T value, bool big) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (big) std::reverse(raw, raw + sizeof(T));  // the test machine is little-endian
    s.append(reinterpret_cast<const char*>(raw), sizeof(T));
}

}  // namespace

std::string ObjWithNormals() {
    std::string s = "# a grid with its own normals\nmtllib grid.mtl\no grid\n" + Vertices() + "vt 0 0\nvt 1 1\n";
    for (int i = 0; i < kPoints; ++i) {
        const Xyz n = Normal(i);
        s += "vn " + Text(n.x) + " " + Text(n.y) + " " + Text(n.z) + "\n";
    }
    s += "g top\nusemtl stone\ns 1\n";
    for (const auto& q : kQuads) {
        s += "f";
        // OBJ counts from 1. Corner 4 becomes "5/1/5": point 5, texture coordinate 4 % 2 + 1 = 1
        // and normal 5.
        for (int c : q) s += " " + std::to_string(c + 1) + "/" + std::to_string(c % 2 + 1) + "/" + std::to_string(c + 1);
        s += "\n";
    }
    // The last line has no newline, so a reader or writer that counts on one at the end is put to
    // the test.
    return s + "# end";
}

std::string ObjWithoutNormals() {
    std::string s = "o grid\n" + Vertices();
    for (const auto& q : kQuads) s += "f " + std::to_string(q[0] + 1) + " " + std::to_string(q[1] + 1) + " " +
                                      std::to_string(q[2] + 1) + " " + std::to_string(q[3] + 1) + "\n";
    return s;
}

// The third line has four points where the others have three, and it goes back to point 4, which
// the second line also uses.
std::string ObjCurves() { return "# three lines\n" + Vertices() + "l 1 2 3\nl 4 5 6\nl 7 8 9 4\n"; }

std::string ObjPointCloud() { return "# a cloud\n" + Vertices(); }

// The header declares the faces before the vertices, so the data must follow in that order, and a
// reader has to get past the lists to find the points. A binary face takes 1 + 4 * 4 = 17 bytes
// and a binary vertex 6 * 4 + 1 = 25.
std::string Ply(PlyEncoding encoding) {
    const char* format = encoding == PlyEncoding::Ascii    ? "ascii"
                         : encoding == PlyEncoding::Little ? "binary_little_endian"
                                                           : "binary_big_endian";
    std::string s = std::string("ply\nformat ") + format +
                    " 1.0\ncomment a grid\nelement face 4\nproperty list uchar int vertex_indices\nelement vertex 9\n"
                    "property float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
                    "property float nz\nproperty uchar red\nend_header\n";
    const bool big = encoding == PlyEncoding::Big;
    for (const auto& q : kQuads) {
        if (encoding == PlyEncoding::Ascii) {
            s += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
                 std::to_string(q[3]) + "\n";
        } else {
            Put<std::uint8_t>(s, 4, big);
            for (int c : q) Put<std::int32_t>(s, c, big);
        }
    }
    for (int i = 0; i < kPoints; ++i) {
        const Xyz p = Position(i), n = Normal(i);
        if (encoding == PlyEncoding::Ascii) {
            s += Text(p.x) + " " + Text(p.y) + " " + Text(p.z) + " " + Text(n.x) + " " + Text(n.y) + " " + Text(n.z) +
                 " " + std::to_string(20 * i) + "\n";
        } else {
            for (float f : {p.x, p.y, p.z, n.x, n.y, n.z}) Put(s, f, big);
            // The greatest value is 20 * 8 = 160, which fits the single byte.
            Put<std::uint8_t>(s, static_cast<std::uint8_t>(20 * i), big);
        }
    }
    return s;
}

std::string GltfBuffer() {
    std::string b;
    for (int i = 0; i < kPoints; ++i) {
        const Xyz p = Position(i);
        for (float f : {p.x, p.y, p.z}) Put(b, f, false);
    }
    for (int i = 0; i < kPoints; ++i) {
        const Xyz n = Normal(i);
        for (float f : {n.x, n.y, n.z}) Put(b, f, false);
    }
    // Splits each quad along the diagonal from its first to its third corner: 0 1 4 3 becomes 0 1
    // 4 and 0 4 3. That makes 24 indices of 2 bytes.
    for (const auto& q : kQuads)
        for (int c : {q[0], q[1], q[2], q[0], q[2], q[3]}) Put<std::uint16_t>(b, static_cast<std::uint16_t>(c), false);
    return b;  // 108 + 108 + 48 bytes
}

// The min and max come from Position's formula, for example a greatest x of 0.25 * 2 + 0.125 =
// 0.625, and have to follow it when it changes. An empty name leaves the uri out, as the binary
// form needs.
std::string GltfJson(const std::string& bin_name) {
    using Json = nlohmann::ordered_json;
    Json buffer = {{"byteLength", GltfBuffer().size()}};
    if (!bin_name.empty()) buffer["uri"] = bin_name;
    const Json j = {
        {"asset", {{"version", "2.0"}, {"generator", "a test"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 1}}}}},
        {"nodes", {{{"mesh", 0}, {"name", "grid"}}, {{"name", "empty"}, {"translation", {1.0, 2.0, 3.0}}}}},
        {"meshes", {{{"name", "grid"}, {"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}, {"min", {0.125, 0.375, 0.0}},
           {"max", {0.625, 1.375, 0.5}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5123}, {"count", 24}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 108}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 216}, {"byteLength", 48}}}},
        {"buffers", {buffer}}};
    return j.dump(2);
}

// Pads both parts before any length is written, since the lengths count the padding: a JSON text
// of 5 bytes is stored as 8. Spaces keep the JSON valid, and zeros fill the binary part. The total
// covers the 12-byte header and two chunk heads of 8 bytes.
std::string GlbOf(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    std::string out;
    Put<std::uint32_t>(out, 0x46546C67, false);
    Put<std::uint32_t>(out, 2, false);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()), false);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(json.size()), false);
    Put<std::uint32_t>(out, 0x4E4F534A, false);
    out += json;
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(bin.size()), false);
    Put<std::uint32_t>(out, 0x004E4942, false);
    return out + bin;
}

std::string Glb() { return GlbOf(GltfJson(""), GltfBuffer()); }

std::string ObjectsGltfBuffer() {
    std::string b = GltfBuffer();  // the grid: 108 + 108 + 48 bytes
    for (int i = 0; i < kPoints; ++i) {
        const Xyz p = Position(i);
        // Moved by 1 along x, this copy spans 1.125 to 1.625 and stays clear of the grid, which
        // ends at 0.625.
        for (float f : {p.x + 1.0f, p.y, p.z}) Put(b, f, false);
    }
    for (const auto& q : kQuads)
        for (int c : {q[0], q[1], q[2], q[0], q[2], q[3]}) Put<std::uint16_t>(b, static_cast<std::uint16_t>(c), false);
    for (int i = 0; i < kPoints; ++i) {
        const Xyz p = Position(i);
        // Raised by 0.75, these points start at z = 0.75, above the grid's greatest z of 0.5.
        for (float f : {p.x, p.y, p.z + 0.75f}) Put(b, f, false);
    }
    return b;  // 264 + 108 + 48 + 108 bytes
}

// Accessor n reads bufferView n, so one number serves for both. The view offsets add up the
// lengths before them: 264 + 108 = 372, then 372 + 48 = 420. The third mesh has no indices and is
// drawn as points.
std::string ObjectsGltfJson(const std::string& bin_name) {
    using Json = nlohmann::ordered_json;
    Json buffer = {{"byteLength", ObjectsGltfBuffer().size()}};
    if (!bin_name.empty()) buffer["uri"] = bin_name;
    auto positions = [](int view) {
        return Json{{"bufferView", view}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}};
    };
    auto view = [](int offset, int length) { return Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}}; };
    const Json j = {
        {"asset", {{"version", "2.0"}, {"generator", "a test"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 1, 2}}}}},
        {"nodes", {{{"mesh", 0}, {"name", "grid"}}, {{"mesh", 1}, {"name", "beside"}}, {{"mesh", 2}, {"name", "raised"}}}},
        {"meshes",
         {{{"name", "grid"}, {"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}}}}},
          {{"name", "beside"}, {"primitives", {{{"attributes", {{"POSITION", 3}}}, {"indices", 4}}}}},
          {{"name", "raised"}, {"primitives", {{{"attributes", {{"POSITION", 5}}}, {"mode", 0}}}}}}},
        {"accessors",
         {positions(0), positions(1), {{"bufferView", 2}, {"componentType", 5123}, {"count", 24}, {"type", "SCALAR"}},
          positions(3), {{"bufferView", 4}, {"componentType", 5123}, {"count", 24}, {"type", "SCALAR"}}, positions(5)}},
        {"bufferViews", {view(0, 108), view(108, 108), view(216, 48), view(264, 108), view(372, 48), view(420, 108)}},
        {"buffers", {buffer}}};
    return j.dump(2);
}

std::string ObjectsGlb() { return GlbOf(ObjectsGltfJson(""), ObjectsGltfBuffer()); }

}  // namespace fixtures
