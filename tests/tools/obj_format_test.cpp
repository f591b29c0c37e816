// The OBJ reader and its lossless writer.
#include "obj_format.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file_io.h"
#include "mesh_error.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// Copies the points out, one list per object in the order of `Objects()`. This is the shape
// `Encode` takes, so a test can move points in the copy and pass it back while the document keeps
// what was read.
std::vector<std::vector<Point>> PositionsOf(const MeshDocument& d) {
    std::vector<std::vector<Point>> all;
    for (const MeshObject& o : d.Objects()) all.push_back(o.positions);
    return all;
}

// The counts describe the single object that the text gives. `normals` counts the object's normals
// after reading, which need not equal the number of `vn` lines.
struct KindCase {
    const char* name;
    const char* text;
    GeometryKind kind;
    std::size_t points, polygons, curves, normals;
};

class ObjKind : public ::testing::TestWithParam<KindCase> {};

// The object count is asserted, not just expected, because the next step indexes object 0.
TEST_P(ObjKind, ReadsKindAndCounts) {
    const KindCase& c = GetParam();
    const auto doc = ParseObj(c.text, "t.obj");
    ASSERT_EQ(doc->Objects().size(), 1u);
    const MeshObject& o = doc->Objects()[0];
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.positions.size(), c.points);
    EXPECT_EQ(o.polygons.size(), c.polygons);
    EXPECT_EQ(o.curves.size(), c.curves);
    EXPECT_EQ(o.normals.size(), c.normals);
}

// Normals are expected per point or not at all: ConsistentNormals has one `vn` line but three
// points using it, so 3. In RelativeAndSlashes three vertices precede the face, so -3, -2 and -1
// mean the first, second and third. `kErrorCases` and these rows are also reread in parts by
// `ObjInParts`.
const std::vector<KindCase> kKindCases{
        {"Quad", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", GeometryKind::PolygonMesh, 4, 1, 0, 0},
        {"RelativeAndSlashes", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf -3/1 -2/1 -1/1\n", GeometryKind::PolygonMesh, 3, 1, 0, 0},
        {"ConsistentNormals", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", GeometryKind::PolygonMesh, 3, 1, 0, 3},
        // A point with two different corner normals: the file has no per-point normals.
        {"SplitNormals",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\nf 2//2 4//2 3//2\n",
         GeometryKind::PolygonMesh, 4, 2, 0, 0},
        {"LinesOnly", "v 0 0 0\nv 1 0 0\nv 2 0 0\nl 1 2 3\nl 3 1\n", GeometryKind::CurveList, 3, 0, 2, 0},
        {"PointsOnly", "# cloud\nv 0 0 0\nv 1 2 3\n", GeometryKind::PointCloud, 2, 0, 0, 0},
        {"PointElements", "v 0 0 0\nv 1 2 3\np 1 2\n", GeometryKind::PointCloud, 2, 0, 0, 0},
        {"CrlfBomAndWeight", "\xEF\xBB\xBFv 0 0 0 1\r\nv 1 0 0 1\r\nv 0 1 0 1\r\nf 1 2 3\r\n", GeometryKind::PolygonMesh, 3, 1, 0, 0},
        {"ForwardReference", "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", GeometryKind::PolygonMesh, 3, 1, 0, 0},
        {"LargeFace",  // more corners than fit in a byte
         [] {
             // Static because the row stores a bare pointer, which has to stay valid after the
             // lambda returns. The lambda appends to this string, so it may run once only; a
             // second call would double the text.
             static std::string s;
             std::string f = "f";
             // Vertices and face corners grow side by side, both counted from 1; the face line is
             // appended after the last vertex, giving one face with 300 corners.
             for (int i = 1; i <= 300; ++i) {
                 s += "v " + std::to_string(i) + " 0 0\n";
                 f += " " + std::to_string(i);
             }
             s += f + "\n";
             return s.c_str();
         }(),
         GeometryKind::PolygonMesh, 300, 1, 0, 0},
};

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ObjKind, ::testing::ValuesIn(kKindCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Indices become zero-based in file order. With four vertices read, `4 -3 2/1 3` gives 3, 4-3=1, 1
// and 2. The repeated point 1 is kept, and the `vt` that `2/1` uses may come after the face.
TEST(ObjFormat, KeepsFaceCornersInOrder) {
    const auto doc = ParseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 4 -3 2/1 3\nvt 0 0\n", "t.obj");
    EXPECT_EQ(doc->Objects()[0].polygons, (IndexLists{{3, 1, 1, 2}}));
}

TEST(ObjFormat, WritesBackUnmovedPointsByteForByte) {
    // Mixes what a rewrite from parsed values would lose: both line endings, doubled spaces,
    // `+3.50`, a fourth vertex value, statements that carry no geometry and a last line without a
    // newline.
    const std::string text =
        "# comment  with  spaces\r\nmtllib x.mtl\no thing\nv  0.1   -2e-3 +3.50 1.0\nv 1 0 0\nvt 0.5 0.5\n"
        "vn 0 0 1\ng g1\nusemtl m\ns 1\nf 1/1/1 2/1/1 1/1/1\n\n# end without newline";
    const auto doc = ParseObj(text, "t.obj");
    const auto files = doc->Encode("out.obj", PositionsOf(*doc));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].bytes, text);
}

// The comparison is per coordinate, not per vertex. Spaces, tabs, the trailing comment and the
// unchanged numbers beside a moved one keep their text.
TEST(ObjFormat, RewritesOnlyChangedCoordinates) {
    const std::string text = "v 0.1 0.2 0.3 # first\nvn 0 0 1\nv\t1\t2\t3\nf 1 2 1\n";
    const auto doc = ParseObj(text, "t.obj");
    auto positions = PositionsOf(*doc);
    positions[0][0].y = 0.25;
    // The y value 2.0 equals the `2` that was read, so that text stays and is not rewritten; x and
    // z differ and are replaced.
    positions[0][1] = Point{-1.0, 2.0, 1e-300};
    const auto files = doc->Encode("out.obj", positions);
    EXPECT_EQ(files[0].bytes, "v 0.1 0.25 0.3 # first\nvn 0 0 1\nv\t-1\t2\t1e-300\nf 1 2 1\n");
    // Reads the result back to show that the new text carries the exact double, even one as small
    // as 1e-300.
    const auto again = ParseObj(files[0].bytes, "out.obj");
    EXPECT_EQ(again->Objects()[0].positions[1].z, 1e-300);
}

// -0 + 0 gives +0 in the deformer: numerically no move, so the text stays.
TEST(ObjFormat, ASignedZeroThatDidNotMoveKeepsItsText) {
    // Zeros of both signs are read and each is given back with the opposite sign. A comparison of
    // bits would see three moves; a comparison of values sees none.
    const std::string text = "v -0 0.0 -0.000\n";
    const auto doc = ParseObj(text, "t.obj");
    EXPECT_EQ(doc->Encode("out.obj", {{Point{0.0, -0.0, 0.0}}})[0].bytes, text);
}

// Both ways out, bytes in memory and a file on disk, have to refuse NaN and infinity. The folder
// starts empty, so anything found in it afterwards came from the failed write.
TEST(ObjFormat, RefusesNonFiniteOutput) {
    const auto doc = ParseObj("v 0 0 0\n", "t.obj");
    EXPECT_THROW(doc->Encode("out.obj", {{Point{NAN, 0, 0}}}), MeshError);
    const ScratchFolder scratch;
    const std::vector<std::vector<Point>> infinite{{Point{0, INFINITY, 0}}};
    EXPECT_THROW(doc->Write(scratch.Path() / "out.obj", PointLists(infinite)), MeshError);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << "nothing written, no temporary left";
}

// The file written a piece at a time is the encoded file, a file far larger than any
// piece included.
TEST(ObjFormat, WritingGivesTheEncodedBytes) {
    std::string text;
    // About 439,000 bytes of input, parsed with a thread count of 3.
    for (int i = 0; i < 30000; ++i) text += "v " + std::to_string(i) + " 0.5 -2\n";
    const auto doc = ParseObj(text, "t.obj", 3);
    auto moved = PositionsOf(*doc);
    // Moves z on all lines, since no x/3 equals -2. Most quotients need many digits, so lines grow
    // by differing amounts and output offsets drift away from input offsets.
    for (Point& p : moved[0]) p.z = p.x / 3.0;
    const ScratchFolder scratch;
    doc->Write(scratch.Path() / "out.obj", PointLists(moved));
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "out.obj"), doc->Encode("out.obj", moved)[0].bytes);
}

// `message` is a part of the expected error text. `text` is a `std::string` because two rows
// contain zero bytes, which would cut a C string short.
struct ErrorCase {
    const char* name;
    std::string text;
    const char* message;
};

class ObjError : public ::testing::TestWithParam<ErrorCase> {};

// `FAIL` covers a parse that succeeds. Any exception other than `MeshError` is not caught here and
// fails the test as well.
TEST_P(ObjError, NamesFileLineAndFault) {
    try {
        ParseObj(GetParam().text, "bad.obj");
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

const std::vector<ErrorCase> kErrorCases{
        {"ZeroIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "bad.obj:4: vertex index 0"},
        {"IndexPastEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 4\n", "bad.obj:5: vertex index 4 is out of range (the file has 3)"},
        {"HugeIndex", "v 0 0 0\nf 1 1 99999999999999999999\n", "bad.obj:2: '99999999999999999999' is not a vertex index"},
        {"NegativeBeforeStart", "v 0 0 0\nv 1 0 0\nf 1 2 -3\n", "bad.obj:3: vertex index -3 reaches before the first vertex"},
        {"NormalOutOfRange", "v 0 0 0\nvn 0 0 1\nf 1//2 1//1 1//1\n", "bad.obj:3: normal index 2 is out of range"},
        {"TexcoordOutOfRange", "v 0 0 0\nf 1/1 1/1 1/1\n", "bad.obj:2: texture coordinate index 1 is out of range"},
        {"NaN", "v 0 0 0\nv nan 0 0\n", "bad.obj:2: a vertex has a coordinate that is not finite"},
        {"Infinity", "v 0 0 0\nv 0 -inf 0\n", "bad.obj:2: a vertex has a coordinate that is not finite"},
        {"Overflow", "v 0 0 1e400\n", "bad.obj:1: a vertex has a coordinate that is not finite"},
        {"NotANumber", "v 0 zero 0\n", "bad.obj:1: 'zero' is not a number"},
        {"TwoCoordinates", "v 0 0\n", "bad.obj:1: a vertex needs 3 coordinates"},
        {"TwoCornerFace", "v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least 3 corners, this one has 2"},
        {"OnePointLine", "v 0 0 0\nl 1\n", "bad.obj:2: a line needs at least 2 points"},
        {"NoVertices", "# nothing\nf 1 2 3\n", "bad.obj: no vertices"},
        {"Utf16", std::string("\xFF\xFEv\0 \0", 6), "bad.obj:1: UTF-16 text is not supported"},
        {"ZeroByte", std::string("v 0 0 0\n\0", 9), "bad.obj: byte 8: a zero byte"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Everything a reading gives, to compare readings: each object, and the file written
// back with every point moved.
std::string Outcome(const std::string& text, unsigned threads) {
    // A failure is turned into text too, so readings that fail can be compared by message and line
    // just like those that succeed.
    try {
        const auto doc = ParseObj(text, "t.obj", threads);
        std::ostringstream out;
        std::vector<std::vector<Point>> moved;
        for (const MeshObject& o : doc->Objects()) {
            out << static_cast<int>(o.kind) << " points";
            for (const Point& p : o.positions) out << ' ' << p.x << ',' << p.y << ',' << p.z;
            out << " normals";
            for (const Point& n : o.normals) out << ' ' << n.x << ',' << n.y << ',' << n.z;
            // Polygons and curves are printed in a fixed order under the same label, with brackets
            // around each element so that differing splits of the same indices cannot look alike.
            for (const auto* lists : {&o.polygons, &o.curves}) {
                out << " elements";
                for (const auto& element : *lists) {
                    out << " [";
                    for (std::uint32_t i : element) out << ' ' << i;
                    out << " ]";
                }
            }
            moved.push_back(o.positions);
            // Moving x makes the writer replace text on the vertex lines, so a wrongly recorded
            // text position would show in the bytes below.
            for (Point& p : moved.back()) p.x += 1.0;
        }
        out << "\nwritten:\n" << doc->Encode("out.obj", moved)[0].bytes;
        return out.str();
    } catch (const MeshError& e) {
        return std::string("error: ") + e.what();
    }
}

// Mixed elements with negative indices that reach back across any split, and two
// faults: the earlier must win wherever the text is split.
std::string LongFile(const char* first_fault, const char* second_fault) {
    // The fault arguments are whole lines including their newline, or empty for none.
    std::string text = "\xEF\xBB\xBF# long\r\n";
    for (int i = 0; i < 40; ++i) {
        text += "v " + std::to_string(i) + " " + std::to_string(i * 0.5) + " -" + std::to_string(i % 7) + "\n";
        text += "vn 0 0 1\nvt 0.5 0.5\n";
        // Faces start at i = 3, when four vertices exist, so -3 always has a target. They follow
        // the `v`, `vn` and `vt` of the same round, so at i = 3 the corners are the zero-based
        // points 3, 2 and 1.
        if (i >= 3) text += "f -1/-1/-1 -2/-2/-2 -3/-3/-3\n";
        if (i % 9 == 0) text += "\n   # comment line\r\n";
        // The first fault comes after 11 vertices and the second after 31, far enough apart to
        // land in different parts.
        if (i == 10) text += first_fault;
        if (i == 30) text += second_fault;
    }
    // Ends without a newline, on a face that reaches from the first vertex to the fortieth and
    // last.
    return text + "f 1//1 2//2 40//40";
}

// Owns its strings, so rows with zero bytes survive the copy from `ErrorCase`.
struct TextCase {
    std::string name, text;
};

// A row prints as its name in test reports.
void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

// The file has about 40 vertices, so 998 and 999 are past the end wherever they stand. -3000 is
// out of reach from the 31 vertices before it. The rows do not state which fault wins; the
// one-part reading settles that.
const std::vector<TextCase> kLongFiles{
    {"Clean", LongFile("", "")},
    {"TwoParseFaults", LongFile("v 1 x 2\n", "f 1 2\n")},
    {"ForwardFaultBeforeParseFault", LongFile("f 1 2 999\n", "v 0 0\n")},
    {"FacesBeforeLinesWhateverTheLine", LongFile("l 1 999\n", "f 1 2 998\n")},
    {"NegativeReachingBeforeTheStart", LongFile("", "f -1 -2 -3000\n")},
};

class ObjInParts : public ::testing::TestWithParam<TextCase> {};

// The one-thread reading is the reference, so this proves agreement and not correctness, which the
// tests above cover. Many rows have far fewer lines than 64, so more parts are asked for than
// there are lines to share.
TEST_P(ObjInParts, ReadsAndFailsAsInOnePart) {
    const std::string whole = Outcome(GetParam().text, 1);
    for (unsigned threads : {2u, 3u, 5u, 16u, 64u}) EXPECT_EQ(Outcome(GetParam().text, threads), whole) << threads << " parts";
}

// Joins the three tables into one suite, so a row name may not occur in two of them. A new row in
// either short table is tested in parts without further work.
std::vector<TextCase> EveryText() {
    std::vector<TextCase> texts = kLongFiles;
    for (const KindCase& c : kKindCases) texts.push_back(TextCase{c.name, c.text});
    for (const ErrorCase& c : kErrorCases) texts.push_back(TextCase{c.name, c.text});
    return texts;
}

INSTANTIATE_TEST_SUITE_P(Texts, ObjInParts, ::testing::ValuesIn(EveryText()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace vorrel::mesh
