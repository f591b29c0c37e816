// The glTF reader and its writer: .gltf with data: URIs or files beside it, and .glb.
#include "base64_text.h"
#include "gltf_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <ostream>
#include <fstream>
#include <vector>
#include <nlohmann/json.hpp>

#include "case_name.h"
#include "file_io.h"
#include "mesh_error.h"
#include "mesh_fixtures.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

using fixtures::Base64;

// Copies the value's raw bytes, so the type of the caller's variable decides how far the buffer
// grows: 4 bytes for a float, 2 for a std::uint16_t. The byte offsets in the JSON below count on
// these widths.
template <class T>
void Put(std::string& s, T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);  // the test machine is little-endian
}

// One triangle: positions, normals, 16-bit indices and texture coordinates, each in its
// own bufferView of one 104-byte buffer.
std::string TriangleBuffer() {
    std::string b;
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    for (float f : positions) Put(b, f);
    for (float f : normals) Put(b, f);
    // The three real indices fill bytes 72 to 77 and the fourth fills 78 and 79, so the texture
    // coordinates start at 80, a multiple of four as glTF asks of floats. The index view is 6
    // bytes long and leaves the padding out.
    for (std::uint16_t i : {0, 1, 2, 0}) Put(b, i);  // the last one pads
    for (float f : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f}) Put(b, f);
    return b;
}

// Describes the layout that TriangleBuffer builds: the offsets 0, 36, 72 and 80 have to change
// with it. The length may be 0 when WithDataUri is to set the real one later. The extras and the
// named child node play no part in the geometry; the writing test looks for them in the output.
Json TriangleJson(const std::string& buffer_uri, std::size_t buffer_length) {
    Json j = {{"asset", {{"version", "2.0"}}},
              {"extras", {{"note", "kept"}}},
              {"scene", 0},
              {"scenes", {{{"nodes", {0}}}}},
              {"nodes", {{{"mesh", 0}, {"name", "root"}, {"children", {1}}}, {{"name", "leaf"}}}},
              {"meshes",
               {{{"name", "tri"},
                 {"primitives",
                  {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 3}}}, {"indices", 2}, {"mode", 4}}}}}}},
              {"accessors",
               {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                 {"min", {0, 0, 0}}, {"max", {1, 2, 0}}},
                {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                {{"bufferView", 2}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
                {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}}}},
              {"bufferViews",
               {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
                {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}},
                {{"buffer", 0}, {"byteOffset", 80}, {"byteLength", 24}}}},
              {"buffers", {{{"byteLength", buffer_length}}}}};
    // A .glb refers to its BIN chunk by a first buffer that has no uri, so an empty name leaves
    // the key out instead of writing an empty string.
    if (!buffer_uri.empty()) j["buffers"][0]["uri"] = buffer_uri;
    return j;
}

std::string EmbeddedGltf(const Json& j) { return j.dump(); }

// Changes its own copy of the JSON and sets uri and byteLength together, so the stated length fits
// the embedded bytes whatever the caller had put there.
Json WithDataUri(Json j, const std::string& buffer) {
    j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(buffer);
    j["buffers"][0]["byteLength"] = buffer.size();
    return j;
}

std::string Glb(const Json& j, std::string bin) { return fixtures::GlbOf(j.dump(), std::move(bin)); }

struct Variant {
    const char* name;
    bool binary;
};

// Runs each test body once per container. Input and Parse read the same flag and belong together:
// bytes that Input made as .glb must also be parsed as binary.
class GltfVariant : public ::testing::TestWithParam<Variant> {
protected:
    std::string Input() const {
        const std::string buffer = TriangleBuffer();
        return GetParam().binary ? Glb(TriangleJson("", buffer.size()), buffer)
                                 : EmbeddedGltf(WithDataUri(TriangleJson("", 0), buffer));
    }
    std::unique_ptr<MeshDocument> Parse(const std::string& bytes) const {
        return ParseGltf(bytes, GetParam().binary ? "t.glb" : "t.gltf", GetParam().binary);
    }
};

TEST_P(GltfVariant, ReadsTheTriangle) {
    const auto doc = Parse(Input());
    ASSERT_EQ(doc->Objects().size(), 1u);
    const MeshObject& o = doc->Objects()[0];
    EXPECT_EQ(o.name, "tri");
    EXPECT_EQ(o.kind, GeometryKind::PolygonMesh);
    EXPECT_EQ(o.positions[1], (Point{1, 0, 0}));
    EXPECT_EQ(o.normals[2], (Point{0, 0, 1}));
    EXPECT_EQ(o.polygons, (IndexLists{{0, 1, 2}}));
}

TEST_P(GltfVariant, WritesPositionsAndBoundsAndKeepsTheRest) {
    const auto doc = Parse(Input());
    // The positions below move, so the normals are asked for as read; the comparisons of the
    // normals and of the last 68 bytes rely on it.
    doc->SetNormalsOnWrite(NormalsOnWrite::AsRead);
    // Different points set the new bounds: the first gives the least y, the second the greatest z,
    // the third the greatest y. The 0.1, which no float holds exactly, is neither the least nor
    // the greatest x, so the bounds can be compared with plain numbers.
    const std::vector<Point> moved = {{0.1, -3, 0}, {1, 0, 5}, {0, 2, 0}};
    const auto files = doc->Encode(GetParam().binary ? "o.glb" : "o.gltf", {moved});
    ASSERT_EQ(files.size(), 1u);
    const auto again = Parse(files[0].bytes);
    const MeshObject& o = again->Objects()[0];
    // The file stores floats, so 0.1 comes back as 0.1f widened to double, which is not equal to
    // the double 0.1.
    EXPECT_EQ(o.positions[0], (Point{static_cast<double>(0.1f), -3, 0}));
    EXPECT_EQ(o.positions[1], (Point{1, 0, 5}));
    EXPECT_EQ(o.normals, doc->Objects()[0].normals);
    EXPECT_EQ(o.polygons, doc->Objects()[0].polygons);

    Json written;
    if (GetParam().binary) {
        // A .glb starts with a 12-byte header; the JSON chunk follows with its length at byte 12,
        // its type at 16 and its text from 20 on.
        std::uint32_t json_length;
        std::memcpy(&json_length, files[0].bytes.data() + 12, 4);
        written = Json::parse(files[0].bytes.substr(20, json_length));
        // Everything after the positions in the BIN chunk is unchanged.
        const std::string input = Input();
        // The 68 bytes are 36 of normals, 8 of indices with their padding and 24 of texture
        // coordinates. The buffer's 104 bytes are a multiple of four, so no chunk padding follows
        // them.
        EXPECT_EQ(files[0].bytes.substr(files[0].bytes.size() - 68), input.substr(input.size() - 68));
    } else {
        written = Json::parse(files[0].bytes);
    }
    EXPECT_EQ(written["accessors"][0]["min"], Json::parse("[0.0, -3.0, 0.0]"));
    EXPECT_EQ(written["accessors"][0]["max"], Json::parse("[1.0, 2.0, 5.0]"));
    EXPECT_EQ(written["extras"]["note"], "kept");
    // Whole JSON values are compared here, so a key lost from or added to a node or to the texture
    // coordinates' accessor also fails the test.
    EXPECT_EQ(written["nodes"], TriangleJson("", 0)["nodes"]);
    EXPECT_EQ(written["accessors"][3], TriangleJson("", 0)["accessors"][3]);
}

// -0 + 0 gives +0 in the deformer: numerically no move, so the file stays as it was.
TEST_P(GltfVariant, PointsThatDidNotMoveGiveTheSameBytes) {
    const std::string input = Input();
    const auto doc = Parse(input);
    std::vector<Point> same = doc->Objects()[0].positions;
    // The first point is the origin, and -0.0 == 0.0 holds although the sign bits differ. A writer
    // that compared bit patterns would take this for a move and change the output.
    same[0] = Point{-0.0, -0.0, -0.0};
    EXPECT_EQ(doc->Encode(GetParam().binary ? "o.glb" : "o.gltf", {same})[0].bytes, input);
}

INSTANTIATE_TEST_SUITE_P(Variants, GltfVariant, ::testing::Values(Variant{"gltf", false}, Variant{"glb", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Primitives of one mode over four points, all of them with the same indices (none when
// the component type is 0), and the surface or the curves that they are.
struct TopologyCase {
    const char* name;
    int mode;
    // The values used are glTF's unsigned byte (5121), unsigned short (5123) and unsigned int
    // (5125); 0 is this table's own mark for a primitive without indices.
    int component_type;
    std::vector<std::uint32_t> indices;
    // How many times the same primitive is repeated in the one mesh.
    int primitives;
    GeometryKind kind;
    IndexLists polygons, curves;
};

// A row prints as its name in test reports.
void PrintTo(const TopologyCase& row, std::ostream* os) { *os << row.name; }

// Builds a file with one mesh from a row: positions first, then the indices in the row's width,
// then padding. The JSON is extended to match, and WithDataUri replaces the byteLength of 0 at the
// end.
std::string TopologyGltf(const TopologyCase& c) {
    std::string b;
    // The corners (0,0,0), (1,0,0), (0,1,0) and (1,1,0) of a square: 12 floats, hence the 48 bytes
    // that the views and the index offset below are built on.
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) Put(b, f);
    for (std::uint32_t i : c.indices) {
        if (c.component_type == 5121) Put(b, static_cast<std::uint8_t>(i));
        if (c.component_type == 5123) Put(b, static_cast<std::uint16_t>(i));
        if (c.component_type == 5125) Put(b, i);
    }
    // Taken before the padding, so that the view covers just the indices. Six byte-sized indices
    // give 54 bytes in the buffer and a view of 6, then the buffer is padded to 56.
    const std::size_t index_bytes = b.size() - 48;
    while (b.size() % 4) b += '\0';
    Json primitive = {{"attributes", {{"POSITION", 0}}}, {"mode", c.mode}};
    Json j = {{"asset", {{"version", "2.0"}}},
              {"meshes", {{{"primitives", Json::array()}}}},
              {"accessors",
               {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", {0, 0, 0}},
                 {"max", {1, 1, 0}}}}},
              {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}}}},
              {"buffers", {{{"byteLength", 0}}}}};
    // Accessor 1 and bufferView 1 exist only for rows with indices; otherwise the primitive has no
    // "indices" key and draws the points in their order.
    if (c.component_type != 0) {
        primitive["indices"] = 1;
        j["accessors"].push_back(
            {{"bufferView", 1}, {"componentType", c.component_type}, {"count", c.indices.size()}, {"type", "SCALAR"}});
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 48}, {"byteLength", index_bytes}});
    }
    for (int p = 0; p < c.primitives; ++p) j["meshes"][0]["primitives"].push_back(primitive);
    return EmbeddedGltf(WithDataUri(j, b));
}

class GltfTopology : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(GltfTopology, IsWhatThePrimitivesDraw) {
    const TopologyCase& c = GetParam();
    const auto doc = ParseGltf(TopologyGltf(c), "topology.gltf", false);
    // Repeated primitives share one POSITION accessor, so they must come back as one object whose
    // polygons are joined, not as one object each.
    ASSERT_EQ(doc->Objects().size(), 1u);
    const MeshObject& o = doc->Objects()[0];
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.polygons, c.polygons);
    EXPECT_EQ(o.curves, c.curves);
}

// The strip 0 1 2 3 gives {0,1,2} and then {2,1,3}: the second triangle swaps its first two
// corners so that both face the same way. The fan 0 1 3 2 keeps corner 0 in each triangle. Indices
// that do not fill a primitive are dropped, such as the fifth of the separate lines and the fourth
// point of the triangles without indices. A loop is a curve that repeats its first index at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Modes, GltfTopology,
    ::testing::ValuesIn(std::vector<TopologyCase>{
        {"triangles_of_bytes", 4, 5121, {0, 1, 2, 2, 1, 3}, 1, GeometryKind::PolygonMesh, {{0, 1, 2}, {2, 1, 3}}, {}},
        {"strip_of_shorts", 5, 5123, {0, 1, 2, 3}, 1, GeometryKind::PolygonMesh, {{0, 1, 2}, {2, 1, 3}}, {}},
        {"fan_of_ints", 6, 5125, {0, 1, 3, 2}, 1, GeometryKind::PolygonMesh, {{0, 1, 3}, {0, 3, 2}}, {}},
        {"lines_and_a_lone_index", 1, 5123, {0, 1, 2, 3, 1}, 1, GeometryKind::CurveList, {}, {{0, 1}, {2, 3}}},
        {"line_strip", 3, 5125, {0, 1, 3}, 1, GeometryKind::CurveList, {}, {{0, 1, 3}}},
        {"line_loop", 2, 5121, {0, 1, 3}, 1, GeometryKind::CurveList, {}, {{0, 1, 3, 0}}},
        {"triangles_without_indices", 4, 0, {}, 1, GeometryKind::PolygonMesh, {{0, 1, 2}}, {}},
        {"loop_without_indices", 2, 0, {}, 1, GeometryKind::CurveList, {}, {{0, 1, 2, 3, 0}}},
        {"primitives_sharing_the_points", 4, 5121, {3, 1, 2}, 3, GeometryKind::PolygonMesh,
         {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}}, {}},
        {"points", 0, 5121, {0, 3}, 1, GeometryKind::PointCloud, {}, {}},
    }),
    vorrel_test::CaseName());

// Four positions and texture coordinates in one view of zeros (strided when stride is not
// 0): writing the positions may change no byte that the other accessor reads.
struct PositionBytesCase {
    const char* name;
    // With 0 the view gets no byteStride and its elements are packed: 12 bytes apart for the
    // positions, 8 for the texture coordinates.
    int stride;
    // The offsets are in bytes from the start of the shared view. There are four positions in each
    // row, while the number of texture coordinates varies to make them stop before a position or
    // run into it.
    int position_offset, other_offset, other_count;
    const char* fault;  // in the reading's error; none when it reads
};

void PrintTo(const PositionBytesCase& row, std::ostream* os) { *os << row.name; }

class GltfPositionBytes : public ::testing::TestWithParam<PositionBytesCase> {};

TEST_P(GltfPositionBytes, AreReadByNoOtherAccessor) {
    const PositionBytesCase& c = GetParam();
    Json view = {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 128}};
    if (c.stride != 0) view["byteStride"] = c.stride;
    const Json j = {{"asset", {{"version", "2.0"}}},
                    {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}}}}}}},
                    {"accessors",
                     {{{"bufferView", 0}, {"byteOffset", c.position_offset}, {"componentType", 5126}, {"count", 4},
                       {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {0, 0, 0}}},
                      {{"bufferView", 0}, {"byteOffset", c.other_offset}, {"componentType", 5126},
                       {"count", c.other_count}, {"type", "VEC2"}}}},
                    {"bufferViews", {view}},
                    {"buffers", {{{"byteLength", 128}}}}};
    // Success and failure both end up as text in one string, so a single check serves both kinds
    // of row, and a mismatch shows what happened instead.
    std::string outcome;
    try {
        outcome = std::to_string(ParseGltf(EmbeddedGltf(WithDataUri(j, std::string(128, '\0'))), "bytes.gltf", false)
                                     ->Objects()[0]
                                     .positions.size()) +
                  " positions";
    } catch (const MeshError& e) {
        outcome = e.what();
    }
    // An empty fault, seen by its first character being the terminator, means that the file must
    // read and yield its four positions.
    EXPECT_THAT(outcome, HasSubstr(*c.fault ? c.fault : "4 positions"));
}

// Texture coordinates take 8 bytes each. With positions from byte 16, two of them from byte 0 end
// exactly at 16 and are allowed; a third covers 16 to 23 and is an error. Packed positions from 0
// end at 48, so one element at 40 hits the last of them. At stride 32 each position leaves bytes
// 12 to 31 of its step free: offset 16 fits there, while offset 8 covers the position's z.
INSTANTIATE_TEST_SUITE_P(Layouts, GltfPositionBytes,
                         ::testing::ValuesIn(std::vector<PositionBytesCase>{
                             {"interleaved", 24, 0, 12, 4, ""},
                             {"after_the_positions", 0, 0, 48, 2, ""},
                             {"before_the_positions", 0, 16, 0, 2, ""},
                             {"over_the_first_position", 0, 16, 0, 3, "accessor 1 reads bytes of a POSITION"},
                             {"over_the_last_position", 0, 0, 40, 1, "accessor 1 reads bytes of a POSITION"},
                             {"in_the_gaps_of_a_stride", 32, 0, 16, 3, ""},
                             {"across_a_position_of_a_stride", 32, 0, 8, 3, "accessor 1 reads bytes of a POSITION"},
                         }),
                         vorrel_test::CaseName());

TEST(GltfFormat, ExternalBufferIsWrittenBesideTheOutputAndOtherFilesStayReachable) {
    const ScratchFolder scratch;
    const auto in = scratch.Path() / "in";
    const auto out = scratch.Path() / "out";
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(out);
    const std::string buffer = TriangleBuffer();
    Json j = TriangleJson("tri.bin", buffer.size());
    // The image is named in the JSON but never created on disk: the test is about the uri alone.
    j["images"] = {{{"uri", "tex.png"}}};
    const std::string text = j.dump(1);
    // The text is handed to ParseGltf directly, but the buffer is an external file, so tri.bin has
    // to be on disk beside the path given there.
    WriteFilesAtomically({{in / "tri.gltf", text}, {in / "tri.bin", buffer}});

    const auto doc = ParseGltf(text, in / "tri.gltf", false);
    // Each point moves by 1 along z, which leaves the triangle's normal at (0,0,1). The bytes from
    // 36 on must therefore match without any choice of how normals are written.
    const auto files = doc->Encode(out / "moved.gltf", {{{0, 0, 1}, {1, 0, 1}, {0, 2, 1}}});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].path, out / "moved.bin");
    const Json written = Json::parse(files[0].bytes);
    EXPECT_EQ(written["buffers"][0]["uri"], "moved.bin");
    // The image stays in the input's folder, so its relative uri has to be rewritten as seen from
    // the output's folder.
    EXPECT_EQ(written["images"][0]["uri"], "../in/tex.png");
    EXPECT_EQ(files[1].bytes.substr(36), buffer.substr(36));

    // The second reading looks for moved.bin beside moved.gltf, so the files must be written
    // before it.
    WriteFilesAtomically(files);
    const auto again = ParseGltf(files[0].bytes, out / "moved.gltf", false);
    EXPECT_EQ(again->Objects()[0].positions[2], (Point{0, 2, 1}));
    EXPECT_EQ(ReadWholeFile(in / "tri.bin"), buffer);  // the input is untouched
}

TEST(GltfFormat, EveryTruncatedGlbIsAnError) {
    const std::string buffer = TriangleBuffer();
    const std::string whole = Glb(TriangleJson("", buffer.size()), buffer);
    // Starts with empty input and stops short of the whole file. A step of 3 is no multiple of the
    // four-byte alignment, so the cuts fall inside numbers as well as between them.
    for (std::size_t n = 0; n + 1 < whole.size(); n += 3)
        EXPECT_THROW(ParseGltf(whole.substr(0, n), "cut.glb", true), MeshError) << n << " bytes";
}

struct ErrorCase {
    const char* name;
    // Gets the JSON and the raw buffer before they are joined, so a case can break either one.
    std::function<void(Json&, std::string&)> damage;
    const char* message;
};

class GltfError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(GltfError, NamesFileAndFault) {
    std::string buffer = TriangleBuffer();
    Json j = TriangleJson("", 0);
    GetParam().damage(j, buffer);
    // The buffer is embedded after the damage, with a byteLength that fits it. A case that sets
    // its own uri, as WrongBufferLength does with a length of 4096, is left as it is; embedding
    // again would undo the damage.
    const std::string text = j.contains("buffers") && !j["buffers"][0].contains("uri")
                                 ? WithDataUri(j, buffer).dump()
                                 : j.dump();
    try {
        ParseGltf(text, "bad.gltf", false);
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("bad.gltf: "));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// The offsets follow TriangleBuffer. Indices start at byte 72, so byte 74 is the low byte of index
// 1, which becomes 9 with just 3 points. Byte 16 is the y of point 1, whose 12 bytes start at 12,
// the byte that the message names.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfError,
    ::testing::ValuesIn(std::vector<ErrorCase>{
        {"IndexOutOfRange", [](Json&, std::string& b) { b[74] = 9; }, "index 1 is 9, out of range (3 points)"},
        {"NaN", [](Json&, std::string& b) { const float n = NAN; std::memcpy(&b[16], &n, 4); },
         "element 1 (byte 12 of buffer 0): a coordinate is not finite"},
        {"Infinity", [](Json&, std::string& b) { const float n = -INFINITY; std::memcpy(&b[0], &n, 4); }, "not finite"},
        {"CountBeyondView", [](Json& j, std::string&) { j["accessors"][0]["count"] = 1000000; },
         "holds 1000000 elements, more than its bufferView's 36 bytes"},
        {"ViewBeyondBuffer", [](Json& j, std::string&) { j["bufferViews"][1]["byteLength"] = 4000; }, "bufferView 1"},
        {"MissingAccessor", [](Json& j, std::string&) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 42; },
         "accessor"},
        {"IntegerPositions", [](Json& j, std::string&) { j["accessors"][0]["componentType"] = 5123; },
         "three unnormalised floats"},
        {"ShortNormals", [](Json& j, std::string&) { j["accessors"][1]["count"] = 2; }, "NORMAL has 2 elements"},
        {"CyclicNodes", [](Json& j, std::string&) { j["nodes"][1]["children"] = {0}; }, "node"},
        {"SelfParent", [](Json& j, std::string&) { j["nodes"][1]["children"] = {1}; }, "node 1"},
        {"WrongBufferLength", [](Json& j, std::string& b) { j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(b); j["buffers"][0]["byteLength"] = 4096; },
         "glTF"},
        {"NoPositions", [](Json& j, std::string&) { j["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
         "no mesh primitive has a POSITION attribute"},
        {"DeepNesting",
         [](Json& j, std::string&) {
             // Starts with an empty array and wraps it 300 times, which makes 301 levels, past the
             // limit of 256.
             Json deep = Json::array();
             for (int i = 0; i < 300; ++i) deep = Json::array({deep});
             j["extras"] = deep;
         },
         "nested more than 256 levels deep"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// Writing many points: for every layout of buffer and every container, each buffer written
// is the one read with every changed coordinate's float in its own place, across the
// writer's runs of bytes (thousands of points, values that a run's end cuts included).
struct BufferCase {
    const char* name;
    int objects;       // each its own mesh, node and bufferView, one after another in buffer 0
    bool interleaved;  // each point's normal right after its position, in one view of stride 24
    std::size_t lead;  // bytes in the buffer before the first view: 2 puts floats across the runs' ends
    // Decides where the buffer lives in both input and output, and so whether one or two files are
    // expected.
    enum Container { Glb, BinFile, DataUri } container;
};

void PrintTo(const BufferCase& row, std::ostream* out) { *out << row.name; }

class GltfBuffers : public ::testing::TestWithParam<BufferCase> {};

TEST_P(GltfBuffers, WriteEachChangedCoordinateInItsPlace) {
    const BufferCase& row = GetParam();
    // At 12 bytes a point this makes 72000 bytes of positions per object, or 144000 with the
    // normals between them.
    constexpr std::size_t kPoints = 6000;
    const std::size_t stride = row.interleaved ? 24 : 12;
    // The lead is filled with a byte other than zero, so that losing or clearing it shows in the
    // comparison.
    std::string buffer(row.lead, '\x5a');
    Json j = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", Json::array()}}}}};
    for (int o = 0; o < row.objects; ++o) {
        const std::size_t view_offset = buffer.size();
        for (std::size_t i = 0; i < kPoints; ++i) {
            // Counts on from one object to the next, so object 1 starts at 6000 and writing one
            // object's points into the other's view would be noticed.
            const float k = static_cast<float>(i + kPoints * static_cast<std::size_t>(o));
            for (float f : {0.01f * k, 0.5f * k - 3, i % 3 == 0 ? 0.0f : 0.125f * k}) Put(buffer, f);
            if (row.interleaved)
                for (float f : {0.0f, 1.0f, 0.0f}) Put(buffer, f);
        }
        // Each object has two accessors, 2 * o for its positions and 2 * o + 1 for its normals,
        // and both are added even when there are no normals, which keeps this numbering valid.
        Json attributes = {{"POSITION", 2 * o}};
        if (row.interleaved) attributes["NORMAL"] = 2 * o + 1;
        j["scenes"][0]["nodes"].push_back(o);
        j["nodes"].push_back({{"mesh", o}});
        j["meshes"].push_back({{"primitives", {{{"attributes", attributes}, {"mode", 0}}}}});
        Json view = {{"buffer", 0}, {"byteOffset", view_offset}, {"byteLength", buffer.size() - view_offset}};
        if (row.interleaved) view["byteStride"] = stride;
        j["bufferViews"].push_back(view);
        j["accessors"].push_back({{"bufferView", o}, {"componentType", 5126}, {"count", kPoints}, {"type", "VEC3"}});
        j["accessors"].push_back({{"bufferView", o}, {"byteOffset", 12}, {"componentType", 5126}, {"count", kPoints},
                                  {"type", "VEC3"}});
        // In a packed view, 6000 elements from byte 12 on would cover the positions and run past
        // the view's end; with a count of 0 the accessor reads nothing.
        if (!row.interleaved) j["accessors"].back()["count"] = 0;  // an unused accessor, left as it is
    }
    buffer += "tail";  // bytes after the last view
    j["buffers"] = {{{"byteLength", buffer.size()}}};

    const ScratchFolder scratch;
    const bool binary = row.container == BufferCase::Glb;
    const std::filesystem::path input = scratch.Path() / (binary ? "in.glb" : "in.gltf");
    std::string text;
    if (binary) {
        text = Glb(j, buffer);
    } else if (row.container == BufferCase::BinFile) {
        j["buffers"][0]["uri"] = "in.bin";
        text = j.dump();
        // This container alone needs its input on disk, for in.bin; the other two carry the buffer
        // in the text itself.
        WriteFilesAtomically({{input, text}, {scratch.Path() / "in.bin", buffer}});
    } else {
        text = WithDataUri(j, buffer).dump();
    }
    const auto doc = ParseGltf(text, input, binary);
    ASSERT_EQ(doc->Objects().size(), static_cast<std::size_t>(row.objects));

    std::vector<std::vector<Point>> moved;
    std::string expected = buffer;
    for (int o = 0; o < row.objects; ++o) {
        moved.push_back(doc->Objects()[static_cast<std::size_t>(o)].positions);
        // The position accessors have no byteOffset, so an object's first point lies at the start
        // of its view.
        const std::size_t first = j["bufferViews"][o]["byteOffset"].get<std::size_t>();
        for (std::size_t i = 0; i < kPoints; ++i) {
            Point& p = moved.back()[i];
            if (i % 2) p.x += 0.25;  // every second x, every y and no z moves (a zero z becomes -0)
            p.y = p.y * 2 + 1;
            if (p.z == 0.0) p.z = -0.0;
            // Read from the document again, because p already holds the moved values.
            const double before[3] = {doc->Objects()[static_cast<std::size_t>(o)].positions[i].x,
                                      doc->Objects()[static_cast<std::size_t>(o)].positions[i].y,
                                      doc->Objects()[static_cast<std::size_t>(o)].positions[i].z};
            const double now[3] = {p.x, p.y, p.z};
            for (std::size_t c = 0; c < 3; ++c) {
                // Compares as floats, the form in which the file stores them. A zero turned into
                // -0 is equal and keeps its old bytes, and so does the y of -1 at k = 4, since -1
                // * 2 + 1 is -1 again. With a lead of 8 and interleaved normals, object 1 starts
                // at 144008 and the y of its point 1 lies at 144008 + 24 + 4 = 144036. The normals
                // are never patched, so they must come out as read.
                const float written = static_cast<float>(now[c]);
                if (written != static_cast<float>(before[c]))
                    std::memcpy(&expected[first + i * stride + 4 * c], &written, 4);
            }
        }
    }
    const std::filesystem::path output = scratch.Path() / (binary ? "out.glb" : "out.gltf");
    const std::vector<EncodedFile> files = doc->Encode(output, moved);
    ASSERT_EQ(files.size(), row.container == BufferCase::BinFile ? 2u : 1u);
    std::string written_buffer;
    if (binary) {
        std::uint32_t json_length;
        std::memcpy(&json_length, files[0].bytes.data() + 12, 4);
        // Skips the 12-byte header, the JSON chunk's 8-byte head, its text and the BIN chunk's
        // 8-byte head. With a lead of 2 and two objects the buffer has 288006 bytes, so two zero
        // bytes of padding are expected after it.
        written_buffer = files[0].bytes.substr(20 + json_length + 8);
        while (expected.size() % 4) expected += '\0';  // the chunk's padding
    } else if (row.container == BufferCase::BinFile) {
        EXPECT_EQ(files[1].path, scratch.Path() / "out.bin");
        written_buffer = files[1].bytes;
    } else {
        written_buffer = Json::parse(files[0].bytes)["buffers"][0]["uri"].get<std::string>();
        // The whole string is compared, prefix included, so the base64 text must also join up
        // wherever the writer passes from one piece to the next.
        expected = "data:application/octet-stream;base64," + Base64(expected);
    }
    // A plain truth check keeps a failure from printing hundreds of kilobytes of binary data.
    EXPECT_TRUE(written_buffer == expected) << "the written buffer differs";
    // Writing streams each file: the same bytes as Encode gives.
    doc->Write(output, PointLists(moved));
    for (const EncodedFile& file : files)
        EXPECT_TRUE(ReadWholeFile(file.path) == file.bytes) << file.path << " differs from the encoded bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GltfBuffers,
    ::testing::ValuesIn(std::vector<BufferCase>{
        {"GlbOneObject", 1, false, 0, BufferCase::Glb},
        {"GlbInterleavedObjects", 2, true, 8, BufferCase::Glb},
        {"GlbFloatsAcrossRuns", 2, true, 2, BufferCase::Glb},
        {"BinFileObjects", 2, false, 4, BufferCase::BinFile},
        {"BinFileInterleavedAcrossRuns", 1, true, 2, BufferCase::BinFile},
        {"DataUriInterleaved", 2, true, 8, BufferCase::DataUri},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vorrel::mesh
