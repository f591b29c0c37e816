// Triangle strips of PLY files: read as the triangles they stand for, written back as
// they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "mesh_error.h"
#include "ply_format.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// A 3 x 2 grid of points: 0 1 2 along the bottom row, 3 4 5 above them.
const float kGrid[6][3] = {{0, 0, 0}, {1, 0, 0.3f}, {2, 0, 0}, {0, 1, 0.2f}, {1, 1, 0.5f}, {2, 1, 0.1f}};
// One strip over the grid that restarts halfway (-1), and a strip of one degenerate triangle.
const std::vector<std::vector<int>> kStrips = {{0, 3, 1, 4, -1, 1, 4, 2, 5}, {5, 2, 2}};
// The same surface as faces, with the strips' winding.
const IndexLists kTriangles = {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}};

std::string StripPly(bool binary, const char* list_name = "vertex_indices") {
    std::string text = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                       " 1.0\nelement vertex 6\nproperty float x\nproperty float y\nproperty float z\n"
                       "element tristrips 2\nproperty list int int " + list_name + "\nend_header\n";
    if (!binary) {
        for (const auto& p : kGrid)
            text += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        for (const auto& strip : kStrips) {
            text += std::to_string(strip.size());
            for (int i : strip) text += " " + std::to_string(i);
            text += "\n";
        }
        return text;
    }
    auto put = [&text](const void* v, std::size_t n) { text.append(static_cast<const char*>(v), n); };  // little-endian machine
    for (const auto& p : kGrid) put(p, sizeof p);
    for (const auto& strip : kStrips) {
        const std::int32_t count = static_cast<std::int32_t>(strip.size());
        put(&count, 4);
        for (std::int32_t i : strip) put(&i, 4);
    }
    return text;
}

class PlyStrips : public ::testing::TestWithParam<bool> {};

TEST_P(PlyStrips, AreTheTrianglesTheyStandFor) {
    for (const char* name : {"vertex_indices", "vertex_index"}) {
        const auto doc = ParsePly(StripPly(GetParam(), name), "strips.ply");
        const MeshObject& o = doc->Objects().at(0);
        EXPECT_EQ(o.kind, GeometryKind::PolygonMesh) << name;
        EXPECT_EQ(o.polygons, kTriangles) << name;
    }
}

TEST_P(PlyStrips, AreWrittenBackByteForByte) {
    const std::string input = StripPly(GetParam());
    const auto doc = ParsePly(input, "strips.ply");
    std::vector<Point> moved = doc->Objects()[0].positions;
    for (Point& p : moved) p = Point{p.x + 1, p.y, -p.z};  // exact in single precision
    const std::string output = doc->Encode("out.ply", {moved})[0].bytes;
    // The strips follow the six vertices, whose records keep their size only in binary.
    const std::size_t vertex_bytes = GetParam() ? 6 * 12 : 0;
    const std::size_t header = input.find("end_header\n") + 11;
    if (GetParam()) {
        EXPECT_EQ(output.substr(header + vertex_bytes), input.substr(header + vertex_bytes));
    } else {
        const std::string strips = "9 0 3 1 4 -1 1 4 2 5\n3 5 2 2\n";
        EXPECT_EQ(output.substr(output.size() - strips.size()), strips);
        EXPECT_EQ(input.substr(input.size() - strips.size()), strips);
    }
    EXPECT_EQ(ParsePly(output, "out.ply")->Objects()[0].positions, moved);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlyStrips, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "binary" : "ascii"; });

TEST(PlyStrips, AnIndexOutsideTheVerticesIsAnError) {
    std::string text = StripPly(false);
    text.replace(text.find("3 5 2 2"), 7, "3 5 2 6");
    try {
        ParsePly(text, "bad.ply");
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("bad.ply:17: strip 1 uses vertex 6, out of range (the file has 6 vertices"));
    }
}

}  // namespace
}  // namespace vorrel::mesh
