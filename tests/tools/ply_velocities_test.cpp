// PLY frames written with each vertex's velocity: vx, vy and vz declared after the last
// coordinate and their values after its own, every other byte of the file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>

#include "case_name.h"
#include "file_io.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "ply_format.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// Points given with a velocity each.
class MovingPoints : public PointLists {
public:
    // The velocities are kept by reference, so the vector passed in must outlive this object. The
    // tests pass a named local, and the temporary built in a Write call ends with that statement.
    MovingPoints(const std::vector<std::vector<Point>>& points, const std::vector<Point>& velocities)
        : PointLists(points), m_velocities(velocities) {}
    // The object index is ignored: the same list answers for whatever object is asked about, which
    // is enough because the tests move the points of a single object.
    const std::vector<Point>* Velocities(std::size_t) const override { return &m_velocities; }

private:
    const std::vector<Point>& m_velocities;
};

// A PLY of three vertices whose properties come in the order given ("float x" ...,
// "list uchar float w" for a list of two), optionally after a face element, in any
// encoding: values are the property's index plus ten times the vertex's.
std::string Ply(const std::string& format, const std::vector<std::string>& properties, bool faces_first) {
    std::string s = "ply\nformat " + format + " 1.0\n";
    const std::string faces = "element face 1\nproperty list uchar int vertex_indices\n";
    if (faces_first) s += faces;
    s += "element vertex 3\n";
    for (const std::string& p : properties) s += "property " + p + "\n";
    if (!faces_first) s += faces;
    s += "end_header\n";
    const bool ascii = format == "ascii", big = format == "binary_big_endian";
    auto put = [&](const void* raw, std::size_t size) {
        std::string bytes(static_cast<const char*>(raw), size);
        // The machine is taken to be little-endian, so only big-endian output is reversed. The
        // reversal covers the whole span handed over, so each scalar needs its own call; two
        // floats in one call would also swap places.
        if (big) std::reverse(bytes.begin(), bytes.end());
        s += bytes;
    };
    // In binary the face takes 1 + 3 * 4 = 13 bytes, the count and three 32-bit indices, and
    // VertexValues skips exactly that many when the face comes first.
    auto face = [&] {
        if (ascii) {
            s += "3 0 1 2\n";
            return;
        }
        const std::uint8_t n = 3;
        s += static_cast<char>(n);
        for (std::int32_t i : {0, 1, 2}) put(&i, 4);
    };
    if (faces_first) face();
    for (int v = 0; v < 3; ++v) {
        for (std::size_t k = 0; k < properties.size(); ++k) {
            // Property 3 of vertex 2 holds 3 + 20 = 23. The values are small whole numbers, so
            // they fit a uchar, are exact in a float, and show by themselves when a column or a
            // row has shifted.
            const double value = static_cast<double>(k) + 10.0 * v;
            // These test how the declaration starts, so "list uchar float w" counts as a list and
            // not as a uchar.
            const bool is_double = properties[k].rfind("double", 0) == 0, is_uchar = properties[k].rfind("uchar", 0) == 0;
            if (properties[k].rfind("list", 0) == 0) {
                // The second item is half a unit above the first: a list as property 0 of vertex 1
                // holds 10 and 10.5, which VertexValues reads back as 20.5.
                const float items[2] = {static_cast<float>(value), static_cast<float>(value) + 0.5f};
                if (ascii) {
                    s += (k ? " 2 " : "2 ") + std::to_string(items[0]) + " " + std::to_string(items[1]);
                } else {
                    s += static_cast<char>(2);
                    put(&items[0], 4);
                    put(&items[1], 4);
                }
            } else if (ascii) {
                s += (k ? " " : "") + std::to_string(static_cast<int>(value));
            } else if (is_double) {
                put(&value, 8);
            } else if (is_uchar) {
                s += static_cast<char>(static_cast<std::uint8_t>(value));
            } else {
                const float f = static_cast<float>(value);
                put(&f, 4);
            }
        }
        if (ascii) s += "\n";
    }
    if (!faces_first) face();
    return s;
}

// The vertex values of a PLY written as Ply writes them, by property name, read here from
// the header's declarations alone.
std::map<std::string, std::vector<double>> VertexValues(const std::string& bytes) {
    // The 11 is the length of "end_header\n", so body is the offset of the first data byte after
    // the header.
    const std::size_t body = bytes.find("end_header\n") + 11;
    std::istringstream header(bytes.substr(0, body));
    std::string line, format, element;
    std::vector<std::pair<std::string, std::string>> properties;  // type, name
    bool faces_first = false;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "format") words >> format;
        if (keyword == "element") {
            words >> element;
            // Only vertex properties are collected, so an empty list here means that the face was
            // declared before the vertex element.
            if (element == "face" && properties.empty()) faces_first = true;
        }
        // The check on the element keeps the face's own list property out of the vertex layout.
        if (keyword == "property" && element == "vertex") {
            std::string type, name;
            words >> type;
            // For "list uchar float w" the two reads here consume uchar and float, and the read
            // below then leaves w in name.
            if (type == "list") words >> name >> name;  // uchar float, as Ply writes lists
            words >> name;
            properties.emplace_back(type, name);
        }
    }
    const bool ascii = format == "ascii", big = format == "binary_big_endian";
    std::size_t at = body;
    // Each call moves the offset on, so values must be taken in the order of the file, one scalar
    // a call, as the bytes are reversed for big-endian.
    auto get = [&](std::size_t size) {
        std::string raw = bytes.substr(at, size);
        at += size;
        if (big) std::reverse(raw.begin(), raw.end());
        return raw;
    };
    // ASCII values come from this stream and binary ones through the offset; only one of the two
    // advances for a given file, so the face has to be skipped in the matching one.
    std::istringstream text(bytes.substr(body));
    if (faces_first) {
        if (ascii) std::getline(text, line);
        else at += 1 + 3 * 4;
    }
    std::map<std::string, std::vector<double>> values;
    for (int v = 0; v < 3; ++v)
        for (const auto& [type, name] : properties) {
            double value = 0;
            if (type == "list") {
                // Two floats, kept as their sum: a shifted or broken list shows.
                double count = 0, a = 0, b = 0;
                if (ascii) {
                    text >> count >> a >> b;
                } else {
                    count = static_cast<unsigned char>(get(1)[0]);
                    float fa, fb;
                    // The string that get returns lives until the end of the statement, long
                    // enough for the copy. Separate statements also fix which of the two items is
                    // read first.
                    std::memcpy(&fa, get(4).data(), 4);
                    std::memcpy(&fb, get(4).data(), 4);
                    a = fa;
                    b = fb;
                }
                // A count other than 2 gives -1, a sum that Ply's lists never have, since their
                // items are not negative.
                value = count == 2 ? a + b : -1;
            } else if (ascii) {
                text >> value;
            } else if (type == "double") {
                std::memcpy(&value, get(8).data(), 8);
            } else if (type == "uchar") {
                value = static_cast<unsigned char>(get(1)[0]);
            } else {
                float f;
                std::memcpy(&f, get(4).data(), 4);
                value = f;
            }
            values[name].push_back(value);
        }
    return values;
}

struct VelocityCase {
    std::string name;
    std::string format;
    std::vector<std::string> properties;
    // With the face first, the vertex records start one face later, so the writer has to find them
    // behind another element's data.
    bool faces_first;
    std::string declared_after;  // the property line that vx, vy and vz follow
};

class PlyVelocities : public ::testing::TestWithParam<VelocityCase> {};

// The file written with velocities is the one written without them, vx, vy and vz added:
// moved coordinates, normals that follow the surface and every other value alike.
TEST_P(PlyVelocities, FollowTheLastCoordinateAndLeaveTheRestAsWrittenWithoutThem) {
    const VelocityCase& row = GetParam();
    const ScratchFolder scratch;
    const std::string input = Ply(row.format, row.properties, row.faces_first);
    const std::unique_ptr<MeshDocument> document = ParsePly(input, "in.ply", 1);
    std::vector<std::vector<Point>> moved{document->Objects()[0].positions};
    // Moving one vertex in y and another in z tilts the triangle, which changes its normal. Both
    // steps are exact in single precision, so the positions read back at the end can be compared
    // for equality.
    moved[0][1].y += 0.5;
    moved[0][2].z -= 0.25;
    // 1e-3 has no exact binary form, so the file holds its nearest float and the checks below
    // convert both sides to float before comparing.
    const std::vector<Point> velocities{{0.25, -1.5, 3.0}, {1e-3, 0, -0.0}, {100.5, 2.0, -7.25}};
    document->Write(scratch.Path() / "with.ply", MovingPoints(moved, velocities));
    document->Write(scratch.Path() / "without.ply", PointLists(moved));
    const std::string with = ReadWholeFile(scratch.Path() / "with.ply");
    const std::string without = ReadWholeFile(scratch.Path() / "without.ply");

    const std::string declaration = "property float vx\nproperty float vy\nproperty float vz\n";
    const std::string after = "property " + row.declared_after + "\n";
    // This has to stop the test when it fails: a search that finds nothing returns npos, and
    // adding the line's length would wrap round to a small, meaningless insert position.
    ASSERT_THAT(without, HasSubstr(after));
    std::string expected_header = without.substr(0, without.find("end_header\n"));
    expected_header.insert(expected_header.find(after) + after.size(), declaration);
    // Comparing everything up to end_header shows both that the three lines stand in the right
    // place and order and that no other declaration changed.
    EXPECT_EQ(with.substr(0, with.find("end_header\n")), expected_header);

    std::map<std::string, std::vector<double>> values = VertexValues(with);
    for (std::size_t v = 0; v < 3; ++v) {
        // As float32: the text of a float reads back as that float.
        EXPECT_EQ(static_cast<float>(values["vx"][v]), static_cast<float>(velocities[v].x)) << "vertex " << v;
        EXPECT_EQ(static_cast<float>(values["vy"][v]), static_cast<float>(velocities[v].y)) << "vertex " << v;
        EXPECT_EQ(static_cast<float>(values["vz"][v]), static_cast<float>(velocities[v].z)) << "vertex " << v;
    }
    // With the three new columns removed, what remains must equal the file written without
    // velocities, lists and colours included.
    for (const char* name : {"vx", "vy", "vz"}) values.erase(name);
    EXPECT_EQ(values, VertexValues(without));
    // Only layouts with all three normal components have ny. BigEndianZBeforeX declares nx alone,
    // so it is left out of this check.
    if (values.count("ny")) {
        EXPECT_NE(values["nx"], VertexValues(input)["nx"]) << "the normals follow the moved surface, so their places show";
    }
    EXPECT_EQ(ParsePly(with, "with.ply", 1)->Objects()[0].positions, moved[0]);
    if (row.format != "ascii") {
        // Three vertices gain three 4-byte floats each, 36 bytes in all, besides the new header
        // lines. Text has no fixed width per value, so ASCII is not held to this.
        EXPECT_EQ(with.size(), without.size() + declaration.size() + 3 * 12)
            << "binary records grow by their 12 bytes and by nothing else";
    }
}

// The layouts vary where the velocities have to go. In BigEndianZBeforeX the last coordinate is y,
// so they land between y and nx inside the record; in LittleEndianNormalsAfter one normal
// component precedes the coordinates and two follow; a list in the vertices puts a count and items
// before x. Double coordinates still get float velocities.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlyVelocities,
    ::testing::Values(
        VelocityCase{"AsciiWithNormals", "ascii", {"float x", "float y", "float z", "float nx", "float ny", "float nz"}, false, "float z"},
        VelocityCase{"LittleEndianFacesFirst", "binary_little_endian", {"float x", "float y", "float z", "uchar red"}, true, "float z"},
        VelocityCase{"BigEndianZBeforeX", "binary_big_endian", {"float z", "uchar red", "float x", "float y", "float nx"}, false, "float y"},
        VelocityCase{"LittleEndianNormalsAfter", "binary_little_endian",
                     {"float nz", "float x", "float y", "float z", "float nx", "uchar red", "float ny"}, false, "float z"},
        VelocityCase{"BinaryWithAListInTheVertices", "binary_big_endian",
                     {"list uchar float w", "float x", "float y", "float z", "float nx", "float ny", "float nz"}, false, "float z"},
        VelocityCase{"DoubleCoordinates", "binary_little_endian", {"double x", "double y", "double z"}, false, "double z"},
        VelocityCase{"AsciiFacesFirstZLast", "ascii", {"uchar red", "float y", "float x", "float z", "uchar green"}, true, "float z"}),
    vorrel_test::CaseName());

TEST(PlyVelocitiesRefused, WhenTheFileHasThemAlreadyOrTheyAreNotFinite) {
    const ScratchFolder scratch;
    // These are finite and one per vertex, so the first refusal can only come from the names the
    // file already declares.
    std::vector<Point> velocities(3, Point{1, 2, 3});
    {
        const std::unique_ptr<MeshDocument> document =
            ParsePly(Ply("ascii", {"float x", "float y", "float z", "float vx", "float vy", "float vz"}, false), "in.ply", 1);
        const std::vector<std::vector<Point>> points{document->Objects()[0].positions};
        try {
            document->Write(scratch.Path() / "a.ply", MovingPoints(points, velocities));
            FAIL() << "no error";
        } catch (const MeshError& e) {
            EXPECT_THAT(e.what(), HasSubstr("a.ply: the vertex element has vx, vy or vz already"));
        }
    }
    const std::unique_ptr<MeshDocument> document =
        ParsePly(Ply("binary_little_endian", {"float x", "float y", "float z"}, false), "in.ply", 1);
    const std::vector<std::vector<Point>> points{document->Objects()[0].positions};
    // 1e300 is finite as a double but far above the largest float, about 3.4e38. The other two
    // vertices are fine, so the message must name vertex 2, counted from 0.
    velocities[2].y = 1e300;
    try {
        document->Write(scratch.Path() / "b.ply", MovingPoints(points, velocities));
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("b.ply: vertex 2 has a velocity that single precision cannot hold"));
    }
    // A refused write must leave no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "a.ply") || std::filesystem::exists(scratch.Path() / "b.ply"));
}

}  // namespace
}  // namespace vorrel::mesh
