// The PLY reader and its writer, over the three encodings.
#include "ply_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "case_name.h"
#include "file_io.h"
#include "mesh_error.h"
#include "number_text.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// Builds PLY files in memory, a text header with an ASCII body or a binary one in either byte
// order, and holds the reader and the writer to them. Tests of reading give the bytes to ParsePly
// and check the first object or the text of the MeshError. Tests of writing hand moved points to
// Encode or Write, then compare bytes or parse the result again. Outcome turns a reading, good or
// failed, into one string, so that runs with different thread counts can be compared whole. The
// random-looking property orders are deliberate input: builder, header and expected values must
// change together.
enum class Encoding { Ascii, Little, Big };

// Appends values in a binary encoding.
class Bytes {
public:
    explicit Bytes(Encoding e) : m_big(e == Encoding::Big) {}
    // The type argument decides how many bytes go out, so callers name it for integer literals: a
    // bare Put(3) would append a 4-byte int where a uchar count needs one byte. Returning the
    // object lets a record be written as one chain, in the order of the header's properties.
    template <class T>
    Bytes& Put(T value) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // Reversing the whole value turns the machine's order into big-endian: the int 1, held as
        // 01 00 00 00, goes out as 00 00 00 01. One-byte values are unchanged by it.
        if (m_big) std::reverse(raw, raw + sizeof(T));  // the test machine is little-endian
        // The length is passed explicitly because the raw bytes often contain zeros, at which a C
        // string would end.
        m_text.append(reinterpret_cast<const char*>(raw), sizeof(T));
        return *this;
    }
    const std::string& Text() const { return m_text; }

private:
    bool m_big;
    std::string m_text;
};

// The result goes into the format line of each header and also into the names of the parameterized
// tests, so it must stay both a valid PLY format word and made of letters, digits and underscores.
const char* FormatName(Encoding e) {
    return e == Encoding::Ascii ? "ascii" : e == Encoding::Little ? "binary_little_endian" : "binary_big_endian";
}

// Three vertices with a colour and normals, one triangle with a flag, one edge: the
// faces come first, as is legal.
std::string Fixture(Encoding e) {
    // The property order here fixes the layout of both bodies below. In binary a face takes 1 + 3
    // * 4 + 4 = 17 bytes, a vertex 4 + 8 + 4 + 1 + 12 = 29 and the edge 8, so 17 + 87 + 8 = 112
    // bytes follow the header.
    std::string text = std::string("ply\nformat ") + FormatName(e) +
                       " 1.0\ncomment made by a test\nelement face 1\nproperty list uchar int vertex_indices\n"
                       "property int flags\nelement vertex 3\nproperty float x\nproperty double y\nproperty float z\n"
                       "property uchar red\nproperty float nx\nproperty float ny\nproperty float nz\n"
                       "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n";
    // The spelling 3.0e1 is on purpose: a writer that reformatted an unmoved coordinate would turn
    // it into another text for 30, and the byte comparisons would show it.
    if (e == Encoding::Ascii)
        return text + "3 0 1 2 7\n0.5 -1.25 2 255 0 0 1\n1 0.1 0 10 0 1 0\n0 1 3.0e1 0 1 0 0\n0 2\n";
    Bytes b(e);
    b.Put<std::uint8_t>(3).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::int32_t>(2).Put<std::int32_t>(7);
    // These arrays repeat the numbers of the ASCII body, typed as the header declares them, so
    // that Put deduces 4 bytes for x and z and 8 for y. Both bodies must change together, since
    // the tests expect the same values from all three encodings.
    const float xs[] = {0.5f, 1.0f, 0.0f}, zs[] = {2.0f, 0.0f, 30.0f};
    const double ys[] = {-1.25, 0.1, 1.0};
    const std::uint8_t reds[] = {255, 10, 0};
    const float normals[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        b.Put(xs[i]).Put(ys[i]).Put(zs[i]).Put(reds[i]);
        for (float n : normals[i]) b.Put(n);
    }
    // The edge is the last element and carries nothing the mesh checks look at. It shows that the
    // writer copies what follows the vertices, and that a cut inside it is noticed.
    b.Put<std::int32_t>(0).Put<std::int32_t>(2);
    return text + b.Text();
}

class PlyEncoding : public ::testing::TestWithParam<Encoding> {};

// The values are compared exactly, without a tolerance: the float coordinates were chosen to be
// exact in single precision, and the double must arrive without passing through a float.
TEST_P(PlyEncoding, ReadsPositionsNormalsAndFaces) {
    const auto doc = ParsePly(Fixture(GetParam()), "t.ply");
    const MeshObject& o = doc->Objects().at(0);
    EXPECT_EQ(o.kind, GeometryKind::PolygonMesh);
    ASSERT_EQ(o.positions.size(), 3u);
    EXPECT_EQ(o.positions[0], (Point{0.5, -1.25, 2.0}));
    EXPECT_EQ(o.positions[1], (Point{1.0, 0.1, 0.0}));  // y is a double: exactly 0.1
    EXPECT_EQ(o.positions[2], (Point{0.0, 1.0, 30.0}));
    ASSERT_EQ(o.normals.size(), 3u);
    EXPECT_EQ(o.normals[2], (Point{1, 0, 0}));
    EXPECT_EQ(o.polygons, (IndexLists{{0, 1, 2}}));
}

TEST_P(PlyEncoding, UnmovedPointsGiveTheSameBytes) {
    const std::string input = Fixture(GetParam());
    const auto doc = ParsePly(input, "t.ply");
    // Encode takes one list of points per object, hence the extra braces, and the first output it
    // returns holds the PLY bytes.
    EXPECT_EQ(doc->Encode("o.ply", {doc->Objects()[0].positions})[0].bytes, input);
    // -0 + 0 gives +0 in the deformer: numerically no move, so the bytes stay.
    std::vector<Point> same = doc->Objects()[0].positions;
    // Both coordinates are +0 in the fixture. Since -0.0 == 0.0, comparing values finds no change,
    // while comparing bits would find one and rewrite them with the sign set.
    same[1].z = -0.0;
    same[2].x = -0.0;
    EXPECT_EQ(doc->Encode("o.ply", {same})[0].bytes, input);
}

TEST_P(PlyEncoding, WritesNewPositionsInTheirTypesAndKeepsEverythingElse) {
    const std::string input = Fixture(GetParam());
    const auto doc = ParsePly(input, "t.ply");
    doc->SetNormalsOnWrite(NormalsOnWrite::AsRead);
    std::vector<Point> moved = doc->Objects()[0].positions;
    // All three coordinates of vertex 1 change, from (1, 0.1, 0), while its neighbours stay. That
    // lets one encoding show both the rewriting of a record and the copying of the ones around it.
    moved[1] = Point{0.1, 0.2, -4.5};  // x is a float: 0.1 becomes the nearest float
    const std::string output = doc->Encode("o.ply", {moved})[0].bytes;
    const auto again = ParsePly(output, "o.ply");
    const MeshObject& o = again->Objects()[0];
    // Reading the float x back gives the double nearest to nothing but 0.1f itself, about
    // 0.100000001, so the expected value goes through float too. The double y comes back as
    // exactly 0.2.
    EXPECT_EQ(o.positions[1], (Point{static_cast<double>(0.1f), 0.2, -4.5}));
    EXPECT_EQ(o.positions[0], doc->Objects()[0].positions[0]);
    EXPECT_EQ(o.normals, doc->Objects()[0].normals);
    EXPECT_EQ(o.polygons, doc->Objects()[0].polygons);
    // The header and every byte outside the coordinates are as they were.
    const std::size_t header = input.find("end_header\n") + 11;
    // The 11 added above is the length of "end_header" with its newline, so the compared part ends
    // where the body begins.
    EXPECT_EQ(output.substr(0, header), input.substr(0, header));
    if (GetParam() != Encoding::Ascii) {
        // Binary coordinates have a fixed width, so a move can change bytes but never the length.
        // ASCII numbers may grow or shrink, which is why that branch looks for whole lines
        // instead.
        ASSERT_EQ(output.size(), input.size());
        std::size_t differing = 0;
        // Each comparison adds 0 or 1. The count only has to be above zero, to prove that the move
        // reached the output at all.
        for (std::size_t i = 0; i < input.size(); ++i) differing += input[i] != output[i];
        EXPECT_GT(differing, 0u);
        EXPECT_EQ(output.substr(output.size() - 8), input.substr(input.size() - 8));  // the edge
    } else {
        // The moved line has the short text of 0.1 as a float, not the digits of its double value,
        // and keeps the colour and normal behind it. The next check finds the unmoved vertex with
        // its 3.0e1 and the edge as they were.
        EXPECT_THAT(output, HasSubstr("\n0.1 0.2 -4.5 10 0 1 0\n"));
        EXPECT_THAT(output, HasSubstr("\n0 1 3.0e1 0 1 0 0\n0 2\n"));
    }
}

// The header may put z before x, with other properties among them: every coordinate
// must still land in its own place, and the rest of the file stay as it was.
std::string ZyxFixture(Encoding e) {
    // A binary record is 8 + 1 + 4 + 8 = 21 bytes, with z at 0, red at 8, y at 9 and x at 13. No
    // two coordinates are neighbours in x, y, z order, so a writer that assumed that order would
    // misplace them.
    std::string text = std::string("ply\nformat ") + FormatName(e) +
                       " 1.0\nelement vertex 2\nproperty double z\nproperty uchar red\nproperty float y\n"
                       "property double x\nend_header\n";
    if (e == Encoding::Ascii) return text + "3 7 2 1\n6 8 5 4\n";
    Bytes b(e);
    // Vertex 0 is (1, 2, 3), written as z = 3, red = 7, y = 2, x = 1. Six different coordinates
    // make any mix-up visible.
    b.Put(3.0).Put<std::uint8_t>(7).Put(2.0f).Put(1.0);
    b.Put(6.0).Put<std::uint8_t>(8).Put(5.0f).Put(4.0);
    return text + b.Text();
}

TEST_P(PlyEncoding, WritesEveryCoordinateInItsPlaceWhateverTheHeadersOrder) {
    const std::string input = ZyxFixture(GetParam());
    const auto doc = ParsePly(input, "t.ply");
    ASSERT_EQ(doc->Objects()[0].positions, (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
    // The new values are halves, exact in both float and double, so the points read back can be
    // compared with these directly.
    const std::vector<Point> moved{{-1.5, 2.5, 3.5}, {-4.5, 5.5, 6.5}};
    const std::string output = doc->Encode("o.ply", {moved})[0].bytes;
    const auto again = ParsePly(output, "o.ply");
    EXPECT_EQ(again->Objects()[0].positions, moved);
    if (GetParam() == Encoding::Ascii) EXPECT_THAT(output, HasSubstr("end_header\n3.5 7 2.5 -1.5\n6.5 8 5.5 -4.5\n"));
    else EXPECT_EQ(output.size(), input.size());
}

TEST_P(PlyEncoding, WritingGivesTheEncodedBytes) {
    const auto doc = ParsePly(Fixture(GetParam()), "t.ply");
    std::vector<std::vector<Point>> moved{doc->Objects()[0].positions};
    // The new Point is complete before it is assigned, so each coordinate still reads the old
    // ones. Vertex 0 goes from (0.5, -1.25, 2) to (3, -1.5, -3.75).
    for (Point& p : moved[0]) p = Point{p.z + 1, p.x - 2, p.y * 3};
    const ScratchFolder scratch;
    // Write and Encode are two ways to the same output. Tests that look only at Encode's bytes
    // count for files on disk as long as this comparison holds.
    doc->Write(scratch.Path() / "o.ply", PointLists(moved));
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "o.ply"), doc->Encode("o.ply", moved)[0].bytes);
}

// A float coordinate moved past the largest float has no text or bits that read back.
TEST_P(PlyEncoding, RefusesAPositionThatAFloatCoordinateCannotHold) {
    const auto doc = ParsePly(Fixture(GetParam()), "t.ply");
    std::vector<Point> moved = doc->Objects()[0].positions;
    // The largest float is about 3.4e38, so 1e39 would become infinity in the x property, which
    // the reader refuses as not finite.
    moved[2].x = 1e39;
    try {
        doc->Encode("o.ply", {moved});
        // Without this a call that returns quietly would leave the catch unused and the test would
        // pass.
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("vertex 2 was moved to a position that single precision cannot hold"));
    }
    // Putting x back to its original 0 leaves y as the only change. The refusal therefore depends
    // on the type of the property and not on the size of the number alone.
    moved[2].x = 0.0;
    moved[2].y = 1e39;  // y is a double: written as it is
    EXPECT_EQ(ParsePly(doc->Encode("o.ply", {moved})[0].bytes, "o.ply")->Objects()[0].positions[2].y, 1e39);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlyEncoding, ::testing::Values(Encoding::Ascii, Encoding::Little, Encoding::Big),
                         [](const auto& row) { return std::string(FormatName(row.param)); });

// The lines end in CR LF here, so the header words and the last number of each line must be read
// without the CR.
TEST(PlyFormat, WithoutFacesIsAPointCloud) {
    const auto doc = ParsePly("ply\r\nformat ascii 1.0\r\nelement vertex 2\r\nproperty double x\r\nproperty double y\r\n"
                              "property double z\r\nend_header\r\n1 2 3\r\n4 5 6\r\n",
                              "t.ply");
    EXPECT_EQ(doc->Objects()[0].kind, GeometryKind::PointCloud);
    EXPECT_EQ(doc->Objects()[0].positions[1], (Point{4, 5, 6}));
    EXPECT_TRUE(doc->Objects()[0].normals.empty());
}

// The lengths begin at 0, so the cuts fall in the header as well as in the faces, the vertices and
// the edge, and each must end in a MeshError instead of a partial mesh. The length is printed
// because the loop gives no other sign of which cut failed.
TEST(PlyFormat, EveryTruncatedBinaryFileIsAnError) {
    const std::string whole = Fixture(Encoding::Little);
    for (std::size_t n = 0; n + 1 < whole.size(); ++n)
        EXPECT_THROW(ParsePly(whole.substr(0, n), "cut.ply"), MeshError) << n << " bytes";
}

// The text is a std::string because some rows hold binary bodies with zero bytes. The message is
// only a part of the expected error, so a row can leave out wording it does not care about.
struct ErrorCase {
    const char* name;
    std::string text;
    const char* message;
};

class PlyError : public ::testing::TestWithParam<ErrorCase> {};

// The name given to ParsePly matters: the rows expect it in front of the line number, as in
// "bad.ply:13:".
TEST_P(PlyError, NamesFilePlaceAndFault) {
    try {
        ParsePly(GetParam().text, "bad.ply");
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

std::string AsciiTriangle(const std::string& vertices, const std::string& faces, const char* count = "3") {
    return std::string("ply\nformat ascii 1.0\nelement vertex ") + count +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face 1\n"
           "property list uchar int vertex_indices\nend_header\n" +
           vertices + faces;
}

// The declared count is text and the real number of records an int, so a header can promise more
// than the body holds. Each record is three floats, 12 bytes: two records give the 24 bytes that
// one of the messages names.
std::string BinaryVertices(const char* count, int actual) {
    std::string text = std::string("ply\nformat binary_little_endian 1.0\nelement vertex ") + count +
                       "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    Bytes b(Encoding::Little);
    for (int i = 0; i < 3 * actual; ++i) b.Put(1.0f);
    return text + b.Text();
}

// Rows about counts rely on the sizes: one record and two stray bytes make 12 + 2 = 14. In
// ListBeyondFile, 12 zero bytes are the vertex, and the count bytes ff ff ff 0f read little-endian
// as 0x0FFFFFFF = 268435455; at 4 bytes an index the list would need about 1 GiB, which the file
// plainly lacks. Row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlyError,
    ::testing::ValuesIn(std::vector<ErrorCase>{
        {"NotPly", "plx\n", "bad.ply:1: not a PLY file"},
        {"NoEndHeader", "ply\nformat ascii 1.0\nelement vertex 1\n", "the header has no end_header line"},
        {"UnknownFormat", "ply\nformat utf8 1.0\nend_header\n", "bad.ply:2: unknown format 'utf8'"},
        {"UnknownType", "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n", "bad.ply:4: unknown property type"},
        {"IntegerCoordinates", "ply\nformat ascii 1.0\nelement vertex 1\nproperty int x\nproperty int y\nproperty int z\nend_header\n1 2 3\n",
         "bad.ply:3: vertex coordinate 'x' must be float or double"},
        {"DuplicateProperty", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                              "property float x\nend_header\n1 2 3 4\n",
         "bad.ply:7: property 'x' appears twice in element 'vertex'"},
        {"NoVertexElement", "ply\nformat ascii 1.0\nend_header\n", "bad.ply: no vertex element"},
        {"BinaryCountBeyondFile", BinaryVertices("1000000000000", 2),
         "bad.ply:3: element 'vertex' declares 1000000000000 records of at least 12 bytes, but only 24 bytes follow"},
        {"AsciiCountBeyondFile", AsciiTriangle("0 0 0\n", "", "99999999"), "bad.ply:3: element 'vertex' declares 99999999 records"},
        {"BinaryTruncatedRecord", BinaryVertices("2", 1) + "xx", "bad.ply:3: element 'vertex' declares 2 records of at least 12 bytes, but only 14 bytes follow"},
        {"IndexPastEnd", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n", "3 0 1 3\n"),
         "bad.ply:13: face 0 uses vertex 3, out of range (the file has 3 vertices)"},
        {"NegativeIndex", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n", "3 0 -1 2\n"), "bad.ply:13: face 0 uses vertex -1"},
        {"TwoCorners", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n", "2 0 1\n"), "bad.ply:13: face 0 has 2 corners"},
        {"NaN", AsciiTriangle("0 0 0\n1 nan 0\n0 1 0\n", "3 0 1 2\n"), "bad.ply:11: vertex 1 has a coordinate that is not finite"},
        {"Infinity", AsciiTriangle("0 0 0\n1 0 0\n0 1 inf\n", "3 0 1 2\n"), "bad.ply:12: vertex 2 has a coordinate that is not finite"},
        {"BeyondSinglePrecision", AsciiTriangle("0 0 0\n1e39 0 0\n0 1 0\n", "3 0 1 2\n"),
         "bad.ply:11: vertex 1 has a coordinate that is not finite"},
        {"NotANumber", AsciiTriangle("0 0 0\n1 0 x\n0 1 0\n", "3 0 1 2\n"), "bad.ply:11: 'x' is not a valid property value"},
        {"AsciiTruncated", AsciiTriangle("0 0 0\n1 0 0\n0 1 0\n", "3 0 1\n"), "the file ends early"},
        {"ListBeyondFile",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uint int vertex_indices\nend_header\n" +
             std::string(12, '\0') + std::string("\xff\xff\xff\x0f", 4),
         "a list of 268435455 values runs past the end of the file"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// A reading as text: every position, normal and face, or the error.
std::string Outcome(const std::string& text, unsigned threads) {
    // An error is returned as text like any other result, so a comparison of two outcomes also
    // compares which fault was found and the place it names.
    try {
        const auto doc = ParsePly(text, "parts.ply", threads);
        std::string out;
        char number[96];
        const MeshObject& o = doc->Objects()[0];
        for (const std::vector<Point>* list : {&o.positions, &o.normals}) {
            for (const Point& p : *list) {
                // Seventeen significant digits tell any two different doubles apart, and -0 prints
                // differently from 0, so equal text means equal values. A number takes at most 24
                // characters, so a line fits well within the 96.
                std::snprintf(number, sizeof number, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
                out += number;
            }
            // The separator keeps the two lists apart: a point that slipped from the positions
            // into the normals would otherwise leave the text unchanged.
            out += "--\n";
        }
        for (const auto& polygon : o.polygons) {
            for (std::uint32_t i : polygon) out += std::to_string(i) + " ";
            out += "\n";
        }
        return out;
    } catch (const MeshError& e) {
        return std::string("error: ") + e.what();
    }
}

// What to spoil in a binary file of 23 vertices and 17 faces of 3 to 5 corners, read in parts.
struct PartsCase {
    // In the int fields below -1 matches no vertex or face, so that fault is left out, just as an
    // empty list leaves out its own. Faults can be combined to see which one is reported.
    const char* name;
    std::vector<int> bad_vertices;  // a coordinate of each becomes infinite
    int bad_normal = -1;            // this vertex's normal becomes NaN
    std::vector<int> bad_faces;     // each uses a vertex past the last
    int short_face = -1;            // this face has 2 corners
    int cut_in_face = -1;           // the file ends inside this face's list
};

// With float_z every coordinate and normal is a float, the layout most files have.
std::string PartsFile(const PartsCase& c, Encoding e, bool float_z = false) {
    // Both counts are primes, so no number of parts from 2 to 16 divides either evenly. The tests'
    // expected vertex numbers, such as 23 + 6 = 29, depend on them.
    constexpr int kVertices = 23, kFaces = 17;
    std::string text = std::string("ply\nformat ") + FormatName(e) + " 1.0\nelement vertex " +
                       std::to_string(kVertices) + (float_z ? "\nproperty float z" : "\nproperty double z") +
                       "\nproperty uchar red\nproperty float x\nproperty float nx\n"
                       "property float ny\nproperty float nz\nproperty float y\nelement face " +
                       std::to_string(kFaces) +
                       "\nproperty short flags\nproperty list uchar int vertex_indices\n"
                       "property list ushort uchar uv\nend_header\n";
    Bytes b(e);
    // The lists are searched and not walked in step, so a row may name its vertices or faces in
    // any order.
    auto has = [](const std::vector<int>& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); };
    for (int v = 0; v < kVertices; ++v) {
        const float inf = std::numeric_limits<float>::infinity();
        if (float_z) b.Put(0.25f * static_cast<float>(v));
        else b.Put(0.25 * v);
        b.Put<std::uint8_t>(static_cast<std::uint8_t>(v));
        // The infinity goes into x, which comes after z and the colour in the record. The
        // coordinates are thus spread over the record, with y behind the normal.
        b.Put(has(c.bad_vertices, v) ? inf : 1.5f * static_cast<float>(v));
        b.Put(v == c.bad_normal ? std::numeric_limits<float>::quiet_NaN() : 0.0f).Put(1.0f).Put(0.0f);
        b.Put(-0.5f * static_cast<float>(v));
    }
    for (int f = 0; f < kFaces; ++f) {
        // Sound faces cycle through 3, 4 and 5 corners and carry a second list of 0 or 1 values.
        // Face 0 takes 2 + 1 + 12 + 2 = 17 bytes and face 1 takes 2 + 1 + 16 + 2 + 1 = 22, so the
        // start of a face cannot be found by multiplying.
        const int corners = f == c.short_face ? 2 : 3 + f % 3;
        b.Put<std::int16_t>(static_cast<std::int16_t>(f));
        if (f == c.cut_in_face) {
            // The count promises all the corners but a single index follows. Face 10 has 3 + 10 %
            // 3 = 4 corners, so 4 of its 16 index bytes are there. The header still declares all
            // 17 faces.
            b.Put<std::uint8_t>(static_cast<std::uint8_t>(corners)).Put<std::int32_t>(f);
            return text + b.Text();
        }
        b.Put<std::uint8_t>(static_cast<std::uint8_t>(corners));
        // A bad face gets its fault in the second corner, as vertex 23 + f, which is past the last
        // and different for every face. The error text therefore tells which bad face was found;
        // the other corners wrap around within the 23.
        for (int k = 0; k < corners; ++k) b.Put<std::int32_t>(has(c.bad_faces, f) && k == 1 ? kVertices + f : (f + k) % kVertices);
        b.Put<std::uint16_t>(static_cast<std::uint16_t>(f % 2));
        for (int k = 0; k < f % 2; ++k) b.Put<std::uint8_t>(7);
    }
    return text + b.Text();
}

class PlyInParts : public ::testing::TestWithParam<PartsCase> {};

// However the records fall into parts, the reading and its first fault are those of one part.
TEST_P(PlyInParts, ReadsAndFailsAsInOnePart) {
    for (Encoding e : {Encoding::Little, Encoding::Big}) {
        const std::string text = PartsFile(GetParam(), e);
        const std::string whole = Outcome(text, 1);
        // The single-part outcome is the reference. With 64 threads asked for there are more than
        // the 23 vertices or 17 faces, so the split must also cope with having fewer records than
        // parts.
        for (unsigned threads : {2u, 3u, 5u, 16u, 64u}) EXPECT_EQ(Outcome(text, threads), whole) << threads << " parts";
    }
}

// Records of floats alone in the machine's byte order are read by a path of their own;
// in the other byte order they take the general one, which they must agree with.
TEST_P(PlyInParts, FloatRecordsReadAsInTheOtherByteOrder) {
    // Comments that make up the 3 bytes "little" has over "big" put both bodies at the
    // same byte, so that the places the faults name agree too.
    std::string little = PartsFile(GetParam(), Encoding::Little, true);
    // The search finds the version at the end of the format line, and 4 is its length with the
    // newline, so the comment becomes the third line in both files. The headers then have equal
    // line counts as well as equal lengths.
    little.insert(little.find("1.0\n") + 4, "comment\n");
    std::string big = PartsFile(GetParam(), Encoding::Big, true);
    big.insert(big.find("1.0\n") + 4, "comment ab\n");
    for (unsigned threads : {1u, 3u, 16u}) EXPECT_EQ(Outcome(little, threads), Outcome(big, threads)) << threads << " parts";
}

// The faults are taken away one after the other, and each time the next in order must be named.
// Eight parts put them in different parts, so a reader that reported whichever part failed first
// in time would be caught sooner or later.
TEST(PlyInParts, FirstFaultIsTheOneNamed) {
    PartsCase c{"", {4, 19}, 11, {6, 15}, -1, -1};
    EXPECT_THAT(Outcome(PartsFile(c, Encoding::Little), 8), HasSubstr("vertex 4 has a coordinate that is not finite"));
    c.bad_vertices.clear();
    EXPECT_THAT(Outcome(PartsFile(c, Encoding::Little), 8), HasSubstr("vertex 11 has a normal that is not finite"));
    c.bad_normal = -1;
    EXPECT_THAT(Outcome(PartsFile(c, Encoding::Little), 8),
                HasSubstr("face 6 uses vertex 29, out of range (the file has 23 vertices)"));
    // A fault of the layout comes before any face's, wherever the faces are.
    c.cut_in_face = 12;
    EXPECT_THAT(Outcome(PartsFile(c, Encoding::Little), 8), HasSubstr("a list of 3 values runs past the end of the file"));
}

// The rows put faults at the edges, vertex 22 and face 16 being the last ones, and in pairs whose
// order matters. TwoBadVertices and TwoBadFaces name the later one first, which makes no
// difference to the file.
INSTANTIATE_TEST_SUITE_P(Cases, PlyInParts,
                         ::testing::ValuesIn(std::vector<PartsCase>{
                             {"Clean", {}, -1, {}, -1, -1},
                             {"BadVertexFirst", {0}, -1, {}, -1, -1},
                             {"BadVertexLast", {22}, -1, {}, -1, -1},
                             {"TwoBadVertices", {13, 5}, -1, {}, -1, -1},
                             {"BadNormal", {}, 17, {}, -1, -1},
                             {"BadVertexAndLaterNormal", {9}, 10, {}, -1, -1},
                             {"TwoBadFaces", {}, -1, {14, 3}, -1, -1},
                             {"BadLastFace", {}, -1, {16}, -1, -1},
                             {"ShortFace", {}, -1, {}, 8, -1},
                             {"BadFaceThenShortFace", {}, -1, {2}, 11, -1},
                             {"CutInAFace", {}, -1, {}, -1, 10},
                             {"BadFaceThenCut", {}, -1, {1}, -1, 15},
                             {"BadVertexThenCut", {20}, -1, {}, -1, 4},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

// The binary reading gives what the general one gives for the same values in text.
TEST(PlyInParts, BinaryReadsAsText) {
    // The text below must follow the header and the formulas of PartsFile by hand: a change to one
    // needs the same change in the other.
    const PartsCase clean{"", {}, -1, {}, -1, -1};
    const std::string binary = Outcome(PartsFile(clean, Encoding::Little), 4);
    std::string text = "ply\nformat ascii 1.0\nelement vertex 23\nproperty double z\nproperty uchar red\nproperty float x\n"
                       "property float nx\nproperty float ny\nproperty float nz\nproperty float y\nelement face 17\n"
                       "property short flags\nproperty list uchar int vertex_indices\nproperty list ushort uchar uv\n"
                       "end_header\n";
    char line[160];
    for (int v = 0; v < 23; ++v) {
        // Nine significant digits bring back any float and 17 any double, so the text loses
        // nothing. For vertex 0 the last value is -0.5 * 0 = -0, printed as "-0", and Outcome
        // would show a lost sign.
        std::snprintf(line, sizeof line, "%.17g %d %.9g 0 1 0 %.9g\n", 0.25 * v, v, 1.5 * v, -0.5 * v);
        text += line;
    }
    for (int f = 0; f < 17; ++f) {
        const int corners = 3 + f % 3;
        text += std::to_string(f) + " " + std::to_string(corners);
        for (int k = 0; k < corners; ++k) text += " " + std::to_string((f + k) % 23);
        // This is the second list of each face: one value 7 on odd faces and an empty list, a bare
        // 0, on even ones.
        text += f % 2 ? " 1 7\n" : " 0\n";
    }
    EXPECT_EQ(Outcome(text, 1), binary);
    // Searching backwards from position 0 asks whether the text starts with "error". Without this,
    // two readings that failed alike would count as agreement.
    EXPECT_EQ(binary.rfind("error", 0), std::string::npos) << binary;
}

// Writing many vertices: every layout of record, in every encoding, gives exactly the bytes
// that putting each changed coordinate in its own place gives, across the writer's runs
// of records and blocks of output (a file of many thousand vertices).
struct LayoutCase {
    const char* name;
    // The vertex element's properties, "type name" or "list count item name"; x, y and z
    // among them.
    std::vector<std::string> vertex;
    // With a face first, the vertex records do not start right after the header; with it last, the
    // bytes behind the vertices must be carried over too.
    bool faces_first;  // a face element before the vertices (one after them otherwise)
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// LayoutCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

class PlyLayout : public ::testing::TestWithParam<std::tuple<LayoutCase, Encoding>> {};

// One property's value: what the file holds, as bytes in the encoding or as text.
void PutValue(Bytes& b, std::string& text, const std::string& type, double v, Encoding e) {
    // Every token ends in a space, which LayoutFile relies on when it closes a line. Integer types
    // print without decimals, and three decimals are enough for the coordinates used here, such as
    // 0.125.
    if (e == Encoding::Ascii) {
        char token[40];
        std::snprintf(token, sizeof token, type == "float" || type == "double" ? "%.3f " : "%.0f ", v);
        text += token;
        return;
    }
    // The value arrives as a double and is cast to the declared type first, because Put writes as
    // many bytes as its argument has. Types not named here are written as 4-byte ints.
    if (type == "float") b.Put(static_cast<float>(v));
    else if (type == "double") b.Put(v);
    else if (type == "uchar") b.Put(static_cast<std::uint8_t>(v));
    else if (type == "ushort") b.Put(static_cast<std::uint16_t>(v));
    else b.Put(static_cast<std::int32_t>(v));
}

// The file with the coordinates that coordinate(i, c) gives, as bytes in their type or as
// text (the written text when one is given, %.3f otherwise).
template <class Coordinate>
std::string LayoutFile(const LayoutCase& layout, Encoding e, std::size_t vertices, Coordinate coordinate) {
    std::string header = std::string("ply\nformat ") + FormatName(e) + " 1.0\n";
    const std::string faces = "element face 1\nproperty list uchar int vertex_indices\n";
    if (layout.faces_first) header += faces;
    header += "element vertex " + std::to_string(vertices) + "\n";
    for (const std::string& p : layout.vertex) header += "property " + p + "\n";
    if (!layout.faces_first) header += faces;
    header += "end_header\n";
    Bytes b(e);
    std::string text;
    auto put_face = [&] {
        if (e == Encoding::Ascii) text += "3 0 1 2\n";
        else b.Put<std::uint8_t>(3).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::int32_t>(2);
    };
    if (layout.faces_first) put_face();
    for (std::size_t i = 0; i < vertices; ++i) {
        for (const std::string& p : layout.vertex) {
            // In "uchar red" the last space splits off the name and the first one ends the type.
            // For "list uchar int tags" the type comes out as "list" and the name as "tags".
            const std::size_t space = p.rfind(' ');
            const std::string name = p.substr(space + 1), type = p.substr(0, p.find(' '));
            const int c = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
            if (type == "list") {  // two items, of the last type named
                // Dropping the name leaves "list uchar int", whose last word is the item type. The
                // count below is always written as a uchar, so a layout must declare its lists
                // with a uchar count.
                const std::string item = p.substr(0, space).substr(p.substr(0, space).rfind(' ') + 1);
                PutValue(b, text, "uchar", 2, e);
                PutValue(b, text, item, static_cast<double>(i % 7), e);
                PutValue(b, text, item, 1, e);
            } else if (c < 0) {
                // Values stay below 200, so they fit a uchar, the narrowest type used.
                PutValue(b, text, type, static_cast<double>(i % 200), e);
            } else if (const auto written = coordinate(i, c); written.second.empty()) {
                PutValue(b, text, type, written.first, e);
            } else {
                // A coordinate given as text is copied as it is, past the rounding to three
                // decimals. This appends to the text body only, so the function passed in must
                // give an empty string for the binary encodings.
                text += written.second + " ";
            }
        }
        // The last character is the space after the line's last value, so replacing it ends the
        // line without a trailing blank. This needs at least one property in the layout.
        if (e == Encoding::Ascii) text.back() = '\n';
    }
    if (!layout.faces_first) put_face();
    return header + (e == Encoding::Ascii ? text : b.Text());
}

TEST_P(PlyLayout, WritesEachChangedCoordinateInItsPlace) {
    const auto& [layout, e] = GetParam();
    constexpr std::size_t kVertices = 30000;
    // The pair is the value and the exact text to write, empty to let PutValue format it. z is 0
    // at every third vertex, which gives the sign-of-zero case below many places to occur.
    auto original = [](std::size_t i, int c) {
        const double v = c == 0 ? 0.01 * static_cast<double>(i) : c == 1 ? 0.5 * static_cast<double>(i) - 3
                                                                          : (i % 3 == 0 ? 0.0 : 0.125 * static_cast<double>(i));
        return std::make_pair(v, std::string());
    };
    const std::string input = LayoutFile(layout, e, kVertices, original);
    const auto doc = ParsePly(input, "t.ply");
    const std::vector<Point>& read = doc->Objects()[0].positions;
    ASSERT_EQ(read.size(), kVertices);
    // Every second x moves, every y, no z (a zero z becomes -0: no move either).
    std::vector<Point> moved = read;
    // Vertex 4 is a special case: its y is 0.5 * 4 - 3 = -1, and -1 * 2 + 1 is -1 again, so it
    // does not move. The expected file handles it by comparing values instead of assuming a
    // change.
    for (std::size_t i = 0; i < kVertices; ++i) {
        if (i % 2) moved[i].x += 0.25;
        moved[i].y = moved[i].y * 2 + 1;
        if (moved[i].z == 0.0) moved[i].z = -0.0;
    }
    // Finds the declared type of a coordinate by its name, 'x' + c being x, y or z for c = 0, 1,
    // 2.
    auto type_of = [&](int c) {
        for (const std::string& p : layout.vertex)
            if (p.substr(p.rfind(' ') + 1) == std::string(1, static_cast<char>('x' + c))) return p.substr(0, p.find(' '));
        return std::string();
    };
    auto expected_value = [&](std::size_t i, int c) {
        const double before = c == 0 ? read[i].x : c == 1 ? read[i].y : read[i].z;
        const double now = c == 0 ? moved[i].x : c == 1 ? moved[i].y : moved[i].z;
        // An unmoved coordinate must keep its original spelling, such as 0.500 and not 0.5, so it
        // is generated exactly as for the input. Since -0 equals 0, the zeros whose sign was
        // flipped come this way too.
        if (now == before) return original(i, c);
        const bool single = type_of(c) == "float";
        if (e != Encoding::Ascii) return std::make_pair(single ? static_cast<double>(static_cast<float>(now)) : now, std::string());
        // The cast to float comes before the conversion to text: the shortest text of the float
        // 0.1f is 0.1, while the same value as a double would need many more digits.
        return std::make_pair(now, single ? ShortestText(static_cast<float>(now)) : ShortestText(now));
    };
    const std::string output = doc->Encode("o.ply", {moved})[0].bytes;
    // The strings are compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both,
    // and even the smallest file has a body of 30000 * 12 = 360000 bytes.
    EXPECT_TRUE(output == LayoutFile(layout, e, kVertices, expected_value)) << "the written bytes differ";
    const ScratchFolder scratch;
    doc->Write(scratch.Path() / "o.ply", PointLists({moved}));
    EXPECT_TRUE(ReadWholeFile(scratch.Path() / "o.ply") == output) << "the file differs from the encoded bytes";
}

// Four layouts times three encodings give 12 tests, named like ZBeforeXDoubles_ascii. In
// CoordinatesNotFirst x starts at byte 3 of a 19-byte record, so the floats are not aligned; in
// ListInTheVertex the place of x depends on a list before it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlyLayout,
    ::testing::Combine(
        ::testing::Values(LayoutCase{"FloatXyz", {"float x", "float y", "float z"}, false},
                          LayoutCase{"ZBeforeXDoubles", {"double z", "uchar red", "float y", "double x"}, false},
                          LayoutCase{"CoordinatesNotFirst", {"uchar a", "ushort b", "float x", "float y", "float z", "int c"}, true},
                          LayoutCase{"ListInTheVertex", {"float y", "list uchar int tags", "double x", "float z"}, true}),
        ::testing::Values(Encoding::Ascii, Encoding::Little, Encoding::Big)),
    [](const auto& row) { return std::string(std::get<0>(row.param).name) + "_" + FormatName(std::get<1>(row.param)); });

// Faces that are their index list alone, the usual layout: read in one part or in several,
// each file reads the same and fails with the same first fault.
struct IndexListCase {
    const char* name;
    // Both type names go into the header as they are and also select the width in IndexListFile,
    // so a row can use only uchar, ushort, int and uint.
    const char* count_type;
    const char* index_type;
    // The wide signed type holds negative indices and the whole range of uint alike; the value is
    // narrowed to the declared type when it is written.
    std::vector<std::vector<std::int64_t>> faces;
    std::size_t cut;    // bytes cut off the end of the file
    const char* fault;  // in the reading's error; none when it reads
};

// A row prints as its name in test reports.
void PrintTo(const IndexListCase& row, std::ostream* os) { *os << row.name; }

std::string IndexListFile(const IndexListCase& c, Encoding e) {
    Bytes b(e);
    for (int v = 0; v < 4; ++v) b.Put(static_cast<float>(v)).Put(static_cast<float>(v % 2)).Put(0.0f);
    // A type name that matches none of these writes nothing, and the body would then be shorter
    // than its header says.
    auto put = [&b](const std::string& type, std::int64_t value) {
        if (type == "uchar") b.Put(static_cast<std::uint8_t>(value));
        if (type == "ushort") b.Put(static_cast<std::uint16_t>(value));
        if (type == "int") b.Put(static_cast<std::int32_t>(value));
        if (type == "uint") b.Put(static_cast<std::uint32_t>(value));
    };
    for (const auto& face : c.faces) {
        // A face of one value -1 stands for a list whose count is -1.
        put(c.count_type, face.size() == 1 && face[0] == -1 ? -1 : static_cast<std::int64_t>(face.size()));
        // A negative count has no values to follow it, so the next face starts right behind it.
        if (face.size() == 1 && face[0] == -1) continue;
        for (std::int64_t i : face) put(c.index_type, i);
    }
    // The cut comes off the body after it is built, so the header keeps the full number of faces
    // and only the data is short.
    const std::string body = b.Text().substr(0, b.Text().size() - c.cut);
    return std::string("ply\nformat ") + FormatName(e) +
           " 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(c.faces.size()) + "\nproperty list " + c.count_type + " " + c.index_type +
           " vertex_indices\nend_header\n" + body;
}

class PlyIndexLists : public ::testing::TestWithParam<IndexListCase> {};

TEST_P(PlyIndexLists, ReadAndFailAsInParts) {
    const IndexListCase& c = GetParam();
    for (Encoding e : {Encoding::Little, Encoding::Big}) {
        const std::string text = IndexListFile(c, e);
        const std::string whole = Outcome(text, 1);
        // A row with a fault must fail with it in one part. A row without one must read, so that
        // the comparison below cannot be satisfied by a shared error.
        if (*c.fault) EXPECT_THAT(whole, HasSubstr(c.fault)) << FormatName(e);
        else EXPECT_EQ(whole.rfind("error", 0), std::string::npos) << whole;
        // No row has more than 4 vertices or 3 faces, so five threads are more than there are
        // records to share out.
        for (unsigned threads : {2u, 5u}) EXPECT_EQ(Outcome(text, threads), whole) << threads << " parts, " << FormatName(e);
    }
}

// The cuts are chosen by record size. An int count with three int indices takes 16 bytes, so
// cutting 14 leaves 2 bytes of the last count; cutting 4 from a uchar and int file removes just
// the last index. In BadFaceThenCut the cut in face 1 must be reported ahead of the bad index in
// face 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlyIndexLists,
    ::testing::ValuesIn(std::vector<IndexListCase>{
        {"QuadAndTriangle", "uchar", "int", {{0, 1, 2, 3}, {3, 2, 1}}, 0, ""},
        {"UnsignedShorts", "uchar", "ushort", {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}}, 0, ""},
        {"ShortFace", "uchar", "uint", {{0, 1, 2}, {0, 1}, {1, 2}}, 0, "face 1 has 2 corners; a face needs at least 3"},
        {"IndexPastTheVertices", "uchar", "int", {{0, 1, 2}, {0, 9, 1}}, 0,
         "face 1 uses vertex 9, out of range (the file has 4 vertices)"},
        {"NegativeIndex", "ushort", "int", {{0, -2, 1}}, 0, "face 0 uses vertex -2, out of range"},
        {"NegativeCount", "int", "int", {{0, 1, 2}, {-1}}, 0, "a negative list count"},
        {"ListPastTheEnd", "uchar", "int", {{0, 1, 2}, {1, 2, 3}}, 4, "a list of 3 values runs past the end of the file"},
        {"CutInTheCount", "int", "int", {{0, 1, 2}, {1, 2, 3}}, 14, "the file ends early, while reading list count"},
        {"BadFaceThenCut", "uchar", "int", {{0, 9, 1}, {0, 1, 2}}, 4, "a list of 3 values runs past the end of the file"},
    }),
    vorrel_test::CaseName());

// Faces of two elements, then a strip: the second element's parts put their faces after
// the first's, the strip's triangles come last, and a bad face of the second element is
// numbered among all the faces.
TEST(PlyInParts, LaterFaceElementsFollowTheEarlierOnes) {
    // One corner is left open so that the same file can be sound or faulty: 1 is a valid vertex,
    // while 6 is one past the last of the six.
    auto file = [](int bad_corner) {
        Bytes b(Encoding::Little);
        for (int v = 0; v < 6; ++v) b.Put(static_cast<float>(v)).Put(0.0f).Put(static_cast<float>(v % 2));
        const std::vector<std::vector<std::int32_t>> first = {{0, 1, 2}, {1, 2, 3, 4}, {2, 3, 4}};
        const std::vector<std::vector<std::int32_t>> second = {{0, 1, 2, 3, 4}, {3, 4, 5}, {0, 5, bad_corner}, {5, 4, 3, 2}};
        for (const auto* faces : {&first, &second})
            for (const auto& face : *faces) {
                b.Put(static_cast<std::uint8_t>(face.size()));
                for (std::int32_t i : face) b.Put(i);
            }
        // The strip is a list of four vertices, which stands for two triangles.
        b.Put<std::uint8_t>(4).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::int32_t>(2).Put<std::int32_t>(3);
        return std::string("ply\nformat binary_little_endian 1.0\nelement vertex 6\nproperty float x\nproperty float y\n"
                           "property float z\nelement face 3\nproperty list uchar int vertex_indices\nelement face 4\n"
                           "property list uchar int vertex_indices\nelement tristrips 1\n"
                           "property list uchar int vertex_indices\nend_header\n") +
               b.Text();
    };
    // The last two entries come from the strip 0 1 2 3. The second triangle is {2, 1, 3} and not
    // {1, 2, 3}, because every other triangle of a strip has its first two corners swapped to keep
    // the same winding.
    const IndexLists expected{{0, 1, 2}, {1, 2, 3, 4}, {2, 3, 4}, {0, 1, 2, 3, 4}, {3, 4, 5},
                              {0, 5, 1},  {5, 4, 3, 2}, {0, 1, 2}, {2, 1, 3}};
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        EXPECT_EQ(ParsePly(file(1), "faces.ply", threads)->Objects()[0].polygons, expected) << threads << " parts";
        // The bad face is number 2 of the second element, and the first element has 3 faces, so it
        // is reported as 3 + 2 = 5. A part that counted from the start of its own element or its
        // own share would name another number.
        EXPECT_THAT(Outcome(file(6), threads), HasSubstr("face 5 uses vertex 6, out of range (the file has 6 vertices)"))
            << threads << " parts";
    }
}

}  // namespace
}  // namespace vorrel::mesh
