// The normals a file stores, written after a deformation: they follow the deformed
// surface by smoothing group (corners with the same position and stored normal before),
// or stay as read when asked; a file without normals gets none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base64_text.h"
#include "gltf_format.h"
#include "number_text.h"
#include "obj_format.h"
#include "ply_format.h"

namespace vorrel::mesh {
namespace {

using Faces = std::vector<std::vector<std::uint32_t>>;

// A surface as the tests make it: each vertex with its stored normal, faces of vertices.
struct Shape {
    std::vector<Point> positions;
    std::vector<Point> normals;  // one per vertex, or none
    Faces faces;
};

Point Sub(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Cross(const Point& a, const Point& b) {
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point Unit(const Point& a) {
    const double l = std::sqrt(Dot(a, a));
    return Point{a.x / l, a.y / l, a.z / l};
}
double DegreesBetween(const Point& a, const Point& b) {
    return std::atan2(std::sqrt(Dot(Cross(a, b), Cross(a, b))), Dot(a, b)) * 180.0 / 3.14159265358979323846;
}

// The eight corners of a cube, each of its six faces with four vertices of its own and
// the face's normal: a faceted cube.
Shape FacetedCube() {
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    const Point normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    Shape s;
    for (int f = 0; f < 6; ++f) {
        std::vector<std::uint32_t> face;
        for (int c : quads[f]) {
            face.push_back(static_cast<std::uint32_t>(s.positions.size()));
            s.positions.push_back(Point{(c == 1 || c == 2 || c == 5 || c == 6) ? 1.0 : 0.0,
                                        (c == 2 || c == 3 || c == 6 || c == 7) ? 1.0 : 0.0, c >= 4 ? 1.0 : 0.0});
            s.normals.push_back(normals[f]);
        }
        s.faces.push_back(face);
    }
    return s;
}

// A UV sphere without seam copies: its normals point away from the centre.
Shape SmoothSphere() {
    const int rings = 6, segments = 8;
    const double pi = 3.14159265358979323846;
    Shape s;
    s.positions.push_back(Point{0, 0, 1});
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const double theta = pi * r / rings, phi = 2 * pi * k / segments;
            s.positions.push_back(Point{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    s.positions.push_back(Point{0, 0, -1});
    for (Point& p : s.positions) p = Point{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    s.normals = s.positions;
    auto at = [&](int r, int k) { return static_cast<std::uint32_t>(1 + (r - 1) * segments + (k % segments)); };
    const std::uint32_t south = static_cast<std::uint32_t>(s.positions.size() - 1);
    for (int k = 0; k < segments; ++k) {
        s.faces.push_back({0, at(1, k), at(1, k + 1)});
        for (int r = 1; r + 1 < rings; ++r) s.faces.push_back({at(r, k), at(r + 1, k), at(r + 1, k + 1), at(r, k + 1)});
        s.faces.push_back({at(rings - 1, k), south, at(rings - 1, k + 1)});
    }
    return s;
}

// Two quads meeting at a fold, which do not share their two middle vertices: each has
// copies of them with the same position and normal, as along a UV seam.
Shape SeamPair() {
    Shape s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0.5}, {2, 1, 0.5}, {1, 1, 0}};
    s.normals.assign(8, Point{0, 0, 1});
    s.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    return s;
}

Shape WithoutNormals(Shape s) {
    s.normals.clear();
    return s;
}

// A smooth, uneven deformation of every point.
Point Deformed(const Point& p) {
    return Point{p.x + 0.3 * p.y * p.y, p.y + 0.2 * std::sin(2 * p.z + p.x), p.z + 0.25 * p.x * p.y};
}

std::string Number(double v) { return ShortestText(v); }

// --- the three formats, written and read back by the test itself ------------------------------

std::string ObjOf(const Shape& s) {
    std::string text = "# made by a test\n";
    for (const Point& p : s.positions) text += "v " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + "\n";
    for (const Point& n : s.normals) text += "vn " + Number(n.x) + " " + Number(n.y) + " " + Number(n.z) + "\n";
    for (const auto& face : s.faces) {
        text += "f";
        for (std::uint32_t v : face) text += " " + std::to_string(v + 1) + (s.normals.empty() ? "" : "//" + std::to_string(v + 1));
        text += "\n";
    }
    return text;
}

std::string PlyOf(const Shape& s) {
    std::string text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(s.positions.size()) +
                       "\nproperty float x\nproperty float y\nproperty float z\n";
    if (!s.normals.empty()) text += "property float nx\nproperty float ny\nproperty float nz\n";
    text += "element face " + std::to_string(s.faces.size()) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (std::size_t i = 0; i < s.positions.size(); ++i) {
        const Point& p = s.positions[i];
        text += Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
        if (!s.normals.empty()) text += " " + Number(s.normals[i].x) + " " + Number(s.normals[i].y) + " " + Number(s.normals[i].z);
        text += "\n";
    }
    for (const auto& face : s.faces) {
        text += std::to_string(face.size());
        for (std::uint32_t v : face) text += " " + std::to_string(v);
        text += "\n";
    }
    return text;
}

using fixtures::Base64;

// Triangles (quads split at their first corner), positions, normals and indices in one buffer.
std::string GltfOf(const Shape& s) {
    using Json = nlohmann::ordered_json;
    std::string buffer;
    auto put = [&buffer](const auto& v) { buffer.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const Point& p : s.positions) put(std::array<float, 3>{float(p.x), float(p.y), float(p.z)});
    for (const Point& n : s.normals) put(std::array<float, 3>{float(n.x), float(n.y), float(n.z)});
    const std::size_t index_start = buffer.size();
    std::size_t indices = 0;
    for (const auto& face : s.faces)
        for (std::size_t k = 1; k + 1 < face.size(); ++k, indices += 3) put(std::array<std::uint32_t, 3>{face[0], face[k], face[k + 1]});
    const std::size_t vec3_bytes = 12 * s.positions.size();
    Json attributes = {{"POSITION", 0}};
    Json accessors = Json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", s.positions.size()}, {"type", "VEC3"}}});
    Json views = Json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", vec3_bytes}}});
    if (!s.normals.empty()) {
        attributes["NORMAL"] = 2;
        views.push_back({{"buffer", 0}, {"byteOffset", vec3_bytes}, {"byteLength", vec3_bytes}});
    }
    views.push_back({{"buffer", 0}, {"byteOffset", index_start}, {"byteLength", 4 * indices}});
    accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", 5125}, {"count", indices}, {"type", "SCALAR"}});
    if (!s.normals.empty())
        accessors.push_back({{"bufferView", 1}, {"componentType", 5126}, {"count", s.positions.size()}, {"type", "VEC3"}});
    const Json j = {{"asset", {{"version", "2.0"}}},
                    {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", 1}}}}}}},
                    {"accessors", accessors},
                    {"bufferViews", views},
                    {"buffers", {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + Base64(buffer)}}}}};
    return j.dump();
}

enum class Format { Obj, Ply, Gltf };

std::unique_ptr<MeshDocument> Parse(Format f, const std::string& text) {
    switch (f) {
        case Format::Obj: return ParseObj(text, "t.obj");
        case Format::Ply: return ParsePly(text, "t.ply");
        case Format::Gltf: return ParseGltf(text, "t.gltf", false);
    }
    return nullptr;
}

std::string TextOf(Format f, const Shape& s) {
    return f == Format::Obj ? ObjOf(s) : f == Format::Ply ? PlyOf(s) : GltfOf(s);
}

// A written file as its faces and each corner's normal (none when it has no normals). OBJ
// names a normal per corner; the others store one per vertex.
struct Corners {
    std::vector<Point> positions;
    IndexLists faces;
    std::vector<Point> normals;  // per corner, in face order
};

Corners CornersOf(Format f, const std::string& text) {
    const auto doc = Parse(f, text);
    const MeshObject& o = doc->Objects().at(0);
    Corners c{o.positions, o.polygons, {}};
    if (f != Format::Obj) {
        if (!o.normals.empty())
            for (const auto& face : o.polygons)
                for (std::uint32_t v : face) c.normals.push_back(o.normals[v]);
        return c;
    }
    std::vector<Point> vn;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "vn") {
            Point n;
            words >> n.x >> n.y >> n.z;
            vn.push_back(n);
        } else if (keyword == "f") {
            for (std::string corner; words >> corner;) {
                const std::size_t slashes = corner.find("//");
                if (slashes == std::string::npos) continue;
                const long index = std::stol(corner.substr(slashes + 2));
                c.normals.push_back(vn.at(static_cast<std::size_t>(index < 0 ? static_cast<long>(vn.size()) + index : index - 1)));
            }
        }
    }
    return c;
}

// The angle-weighted normal of each corner's smoothing group, from the written positions;
// the groups from the corners' positions and normals before.
std::vector<Point> ExpectedNormals(const Corners& before, const Corners& after) {
    std::map<std::array<double, 6>, Point> sums;
    std::vector<std::array<double, 6>> keys;
    std::size_t corner = 0;
    for (std::size_t f = 0; f < after.faces.size(); ++f) {
        const auto& face = after.faces[f];
        const std::size_t m = face.size();
        Point normal{};
        for (std::size_t k = 0; k < m; ++k) {
            const Point& a = after.positions[face[k]];
            const Point& b = after.positions[face[(k + 1) % m]];
            const Point c = Cross(a, b);
            normal = Point{normal.x + c.x, normal.y + c.y, normal.z + c.z};
        }
        normal = Unit(normal);
        for (std::size_t k = 0; k < m; ++k, ++corner) {
            const Point& p = before.positions[face[k]];
            const Point& n = before.normals[corner];
            keys.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
            const Point& q = after.positions[face[k]];
            const Point e1 = Sub(after.positions[face[(k + 1) % m]], q), e2 = Sub(after.positions[face[(k + m - 1) % m]], q);
            const double angle = std::acos(Dot(e1, e2) / std::sqrt(Dot(e1, e1) * Dot(e2, e2)));
            Point& sum = sums[keys.back()];
            sum = Point{sum.x + normal.x * angle, sum.y + normal.y * angle, sum.z + normal.z * angle};
        }
    }
    std::vector<Point> expected;
    for (const auto& key : keys) expected.push_back(Unit(sums[key]));
    return expected;
}

enum class Expect {
    FollowGroups,   // each corner gets its group's normal
    Faceted,        // each corner gets its own face's normal
    SeamCopiesOne,  // the copies along the seam get one normal, that of both quads
    AsStored,       // --normals keep: the stored normals, byte for byte
    None,           // no normals in, none out
};

struct NormalsCase {
    std::string name;
    Format format;
    std::function<Shape()> shape;
    Expect expect;
};

void PrintTo(const NormalsCase& c, std::ostream* out) { *out << c.name; }

class WrittenNormals : public ::testing::TestWithParam<NormalsCase> {};

TEST_P(WrittenNormals, FollowTheSurfaceOrStayAsAsked) {
    const NormalsCase& c = GetParam();
    const Shape shape = c.shape();
    const std::string input = TextOf(c.format, shape);
    const auto doc = Parse(c.format, input);
    if (c.expect == Expect::AsStored) doc->SetNormalsOnWrite(NormalsOnWrite::AsRead);
    std::vector<Point> moved;
    for (const Point& p : doc->Objects()[0].positions) moved.push_back(Deformed(p));
    const std::string output = doc->Encode(c.format == Format::Gltf ? "o.gltf" : "o.x", {moved})[0].bytes;

    const Corners before = CornersOf(c.format, input), after = CornersOf(c.format, output);
    ASSERT_EQ(after.faces, before.faces);
    ASSERT_EQ(after.normals.size(), before.normals.size());
    if (c.expect == Expect::None) {
        EXPECT_TRUE(after.normals.empty());
        EXPECT_EQ(output.find("vn "), std::string::npos);
        return;
    }
    ASSERT_FALSE(after.normals.empty());
    if (c.expect == Expect::AsStored) {
        EXPECT_EQ(after.normals, before.normals);
        // The text of every normal is as it was: OBJ's lines but the points', PLY's last three
        // numbers of each vertex.
        std::istringstream in(input), out(output);
        for (std::string a, b; std::getline(in, a) && std::getline(out, b);) {
            if (c.format == Format::Obj && a.rfind("v ", 0) != 0) {
                EXPECT_EQ(b, a);
            }
            std::istringstream a_words(a), b_words(b);
            const std::vector<std::string> a_tokens{std::istream_iterator<std::string>(a_words), {}},
                b_tokens{std::istream_iterator<std::string>(b_words), {}};
            if (c.format == Format::Ply && a_tokens.size() == 6) {
                EXPECT_EQ(std::vector<std::string>(b_tokens.begin() + 3, b_tokens.end()),
                          std::vector<std::string>(a_tokens.begin() + 3, a_tokens.end()));
            }
        }
        return;
    }
    const std::vector<Point> expected = ExpectedNormals(before, after);
    std::size_t corner = 0;
    for (std::size_t f = 0; f < after.faces.size(); ++f)
        for (std::size_t k = 0; k < after.faces[f].size(); ++k, ++corner) {
            EXPECT_LT(DegreesBetween(after.normals[corner], expected[corner]), 0.01) << "face " << f << " corner " << k;
            EXPECT_GT(DegreesBetween(after.normals[corner], before.normals[corner]), 0.05) << "face " << f << " corner " << k;
        }
    // A vertex's normal in the written file, from the first corner at it.
    auto normal_at = [&](std::uint32_t vertex) {
        std::size_t k = 0;
        for (const auto& face : after.faces)
            for (std::uint32_t v : face) {
                if (v == vertex) return after.normals[k];
                ++k;
            }
        return Point{};
    };
    if (c.expect == Expect::Faceted) {
        // Each vertex belongs to one face of the cube, whose normal it keeps: to the rounding
        // of single precision where the face is a quad, near enough where it is two triangles
        // (the deformed quads are not flat), far from the 55 degrees of a normal smoothed over
        // the three faces at a corner of the cube.
        for (const auto& face : shape.faces) {
            Point own{};
            for (std::size_t k = 0; k < 4; ++k) {
                const Point edge = Cross(after.positions[face[k]], after.positions[face[(k + 1) % 4]]);
                own = Point{own.x + edge.x, own.y + edge.y, own.z + edge.z};
            }
            const double tolerance = c.format == Format::Gltf ? 20.0 : 1e-3;
            for (std::uint32_t v : face) EXPECT_LT(DegreesBetween(normal_at(v), Unit(own)), tolerance) << "vertex " << v;
        }
    }
    if (c.expect == Expect::SeamCopiesOne) {
        EXPECT_LT(DegreesBetween(normal_at(1), normal_at(4)), 1e-4);
        EXPECT_LT(DegreesBetween(normal_at(2), normal_at(7)), 1e-4);
        // Tilted by the second quad: not the first quad's own normal.
        EXPECT_GT(DegreesBetween(normal_at(1), normal_at(0)), 1.0);
    }
}

std::vector<NormalsCase> Cases() {
    std::vector<NormalsCase> cases;
    const std::pair<const char*, Format> formats[] = {{"Obj", Format::Obj}, {"Ply", Format::Ply}, {"Gltf", Format::Gltf}};
    for (const auto& [format_name, format] : formats) {
        const std::pair<const char*, std::pair<std::function<Shape()>, Expect>> rows[] = {
            {"FacetedCubeStaysFaceted", {FacetedCube, Expect::Faceted}},
            {"SmoothSphereFollowsTheSurface", {SmoothSphere, Expect::FollowGroups}},
            {"SeamCopiesGetOneNormal", {SeamPair, Expect::SeamCopiesOne}},
            {"KeepGivesTheStoredNormals", {SmoothSphere, Expect::AsStored}},
            {"NoNormalsGivesNone", {[] { return WithoutNormals(SmoothSphere()); }, Expect::None}},
        };
        for (const auto& [row, what] : rows)
            cases.push_back(NormalsCase{std::string(format_name) + row, format, what.first, what.second});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenNormals, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return row.param.name; });

// Writing a glTF NORMAL must change nothing else: when another accessor reads its bytes,
// the normals stay as they were read.
TEST(GltfNormals, StayAsReadWhereAnotherAccessorReadsTheirBytes) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(GltfOf(SmoothSphere()));
    j["accessors"].push_back(j["accessors"][2]);  // the NORMAL's bufferView, read again
    j["meshes"][0]["primitives"][0]["attributes"]["_ALSO_NORMALS"] = j["accessors"].size() - 1;
    const std::string input = j.dump();
    const auto doc = ParseGltf(input, "shared.gltf", false);
    std::vector<Point> moved;
    for (const Point& p : doc->Objects()[0].positions) moved.push_back(Deformed(p));
    const std::string output = doc->Encode("o.gltf", {moved})[0].bytes;
    const auto again = ParseGltf(output, "o.gltf", false);
    EXPECT_EQ(again->Objects()[0].normals, doc->Objects()[0].normals);
    EXPECT_NE(again->Objects()[0].positions, doc->Objects()[0].positions);
}

// An exporter shared one `vn` line between faces that have nothing to do with each other
// (here two triangles apart, both facing up): after the deformation tilts them differently,
// each of the six positions is a group of its own and gets a `vn` line of its own. The new
// lines stand just before the face that first needs them, with its line end; the corners
// are renumbered in their own form, the second face still counting back.
TEST(ObjNormals, ASharedNormalIsSplitOnePerGroup) {
    const std::string input =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 0 0\nv 6 0 0\nv 5 1 0\nvn 0 0 1\n"
        "f 1//1 2//1 3//1\n"
        "f 4//-1 5//-1 6//-1\r\n";
    const auto doc = ParseObj(input, "shared.obj");
    std::vector<Point> moved = doc->Objects()[0].positions;
    moved[1].z = 1;   // the first triangle tilts about y
    moved[5].z = -1;  // the second about x
    const std::string output = doc->Encode("o.obj", {moved})[0].bytes;
    const Corners after = CornersOf(Format::Obj, output);
    ASSERT_EQ(after.normals.size(), 6u);
    const Point first = Unit(Point{-1, 0, 1}), second = Unit(Point{0, 1, 1});
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(DegreesBetween(after.normals[k], first), 1e-6) << k;
        EXPECT_LT(DegreesBetween(after.normals[3 + k], second), 1e-6) << k;
    }
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"v 0 0 0", "v 1 0 1", "v 0 1 0", "v 5 0 0", "v 6 0 0", "v 5 1 -1"}));
    for (std::size_t k : {6, 7, 8, 10, 11, 12}) EXPECT_EQ(lines[k].rfind("vn ", 0), 0u) << k;
    EXPECT_EQ(lines[9], "f 1//1 2//2 3//3");
    EXPECT_EQ(lines[13], "f 4//-3 5//-2 6//-1\r");
    EXPECT_NE(lines[8].back(), '\r');  // the first face's line end
    EXPECT_EQ(lines[12].back(), '\r');
}

// Positive indices past new lines are renumbered, those of a later `vn` line too.
TEST(ObjNormals, CornersAfterNewLinesAreRenumbered) {
    const std::string input =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 0 0\nv 6 0 0\nv 5 1 0\nvn 0 0 1\n"
        "f 1//1 2//1 3//1\n"
        "f 4//1 5//1 6//1\n"
        "vn 1 0 0\nf 1//2 2//2 4//2\n";
    const auto doc = ParseObj(input, "later.obj");
    std::vector<Point> moved = doc->Objects()[0].positions;
    moved[5].z = -1;
    const std::string output = doc->Encode("o.obj", {moved})[0].bytes;
    EXPECT_THAT(output, ::testing::HasSubstr("\nf 1//1 2//2 3//3\nvn "));
    EXPECT_THAT(output, ::testing::HasSubstr("\nf 4//4 5//5 6//6\nvn "));
    EXPECT_THAT(output, ::testing::EndsWith("\nf 1//7 2//8 4//9\n"));
}

}  // namespace
}  // namespace vorrel::mesh
