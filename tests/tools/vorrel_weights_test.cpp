// `vorrel deform` with weights and a falloff: each point takes w of the deformation, the
// rest bits at 0, the plug-in's bits at 1, rest + w * (deformed - rest) between; weights
// read from a PLY vertex property or a glTF attribute (or one channel of it), inverted,
// times a sphere's, a box's or a plane's falloff, from the command line or a preset's
// "host" block, alike when a frame is cut over jobs; an OBJ, which has no such values,
// refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "number_text.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;
using vorrel::mesh::Point;

// A 3 x 3 grid, two weights a point: "w" (the first) and a second one (COLOR_0.g in glTF).
constexpr int kPoints = 9;
// Each weight is 0, 0.5 or 1, values a float holds exactly. The number read back from ASCII, from
// a binary float or from glTF is therefore the same, and the test can tell the three shares apart
// with plain ==.
const double kWeights[kPoints] = {0.0, 0.5, 1.0, 1.0, 0.0, 0.5, 0.5, 1.0, 0.0};
// Only zeros and ones, since the PLY fixture stores these as uchar: a fraction would be cut to 0
// by the cast. They differ from kWeights at several points, so reading the wrong property or
// channel shows up.
const double kSecond[kPoints] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0};

// Points run row by row: i % 3 is the column and i / 3 the row, so point 5 is {0.625, 0.875,
// 0.3125}. Every coordinate is a multiple of 1/16, which a float holds exactly, so the glb and the
// PLY describe the same rest points bit for bit.
Point Position(int i) { return Point{0.125 + 0.25 * (i % 3), 0.375 + 0.5 * (i / 3), 0.0625 * i}; }
// Of unit length (0.2304 + 0.36 + 0.4096 = 1) with no component at zero, so a move along it
// changes x, y and z alike. The tests rely on this when they demand that every axis of a point
// moves.
const Point kNormal{0.48, 0.6, 0.64};
const int kQuads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};

template <class T>
void Put(std::string& out, T value) {
    // Copying through a char array gives the value's own bytes without an aliasing cast, and T
    // alone decides how many are appended. Callers name T explicitly because a wrong width would
    // shift everything that follows in the file.
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.append(raw, sizeof(T));  // little-endian machines only run these tests' binary fixtures as written
}

// The face element's records of the grid's quads.
void PutQuads(std::string& s, bool binary) {
    // Both forms must match the header's "list uchar int": a count and then four indices. In
    // binary that is 1 + 4 * 4 = 17 bytes a quad, 68 for the grid, and a reader has to step over
    // them to reach the first vertex.
    for (const auto& q : kQuads) {
        if (binary) {
            Put<std::uint8_t>(s, 4);
            for (int c : q) Put<std::int32_t>(s, c);
        } else {
            s += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
                 std::to_string(q[3]) + "\n";
        }
    }
}

// A PLY of the grid up to its first vertex: the faces before the vertices, so that reading
// values walks an element of lists first; each vertex a position and a normal, then extra.
std::string PlyGridStart(bool binary, const std::string& extra) {
    // The order of the header's elements and properties is the order of the data, so the caller
    // must write its extra values straight after each point's six numbers. extra has to end in a
    // newline, or its last property would run into end_header.
    std::string s = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                    " 1.0\nelement face 4\nproperty list uchar int vertex_indices\nelement vertex 9\n"
                    "property double x\nproperty double y\nproperty double z\nproperty double nx\n"
                    "property double ny\nproperty double nz\n" +
                    extra + "end_header\n";
    PutQuads(s, binary);
    return s;
}

// Point i's position and normal, an ASCII line's first six numbers.
void PutPointAndNormal(std::string& s, int i, bool binary) {
    const Point p = Position(i);
    // In ASCII each number leaves a space behind it, so the caller appends its own values directly
    // and closes the line itself. Binary has no separators: the six doubles take 48 bytes.
    for (double v : {p.x, p.y, p.z, kNormal.x, kNormal.y, kNormal.z}) {
        if (binary) {
            Put<double>(s, v);
        } else {
            s += vorrel::mesh::ShortestText(v) + " ";
        }
    }
}

std::string PlyWithWeights(bool binary) {
    // The two declared properties fix what the loop writes: a float then a uchar in binary, two
    // numbers and a newline in ASCII. WeightsClamped edits the ASCII text by searching for whole
    // line ends, so a change of order or spacing here must be made there too.
    std::string s = PlyGridStart(binary, "property float w\nproperty uchar second\n");
    for (int i = 0; i < kPoints; ++i) {
        PutPointAndNormal(s, i, binary);
        if (binary) {
            Put<float>(s, static_cast<float>(kWeights[i]));
            Put<std::uint8_t>(s, static_cast<std::uint8_t>(kSecond[i]));
        } else {
            s += vorrel::mesh::ShortestText(kWeights[i]) + " " + std::to_string(static_cast<int>(kSecond[i])) + "\n";
        }
    }
    return s;
}

// A point cloud: POSITION, NORMAL, _WEIGHT and a COLOR_0 whose r and g are the two weights.
std::string GlbWithWeights() {
    // The four blocks lie one after another, not interleaved: 9 * 12 = 108 bytes of positions, 108
    // of normals, 36 of weights, 144 of colours, 396 in all. The bufferViews below repeat these
    // sizes as literals, so a change to a block means changing its view and every later offset.
    std::string bin;
    for (int i = 0; i < kPoints; ++i)
        for (double v : {Position(i).x, Position(i).y, Position(i).z}) Put<float>(bin, static_cast<float>(v));
    for (int i = 0; i < kPoints; ++i)
        for (double v : {kNormal.x, kNormal.y, kNormal.z}) Put<float>(bin, static_cast<float>(v));
    for (int i = 0; i < kPoints; ++i) Put<float>(bin, static_cast<float>(kWeights[i]));
    // Blue is 0 and alpha 1 at every point, so taking either of those channels by mistake would
    // give a constant that matches neither set of weights.
    for (int i = 0; i < kPoints; ++i)
        for (double v : {kWeights[i], kSecond[i], 0.0, 1.0}) Put<float>(bin, static_cast<float>(v));
    using Json = nlohmann::ordered_json;
    // The braces are nlohmann's initializer lists: a list made up of pairs that start with a
    // string becomes an object, any other list an array, hence the extra level around one-element
    // arrays. Keys keep their written order in an ordered_json, which WithoutViewTwo depends on
    // when it searches the dumped text.
    const Json j = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"mesh", 0}, {"name", "grid"}}}},
        {"meshes",
         {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"_WEIGHT", 2}, {"COLOR_0", 3}}}, {"mode", 0}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}, {"min", {0.125, 0.375, 0.0}},
           {"max", {0.625, 1.375, 0.5}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", 9}, {"type", "SCALAR"}},
          {{"bufferView", 3}, {"componentType", 5126}, {"count", 9}, {"type", "VEC4"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 108}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 216}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 252}, {"byteLength", 144}}}},
        {"buffers", {{{"byteLength", bin.size()}}}}};
    return fixtures::GlbOf(j.dump(), bin);
}

struct FormatCase {
    // Goes into the generated test names, so it must be unique in its table and hold only
    // characters gtest accepts there.
    const char* name;
    const char* file;
    // A function rather than the bytes, so the table stays small and each test builds its own file
    // when it runs.
    std::function<std::string()> bytes;
    const char* weights;  // the name of kWeights in the file
    const char* second;   // of kSecond
    // True where the file stores positions as floats; the comparisons then allow for rounding
    // instead of asking for 1e-12.
    bool single_precision;
};

struct AimCase {
    const char* name;
    // A placeholder has to be an option of its own to be replaced, as in Named.
    std::vector<std::string> options;  // {W} and {S} stand for the format's names of the weights
    // Must come out as exactly 0.0 or 1.0 where the point is to keep the rest's or the
    // deformation's bits, because the test picks its comparison with ==.
    std::function<double(int point)> weight;  // each point's expected weight
    bool every_share = false;  // some points take none of it, some all, some a part
};

// The smoothstep of the sphere at point 0 with radii 0.3 and 0.6.
double SphereAt(int i) {
    // Point 1 lies 0.258 away, inside the core, and gets 1. Point 2 lies sqrt(0.25 + 0.015625) =
    // 0.515 away: t is 0.718 and the weight 0.194. Point 3, at 0.534, is eased too, while point 4,
    // at 0.612, and those after it get 0.
    const Point p = Position(i), c = Position(0);
    const double d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
    if (d <= 0.3) return 1.0;
    if (d >= 0.6) return 0.0;
    const double t = (d - 0.3) / 0.3;
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

// The numbers are those SphereAt holds as literals: centre at point 0, inner radius 0.3, outer
// 0.6. Change both together. It stands above kAims because that table copies the string during
// start-up, when the objects of one source file are initialized in the order they are defined.
const std::string kSphere = "sphere:0.125,0.375,0,0.3,0.6";

// The falling smoothstep: 1 at t = 0, 0.5 at t = 0.5, 0 at t = 1. It does not clamp, so callers
// must deal with t outside 0 to 1 first.
double Eased(double t) { return 1.0 - t * t * (3.0 - 2.0 * t); }

// Half sizes 0.4, 0.6, 0.3 about point 0, the outer 0.2 of each soft.
const std::string kBox = "box:0.125,0.375,0,0.4,0.6,0.3,0.2";
double BoxAt(int i) {
    // On each axis the distance from the centre less the half size is negative inside the box, so
    // the largest of the three belongs to the nearest face. Point 1 gives max(-0.15, -0.6,
    // -0.2375) = -0.15, so t = 0.25 and the weight is 0.84375. Point 3 gives -0.1 and thus 0.5;
    // point 2 is 0.1 outside along x and gets 0.
    const Point p = Position(i), c = Position(0);
    const double deepest = std::max({std::abs(p.x - c.x) - 0.4, std::abs(p.y - c.y) - 0.6, std::abs(p.z - c.z) - 0.3});
    if (deepest <= -0.2) return 1.0;
    if (deepest >= 0.0) return 0.0;
    return Eased((deepest + 0.2) / 0.2);
}

// Through point 4 facing along x + y, 0.4 wide behind.
const std::string kPlane = "plane:0.375,0.875,0,1,1,0,0.4";
double PlaneAt(int i) {
    // The normal 1,1,0 is not of unit length, so the sum is divided by sqrt(2) to become a
    // distance. Point 4 lies on the plane and gets 1. Point 2 has (0.25 - 0.5) / 1.414 = -0.177,
    // so t = 0.442 and the weight is about 0.587. Point 0, at -0.53, is beyond the 0.4 and gets 0.
    const Point p = Position(i);
    const double ahead = ((p.x - 0.375) + (p.y - 0.875)) / std::sqrt(2.0);
    if (ahead >= 0.0) return 1.0;
    if (ahead <= -0.4) return 0.0;
    return Eased(-ahead / 0.4);
}

// Only the three plain falloffs ask for every share: the second weights, for one, hold no value
// between 0 and 1, so that demand would fail there. Where weights and a falloff are both given,
// the expected weight is their product, with the inversion applied to the weights alone.
const AimCase kAims[] = {
    {"Weights", {"--weights", "{W}"}, [](int i) { return kWeights[i]; }},
    {"Inverted", {"--weights", "{W}", "--invert-weights"}, [](int i) { return 1.0 - kWeights[i]; }},
    {"SecondWeights", {"--weights", "{S}"}, [](int i) { return kSecond[i]; }},
    {"Sphere", {"--falloff", kSphere}, SphereAt, true},
    {"Box", {"--falloff", kBox}, BoxAt, true},
    {"Plane", {"--falloff", kPlane}, PlaneAt, true},
    {"PlaneTimesInvertedWeights", {"--falloff", kPlane, "--weights", "{W}", "--invert-weights"},
     [](int i) { return PlaneAt(i) * (1.0 - kWeights[i]); }},
    {"SphereTimesWeights", {"--falloff", kSphere, "--weights", "{W}"}, [](int i) { return SphereAt(i) * kWeights[i]; }},
    {"OneFrameOverThreeJobs", {"--weights", "{W}", "--jobs", "3"}, [](int i) { return kWeights[i]; }},
};

// gtest finds PrintTo through the type's namespace and uses it to describe a parameter; without it
// a failing case would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

// A fixture's file written into a scratch folder and deformed with options.
class FileRun {
protected:
    // Has to run before Deform, which hands input to the tool. The fixtures call it, or set input
    // themselves, in SetUp.
    void Write(const FormatCase& f) {
        input = folder.Path() / f.file;
        WriteFile(input, f.bytes());
    }

    // out is a file name with its extension, and calls within one test need different names to
    // keep their results apart. A failed run is reported with EXPECT, since gtest's ASSERT macros
    // need a function returning void, and comes back as an empty vector. Callers must therefore
    // check the size before indexing.
    std::vector<Point> Deform(const std::vector<std::string>& options, const std::string& out) {
        std::vector<std::string> args{"deform", input.string(), "-o", (folder.Path() / out).string()};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = RunVorrel(args, folder.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        if (r.status != 0) return {};
        return vorrel::mesh::ReadMeshFile(folder.Path() / out)->Objects().at(0).positions;
    }

    ScratchFolder folder;
    std::filesystem::path input;
};

class WeightsRun : public FileRun, public ::testing::TestWithParam<std::tuple<FormatCase, AimCase>> {
protected:
    void SetUp() override { Write(std::get<0>(GetParam())); }

    // The options with {W} and {S} put as the format names its weights.
    std::vector<std::string> Named(std::vector<std::string> options) const {
        // Works on its own copy of the options, so the shared table keeps its placeholders for the
        // next format. With the Glb row {W} becomes _WEIGHT and {S} becomes COLOR_0.g; options
        // that are neither pass unchanged.
        const FormatCase& f = std::get<0>(GetParam());
        for (std::string& o : options) {
            if (o == "{W}") o = f.weights;
            if (o == "{S}") o = f.second;
        }
        return options;
    }
};

TEST_P(WeightsRun, EachPointTakesItsWeightOfTheDeformation) {
    const FormatCase& f = std::get<0>(GetParam());
    const AimCase& aim = std::get<1>(GetParam());
    const std::string ext = input.extension().string();
    // The rest is read back from the written file and not taken from Position, so it went through
    // the same reader as the results it is compared with.
    const std::vector<Point> rest = vorrel::mesh::ReadMeshFile(input)->Objects().at(0).positions;
    // The run without options is the deformation at full weight. Each expected position is mixed
    // from it and the rest, so the test needs no knowledge of what the deformation computes.
    const std::vector<Point> deformed = Deform({}, "whole" + ext);
    const std::vector<Point> got = Deform(Named(aim.options), "aimed" + ext);
    ASSERT_EQ(rest.size(), static_cast<std::size_t>(kPoints));
    ASSERT_EQ(deformed.size(), rest.size());
    ASSERT_EQ(got.size(), rest.size());
    // none and all count points, while between counts coordinates, three for each eased point.
    // That is enough, as they are only compared with zero.
    int between = 0, none = 0, all = 0;
    for (int i = 0; i < kPoints; ++i) {
        const double w = aim.weight(i);
        none += w == 0.0;
        all += w == 1.0;
        const double r[3] = {rest[i].x, rest[i].y, rest[i].z}, d[3] = {deformed[i].x, deformed[i].y, deformed[i].z},
                     g[3] = {got[i].x, got[i].y, got[i].z};
        for (int c = 0; c < 3; ++c) {
            // With an unmoved coordinate, rest and deformed would be equal and any weight would
            // give the right answer, so such a case is stopped instead of passing emptily.
            ASSERT_NE(d[c], r[c]) << "point " << i << " does not move: the case shows nothing";
            if (w == 0.0) {
                // Comparing the eight bytes is stricter than ==, which takes -0.0 for 0.0.
                // Computing rest + 0 * move could change the sign of a zero such as point 0's z,
                // and this catches it.
                EXPECT_EQ(std::memcmp(&g[c], &r[c], 8), 0) << "point " << i << " axis " << c << ": " << g[c] << " " << r[c];
            } else if (w == 1.0) {
                // Likewise at full weight: rest + 1 * (deformed - rest) need not round back to
                // deformed, so the result has to be the deformed value itself.
                EXPECT_EQ(std::memcmp(&g[c], &d[c], 8), 0) << "point " << i << " axis " << c << ": " << g[c] << " " << d[c];
            } else {
                // A float format stores the composition rounded, from a deformed point it stored rounded too.
                const double expected = r[c] + w * (d[c] - r[c]);
                // One rounding to float errs by up to about 6e-8 of the value, and here several
                // add up, in the stored result and in the stored deformed point. With both
                // coordinates near 0.6 the allowance is about 5e-7; the PLY rows, whose positions
                // are doubles, get 1e-12.
                const double tolerance = f.single_precision ? 4e-7 * (std::abs(d[c]) + std::abs(r[c])) : 1e-12;
                EXPECT_NEAR(g[c], expected, tolerance) << "point " << i << " axis " << c;
                ++between;
            }
        }
    }
    // Guards the table itself: if the grid or a falloff's numbers changed so that no point fell in
    // the easing, the checks above could still pass while testing less.
    if (aim.every_share) {
        EXPECT_GT(between, 0) << "no point in the easing";
        EXPECT_GT(none, 0) << "no point beyond the outer edge";
        EXPECT_GT(all, 0) << "no point in the core";
    }
}

// The last two rows use the same glb. _WEIGHT is a scalar attribute and COLOR_0.r one channel of a
// vector, and both hold kWeights, so the two ways of reading must lead to the same result.
const FormatCase kFormats[] = {
    {"PlyAscii", "grid.ply", [] { return PlyWithWeights(false); }, "w", "second", false},
    {"PlyBinary", "grid.ply", [] { return PlyWithWeights(true); }, "w", "second", false},
    {"Glb", "grid.glb", GlbWithWeights, "_WEIGHT", "COLOR_0.g", true},
    {"GlbColourChannel", "grid.glb", GlbWithWeights, "COLOR_0.r", "COLOR_0.g", true},
};

// Combine pairs every format with every aim, 4 * 9 = 36 tests, named like PlyAscii_Sphere.
INSTANTIATE_TEST_SUITE_P(Formats, WeightsRun, ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kAims)),
                         [](const ::testing::TestParamInfo<WeightsRun::ParamType>& c) {
                             return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).name;
                         });

// A preset's "host" block says what the command line says.
class HostBlock : public FileRun, public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { Write(GetParam()); }
};

TEST_P(HostBlock, IsTheCommandLine) {
    const FormatCase& f = GetParam();
    const std::string ext = input.extension().string();
    // The JSON is put together as text, so the weights' name goes in unescaped; a name with a
    // quote or backslash would break it. Each host key here has its counterpart among the options
    // of the second run, and an option added to one must be added to the other.
    WriteFile(folder.Path() / "aim.json", std::string("{\"set\": {\"Displacement\": 0.5}, \"host\": {\"weights\": \"") +
                                              f.weights + "\", \"invert_weights\": true, \"falloff\": \"" + kSphere +
                                              "\", \"direction\": \"radial:0.5,0.5,0\", \"axis_scale\": \"1,0.5,2\"}}");
    const std::vector<Point> preset = Deform({"--preset", (folder.Path() / "aim.json").string()}, "preset" + ext);
    const std::vector<Point> line = Deform({"--set", "Displacement=0.5", "--weights", f.weights, "--invert-weights",
                                            "--falloff", kSphere, "--direction", "radial:0.5,0.5,0", "--axis-scale", "1,0.5,2"},
                                           "line" + ext);
    // Two failed runs would both return empty vectors and compare equal, so the size is checked
    // first.
    ASSERT_EQ(preset.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(preset, line);
    // Equality alone would also hold if the host options did nothing in either run. The third run,
    // with the same Displacement but none of them, shows that they change the result.
    EXPECT_NE(preset, Deform({"--set", "Displacement=0.5"}, "plain" + ext));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostBlock, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& c) { return std::string(c.param.name); });

// Weights that cannot be read, or are not weights, and a falloff that is no sphere.
struct RefusedCase {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    // Appended after the input and the output. Relative names in them, such as run.json, are for
    // files in the scratch folder, where the tool is run.
    std::vector<std::string> options;
    // In these tables 2 goes with an option whose text is malformed, 1 with one that reads well
    // but cannot be applied to this file or with the other options.
    int status;
    // Only a part of the message, looked for anywhere in the error output.
    const char* says;
};

// The soft box's 0.75 exceeds HY = 0.5 but neither HX nor HZ, so a check of one axis alone would
// miss it. FalloffNoSphere names a box but gives five numbers where a box takes seven, and expects
// the message to spell out the accepted forms.
const RefusedCase kRefused[] = {
    {"Obj", "grid.obj", fixtures::ObjWithNormals, {"--weights", "w"}, 1, "is an OBJ file, which has no values per point"},
    {"PlyNoSuchProperty", "grid.ply", [] { return PlyWithWeights(false); }, {"--weights", "weight"}, 1, "no property 'weight'"},
    {"GltfNoSuchAttribute", "grid.glb", GlbWithWeights, {"--weights", "_MASK"}, 1, "no vertex attribute '_MASK'"},
    {"GltfVectorWithoutChannel", "grid.glb", GlbWithWeights, {"--weights", "COLOR_0"}, 1, "name one channel, as COLOR_0.r"},
    {"InvertWithoutWeights", "grid.ply", [] { return PlyWithWeights(false); }, {"--invert-weights"}, 1, "no --weights to invert"},
    {"FalloffNoSphere", "grid.ply", [] { return PlyWithWeights(false); }, {"--falloff", "box:0,0,0,1,2"}, 2, "sphere:CX,CY,CZ,INNER,OUTER"},
    {"ManifestNotYetRecorded", "grid.ply", [] { return PlyWithWeights(false); }, {"--weights", "w", "--manifest", "run.json"}, 1, "is not recorded yet"},
    {"FalloffBoxSoftBeyondItsSize", "grid.ply", [] { return PlyWithWeights(false); }, {"--falloff", "box:0,0,0,1,0.5,1,0.75"}, 2, "0 <= SOFT <= each of HX, HY, HZ"},
    {"FalloffPlaneWithoutNormal", "grid.ply", [] { return PlyWithWeights(false); }, {"--falloff", "plane:0,0,0,0,0,0,1"}, 2, "the normal NX,NY,NZ must not be 0,0,0"},
    {"FalloffUnknownShape", "grid.ply", [] { return PlyWithWeights(false); }, {"--falloff", "cone:0,0,0,1"}, 2, "box:CX,CY,CZ,HX,HY,HZ,SOFT or plane:PX,PY,PZ,NX,NY,NZ,WIDTH"},
    {"FalloffRadiiReversed", "grid.ply", [] { return PlyWithWeights(false); }, {"--falloff", "sphere:0,0,0,2,1"}, 2, "0 <= INNER <= OUTER"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Holds nothing of its own, so a second table of RefusedCase rows can be run through the same test
// further down.
class WeightsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WeightsRefused, SaysWhyAndWritesNothing) {
    ScratchFolder folder;
    const std::filesystem::path input = folder.Path() / GetParam().file;
    WriteFile(input, GetParam().bytes());
    // Takes the input's extension, so the format of the output is not one more reason for a
    // refusal.
    const std::filesystem::path output = folder.Path() / ("out" + input.extension().string());
    std::vector<std::string> args{"deform", input.string(), "-o", output.string()};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const RunResult r = RunVorrel(args, folder.Path());
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_THAT(r.err, HasSubstr(GetParam().says));
    // A refusal must come before the output is created: a file left behind could be taken for a
    // result.
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(Inputs, WeightsRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

TEST(WeightsClamped, OutsideZeroToOneWarnedOnceAndClamped) {
    ScratchFolder folder;
    std::string ply = PlyWithWeights(false);
    // Two weights beyond the range: -0.5 taken as 0, 2 as 1.
    const std::string first = "0.125 0.375 0 0.48 0.6 0.64 0 1\n";
    // The text searched for depends on how the fixture prints its numbers. Without this check a
    // changed spelling would make find return npos, and replace would throw instead of naming the
    // cause.
    ASSERT_NE(ply.find(first), std::string::npos);
    ply.replace(ply.find(first), first.size(), "0.125 0.375 0 0.48 0.6 0.64 -0.5 1\n");
    const std::string third = " 2 1\n";
    // The first line ending in " 1 1" is point 2's, whose weight and second value are both 1:
    // point 0 now ends in "-0.5 1" and point 1 in "0.5 1". The 5 is the length of the searched
    // text with its newline, and only the weight changes, from 1 to 2.
    ply.replace(ply.find(" 1 1\n"), 5, third);
    WriteFile(folder.Path() / "in.ply", ply);
    // The untouched fixture has 0 at point 0 and 1 at point 2, exactly what the two bad weights
    // are to be clamped to, so its run gives the expected positions.
    WriteFile(folder.Path() / "clamped.ply", PlyWithWeights(false));
    const RunResult r = RunVorrel({"deform", "in.ply", "-o", "out.ply", "--weights", "w"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult c = RunVorrel({"deform", "clamped.ply", "-o", "expected.ply", "--weights", "w"}, folder.Path());
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(vorrel::mesh::ReadMeshFile(folder.Path() / "out.ply")->Objects().at(0).positions,
              vorrel::mesh::ReadMeshFile(folder.Path() / "expected.ply")->Objects().at(0).positions);
    // Lines are counted, not just searched for, since a warning printed once per bad point would
    // also contain the text. The second run's weights are all in range and must bring no warning.
    int warnings = 0;
    for (const std::string& line : r.ErrorLines())
        if (line.find("2 of 9 outside [0, 1], clamped") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << r.err;
    EXPECT_THAT(c.err, ::testing::Not(HasSubstr("clamped")));
}

TEST(WeightsClamped, BeyondADoublesRangeIsOutsideToo) {
    ScratchFolder folder;
    // 1e999 is beyond the largest double, about 1.8e308, so turning the text into a number
    // overflows. The tool must still treat the values as weights out of range, 1 for the positive
    // and 0 for the negative, and not refuse the file.
    WriteFile(folder.Path() / "in.ply",
              "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\nproperty double y\nproperty double z\n"
              "property double nx\nproperty double ny\nproperty double nz\nproperty double w\nend_header\n"
              "0.125 0.375 0 0.48 0.6 0.64 1e999\n0.375 0.375 0.0625 0.48 0.6 0.64 -1e999\n");
    const RunResult r = RunVorrel({"deform", "in.ply", "-o", "out.ply", "--weights", "w"}, folder.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("2 of 2 outside [0, 1], clamped"));
    const std::vector<Point> got = vorrel::mesh::ReadMeshFile(folder.Path() / "out.ply")->Objects().at(0).positions;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0], (Point{0.125, 0.375, 0.0})) << "a weight of 1 moves the point";
    EXPECT_EQ(got[1], (Point{0.375, 0.375, 0.0625})) << "a weight of 0 keeps it";
}

}  // namespace

namespace {

// --direction and --axis-scale over every format: along one axis the other coordinates
// keep their rest bits; radially each point moves along the line from the centre; an axis
// scale gives each axis its share of the move along the normals.
struct DirectionFormat {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    bool single_precision;
};

void PrintTo(const DirectionFormat& c, std::ostream* os) { *os << c.name; }

// OBJ takes part here although it is refused for weights: an axis, a centre and a scale come from
// the command line and need no values stored per point.
const DirectionFormat kDirectionFormats[] = {
    {"Obj", "grid.obj", fixtures::ObjWithNormals, false},
    {"PlyAscii", "grid.ply", [] { return PlyWithWeights(false); }, false},
    {"PlyBinary", "grid.ply", [] { return PlyWithWeights(true); }, false},
    {"Glb", "grid.glb", GlbWithWeights, true},
};

class DirectionRun : public ::testing::TestWithParam<DirectionFormat> {
protected:
    void SetUp() override {
        input = folder.Path() / GetParam().file;
        WriteFile(input, GetParam().bytes());
    }

    // Unlike FileRun's, this one takes a name without an extension and adds the input's. A failed
    // run again returns an empty vector, so callers compare sizes before they index.
    std::vector<Point> Deform(std::vector<std::string> options, const std::string& name) {
        const std::filesystem::path out = folder.Path() / (name + input.extension().string());
        std::vector<std::string> args{"deform", input.string(), "-o", out.string()};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = RunVorrel(args, folder.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        if (r.status != 0) return {};
        return vorrel::mesh::ReadMeshFile(out)->Objects().at(0).positions;
    }

    std::vector<Point> Rest() const { return vorrel::mesh::ReadMeshFile(input)->Objects().at(0).positions; }

    ScratchFolder folder;
    std::filesystem::path input;
};

// Expects 0, 1 or 2; any other number yields z.
double Axis(const Point& p, int c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; }

TEST_P(DirectionRun, AlongOneAxisTheOthersKeepTheirBits) {
    const std::vector<Point> rest = Rest();
    const char* axes[] = {"x", "y", "z"};
    for (int along = 0; along < 3; ++along) {
        SCOPED_TRACE(axes[along]);
        const std::vector<Point> got = Deform({"--direction", axes[along]}, std::string("along_") + axes[along]);
        ASSERT_EQ(got.size(), rest.size());
        // Counts the points that moved along the chosen axis. Without it, a run that left the
        // whole mesh at rest would pass the checks on the other two axes.
        int moved = 0;
        for (std::size_t i = 0; i < rest.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                const double g = Axis(got[i], c), r = Axis(rest[i], c);
                if (c != along)
                    EXPECT_EQ(std::memcmp(&g, &r, 8), 0) << "point " << i << " axis " << c;
                else if (g != r)
                    ++moved;
            }
        EXPECT_EQ(moved, static_cast<int>(rest.size())) << "every point moves along " << axes[along];
    }
}

TEST_P(DirectionRun, RadialMovesAwayFromTheCentreOrTowardsIt) {
    const std::vector<Point> rest = Rest();
    // The centre lies below the grid, at least 1.375 away from every point in y, so no point sits
    // on it and each has a definite direction.
    const std::vector<Point> got = Deform({"--direction", "radial:0.375,-1,0.25"}, "radial");
    ASSERT_EQ(got.size(), rest.size());
    const double tolerance = GetParam().single_precision ? 1e-6 : 1e-12;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const double d[3] = {rest[i].x - 0.375, rest[i].y + 1.0, rest[i].z - 0.25};
        const double m[3] = {got[i].x - rest[i].x, got[i].y - rest[i].y, got[i].z - rest[i].z};
        // The cross product divided by both lengths is the sine of the angle between the move and
        // the line. It vanishes for a move towards the centre as well as for one away from it, so
        // either sign passes.
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double moved = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        ASSERT_GT(moved, 1e-4) << "point " << i << " does not move";
        // The move is parallel to the line from the centre: their cross product is nought.
        const double cross[3] = {d[1] * m[2] - d[2] * m[1], d[2] * m[0] - d[0] * m[2], d[0] * m[1] - d[1] * m[0]};
        // Rounding errs by a fixed amount in the positions, which weighs more the shorter the
        // move, hence the division by moved. For a float format and a move of 0.01 the sine may
        // reach 1e-6 * 10 / 0.01 = 0.001.
        for (double c : cross) EXPECT_NEAR(c / (length * moved), 0.0, tolerance * 10 / moved) << "point " << i;
    }
}

TEST_P(DirectionRun, AxisScaleGivesEachAxisItsShare) {
    const std::vector<Point> rest = Rest();
    const std::vector<Point> whole = Deform({}, "whole");
    // One value for each kind of share: 0 must leave x at rest, 1 must give z the whole run's
    // value exactly, and 0.5 puts y halfway, where only rounding may differ.
    const std::vector<Point> got = Deform({"--axis-scale", "0,0.5,1"}, "scaled");
    ASSERT_EQ(got.size(), rest.size());
    ASSERT_EQ(whole.size(), rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(got[i].x, rest[i].x) << "point " << i;
        EXPECT_EQ(got[i].z, whole[i].z) << "point " << i;
        ASSERT_NE(whole[i].y, rest[i].y) << "point " << i << " does not move: the case shows nothing";
        const double expected = rest[i].y + 0.5 * (whole[i].y - rest[i].y);
        EXPECT_NEAR(got[i].y, expected, GetParam().single_precision ? 4e-7 * std::abs(expected) : 1e-12) << "point " << i;
    }
}

TEST_P(DirectionRun, NormalIsTheDefault) { EXPECT_EQ(Deform({"--direction", "normal"}, "normal"), Deform({}, "plain")); }

INSTANTIATE_TEST_SUITE_P(Formats, DirectionRun, ::testing::ValuesIn(kDirectionFormats),
                         [](const ::testing::TestParamInfo<DirectionFormat>& c) { return std::string(c.param.name); });

TEST(DirectionRefused, WhatIsNoDirectionOrScale) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "in.ply", PlyWithWeights(false));
    // In turn: a word that is no direction, a centre short of a number, a scale short of a number,
    // and a scale with a letter among its numbers. The message must quote the option and its value
    // as typed, followed by a colon.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--direction", "w"}, {"--direction", "radial:1,2"}, {"--axis-scale", "1,2"}, {"--axis-scale", "1,x,2"}}) {
        std::vector<std::string> args{"deform", "in.ply", "-o", "out.ply"};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = RunVorrel(args, folder.Path());
        EXPECT_EQ(r.status, 2) << options[0] << " " << options[1];
        EXPECT_THAT(r.err, HasSubstr(options[0] + " " + options[1] + ": ")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.ply"));
    }
    // Here "z" is a valid direction and the mesh is what cannot take it, so the status is 1 and
    // not 2.
    WriteFile(folder.Path() / "c.obj", fixtures::ObjCurves());
    const RunResult curves = RunVorrel({"deform", "c.obj", "-o", "o.obj", "--direction", "z"}, folder.Path());
    EXPECT_EQ(curves.status, 1);
    EXPECT_THAT(curves.err, HasSubstr("a curve list takes no directions but its own"));
}

}  // namespace

namespace {

// --direction attribute:NAME over PLY (NAME_x/_y/_z and NAMEx/y/z) and glb (a float VEC3
// and a normalized byte one): each point moves along its vector at unit length, whatever
// its length in the file; a zero vector keeps the point at rest.
constexpr int kVectors[kPoints][3] = {{0, 0, 127},  {0, -64, 0},     {127, 0, 0},   {0, 0, 0}, {75, 0, 100},
                                      {25, 50, 50}, {-100, -100, -100}, {0, 0, -127}, {25, 50, 0}};

std::string PlyWithDirections(bool binary, const std::string& first_x = "0") {
    // The file holds the vectors twice: as doubles named dir_x and so on, and as floats named ux
    // and so on at a quarter of the length. Both point the same way, so the same expectations
    // serve both spellings. Dividing these small integers by 4 is exact in a float.
    std::string s = PlyGridStart(binary, "property double dir_x\nproperty double dir_y\nproperty double dir_z\n"
                                         "property float ux\nproperty float uy\nproperty float uz\n");
    for (int i = 0; i < kPoints; ++i) {
        const int* v = kVectors[i];
        PutPointAndNormal(s, i, binary);
        if (binary) {
            for (int c = 0; c < 3; ++c) Put<double>(s, v[c]);
            for (int c = 0; c < 3; ++c) Put<float>(s, static_cast<float>(v[c]) / 4);
        } else {
            // first_x replaces the text of point 0's x, which lets a case write a number no double
            // can hold. The binary branch ignores it.
            s += (i == 0 ? first_x : std::to_string(v[0])) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
            for (int c = 0; c < 3; ++c) s += " " + vorrel::mesh::ShortestText(v[c] / 4.0);
            s += "\n";
        }
    }
    return s;
}

// A point cloud: POSITION, NORMAL, _DIRECTION (float, count of them) and _DIRECTION_I8
// (normalized bytes, 4 apart).
std::string GlbWithDirections(int count = kPoints) {
    std::string bin;
    for (int i = 0; i < kPoints; ++i)
        for (double v : {Position(i).x, Position(i).y, Position(i).z}) Put<float>(bin, static_cast<float>(v));
    for (int i = 0; i < kPoints; ++i)
        for (double v : {kNormal.x, kNormal.y, kNormal.z}) Put<float>(bin, static_cast<float>(v));
    // count may differ from the nine points, to make an attribute that does not fit the positions;
    // the modulo keeps the index in the table if it is larger. Halving changes each vector's
    // length but not its direction.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) Put<float>(bin, static_cast<float>(kVectors[i % kPoints][c]) * 0.5f);
    // Every component lies within -127 to 127 and so fits a signed byte. The fourth byte is
    // padding that brings each vector to 4 bytes, which the view declares as its byteStride;
    // without that stride a reader would take the vectors as 3 bytes apart.
    for (int i = 0; i < kPoints; ++i) {
        for (int c = 0; c < 3; ++c) Put<std::int8_t>(bin, static_cast<std::int8_t>(kVectors[i][c]));
        Put<std::int8_t>(bin, 0);
    }
    using Json = nlohmann::ordered_json;
    // The last view's offset follows from this size. With 9 vectors it is 108 bytes and the byte
    // vectors start at 324; with 8 it is 96 and they start at 312, so that attribute stays
    // readable whatever the count.
    const std::size_t floats = static_cast<std::size_t>(count) * 12;
    const Json j = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"mesh", 0}, {"name", "grid"}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"_DIRECTION", 2}, {"_DIRECTION_I8", 3}}}, {"mode", 0}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}, {"min", {0.125, 0.375, 0.0}},
           {"max", {0.625, 1.375, 0.5}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}},
          {{"bufferView", 3}, {"componentType", 5120}, {"normalized", true}, {"count", 9}, {"type", "VEC3"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 108}, {"byteLength", 108}},
          {{"buffer", 0}, {"byteOffset", 216}, {"byteLength", floats}},
          {{"buffer", 0}, {"byteOffset", 216 + floats}, {"byteLength", 36}, {"byteStride", 4}}}},
        {"buffers", {{{"byteLength", bin.size()}}}}};
    return fixtures::GlbOf(j.dump(), bin);
}

// The glb with its accessor 2 pointing at a bufferView it lacks (the same length of JSON).
std::string WithoutViewTwo(std::string glb) {
    // Found only because the dump has no spaces and bufferView is the first key of each accessor.
    // The new index has one digit as well, so the text keeps its length, and with four views in
    // these fixtures 7 names none.
    const std::string view = "{\"bufferView\":2,";
    const std::size_t at = glb.find(view);
    // The sentence is returned as the file's content, so a changed fixture cannot slip through as
    // an intact glb.
    if (at == std::string::npos) return "the fixture has no accessor of bufferView 2";
    return glb.replace(at, view.size(), "{\"bufferView\":7,");
}

struct AttributeFormat {
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
    // The name after "attribute:". For PLY it is the stem before _x or x, so dir stands for dir_x,
    // dir_y, dir_z and u for ux, uy, uz; for glTF it is the attribute's whole name.
    const char* attribute;
    bool single_precision;
};

void PrintTo(const AttributeFormat& c, std::ostream* os) { *os << c.name; }

const AttributeFormat kAttributeFormats[] = {
    {"PlyAscii", "grid.ply", [] { return PlyWithDirections(false); }, "dir", false},
    {"PlyBinary", "grid.ply", [] { return PlyWithDirections(true); }, "dir", false},
    {"PlyAsciiNoUnderscore", "grid.ply", [] { return PlyWithDirections(false); }, "u", false},
    {"PlyBinaryNoUnderscore", "grid.ply", [] { return PlyWithDirections(true); }, "u", false},
    {"GlbFloat", "grid.glb", [] { return GlbWithDirections(); }, "_DIRECTION", true},
    {"GlbNormalizedBytes", "grid.glb", [] { return GlbWithDirections(); }, "_DIRECTION_I8", true},
};

class AttributeDirectionRun : public FileRun, public ::testing::TestWithParam<AttributeFormat> {
protected:
    // Does what FileRun::Write does, which takes a FormatCase and not this fixture's parameter.
    void SetUp() override {
        input = folder.Path() / GetParam().file;
        WriteFile(input, GetParam().bytes());
    }

    std::string Ext() const { return input.extension().string(); }
    std::string Along() const { return std::string("attribute:") + GetParam().attribute; }
};

TEST_P(AttributeDirectionRun, EachPointMovesAlongItsUnitVector) {
    const std::vector<Point> rest = vorrel::mesh::ReadMeshFile(input)->Objects().at(0).positions;
    const std::vector<Point> got = Deform({"--direction", Along()}, "along" + Ext());
    // Moves along plain axes serve as exact references: point 0's vector is (0, 0, 127) and point
    // 2's (127, 0, 0), so once brought to unit length they must give the same bits as the
    // directions z and x.
    const std::vector<Point> along_x = Deform({"--direction", "x"}, "x" + Ext());
    const std::vector<Point> along_z = Deform({"--direction", "z"}, "z" + Ext());
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kPoints));
    ASSERT_EQ(along_x.size(), got.size());
    ASSERT_EQ(along_z.size(), got.size());
    // A vector along +x or +z at any length is that axis's unit vector: the same bits.
    EXPECT_EQ(got[0], along_z[0]);
    EXPECT_EQ(got[2], along_x[2]);
    EXPECT_EQ(got[3], rest[3]) << "a zero vector moves nothing";
    const double tolerance = GetParam().single_precision ? 1e-6 : 1e-12;
    for (int i = 0; i < kPoints; ++i) {
        // Point 3's vector is zero, and dividing by its length or its move below would be a
        // division by zero. It was compared with the rest above.
        if (i == 3) continue;
        const double v[3] = {double(kVectors[i][0]), double(kVectors[i][1]), double(kVectors[i][2])};
        const double m[3] = {got[i].x - rest[i].x, got[i].y - rest[i].y, got[i].z - rest[i].z};
        // Point 4's vector (75, 0, 100) has length 125, so its move must split as 0.6, 0, 0.8
        // whether the file stores it whole, halved, quartered or as normalized bytes.
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double moved = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        ASSERT_GT(moved, 1e-4) << "point " << i << " does not move";
        for (int c = 0; c < 3; ++c) {
            // A zero component must leave the coordinate's bits alone, which the tolerance of the
            // next check would not notice.
            if (v[c] == 0.0) {
                const double g = Axis(got[i], c), r = Axis(rest[i], c);
                EXPECT_EQ(std::memcmp(&g, &r, 8), 0) << "point " << i << " axis " << c << " moves";
            }
            // Along the vector, not against it: each axis moves by its share of the move.
            EXPECT_NEAR(m[c] / moved, v[c] / length, tolerance * 10 / moved) << "point " << i << " axis " << c;
        }
    }
}

TEST_P(AttributeDirectionRun, APresetsHostBlockIsTheCommandLine) {
    WriteFile(folder.Path() / "along.json", "{\"host\": {\"direction\": \"" + Along() + "\"}}");
    const std::vector<Point> preset = Deform({"--preset", (folder.Path() / "along.json").string()}, "preset" + Ext());
    // Makes sure there is a result, as two empty ones would be equal.
    ASSERT_EQ(preset.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(preset, Deform({"--direction", Along()}, "line" + Ext()));
    EXPECT_NE(preset, Deform({}, "plain" + Ext()));
}

INSTANTIATE_TEST_SUITE_P(Formats, AttributeDirectionRun, ::testing::ValuesIn(kAttributeFormats),
                         [](const ::testing::TestParamInfo<AttributeFormat>& c) { return std::string(c.param.name); });

// Vectors that cannot be read, or are not one finite vector a point; an attribute, of
// vectors or of weights, whose bufferView the file lacks.
const RefusedCase kAttributeRefused[] = {
    {"Obj", "grid.obj", fixtures::ObjWithNormals, {"--direction", "attribute:dir"}, 1,
     "is an OBJ file, which has no vectors per point to read directions from"},
    {"PlyNoSuchProperties", "grid.ply", [] { return PlyWithDirections(false); }, {"--direction", "attribute:n_"}, 1,
     "no properties n__x, n__y, n__z (nor n_x, n_y, n_z)"},
    {"PlyNotFinite", "grid.ply", [] { return PlyWithDirections(false, "1e999"); }, {"--direction", "attribute:dir"}, 1,
     "direction attribute:dir of mesh: the vector of point 0 is not finite"},
    {"GltfNoSuchAttribute", "grid.glb", [] { return GlbWithDirections(); }, {"--direction", "attribute:_AIM"}, 1,
     "no vertex attribute '_AIM'"},
    {"GltfNotAVec3", "grid.glb", GlbWithWeights, {"--direction", "attribute:COLOR_0"}, 1,
     "attribute 'COLOR_0' has 4 values a point, not three (VEC3)"},
    {"GltfTooFew", "grid.glb", [] { return GlbWithDirections(8); }, {"--direction", "attribute:_DIRECTION"}, 1,
     "8 vectors for 9 points"},
    {"GltfAttributeWithoutItsView", "grid.glb", [] { return WithoutViewTwo(GlbWithDirections()); },
     {"--direction", "attribute:_DIRECTION"}, 1, "attribute '_DIRECTION' has no valid bufferView"},
    {"GltfWeightsWithoutTheirView", "grid.glb", [] { return WithoutViewTwo(GlbWithWeights()); }, {"--weights", "_WEIGHT"}, 1,
     "attribute '_WEIGHT' has no valid bufferView"},
    {"NoName", "grid.ply", [] { return PlyWithDirections(false); }, {"--direction", "attribute:"}, 2,
     "radial:CX,CY,CZ or attribute:NAME"},
};

// Runs the rows above through SaysWhyAndWritesNothing again; the prefix must differ from Inputs to
// keep the test names apart. In PlyNoSuchProperties the name n_ leads to n__x and then n_x, and
// the file's nx matches neither.
INSTANTIATE_TEST_SUITE_P(AttributeDirections, WeightsRefused, ::testing::ValuesIn(kAttributeRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

// Two objects, each with vectors of its own: the first's along z, the second's along x.
std::string GlbOfTwoObjects() {
    std::string bin;
    for (int o = 0; o < 2; ++o) {
        // The second object is the same grid moved by 2 along x, so the two do not share a single
        // position.
        for (int i = 0; i < kPoints; ++i)
            for (double v : {Position(i).x + 2.0 * o, Position(i).y, Position(i).z}) Put<float>(bin, static_cast<float>(v));
        // The lengths are 4 and 0.5, not 1, so the vectors still have to be brought to unit
        // length. There are no normals in this file: the directions alone say where the points go.
        for (int i = 0; i < kPoints; ++i)
            for (float v : {o == 1 ? 0.5f : 0.0f, 0.0f, o == 0 ? 4.0f : 0.0f}) Put<float>(bin, v);
    }
    using Json = nlohmann::ordered_json;
    Json accessors = Json::array(), views = Json::array(), meshes = Json::array();
    for (int o = 0; o < 2; ++o) {
        // Object o owns accessors 2 * o and 2 * o + 1 and the views of the same numbers. Each
        // object fills 216 bytes, positions and then vectors, so the second one's vectors start at
        // 324.
        accessors.push_back({{"bufferView", 2 * o}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"},
                             {"min", {0.125 + 2.0 * o, 0.375, 0.0}}, {"max", {0.625 + 2.0 * o, 1.375, 0.5}}});
        accessors.push_back({{"bufferView", 2 * o + 1}, {"componentType", 5126}, {"count", 9}, {"type", "VEC3"}});
        views.push_back({{"buffer", 0}, {"byteOffset", 216 * o}, {"byteLength", 108}});
        views.push_back({{"buffer", 0}, {"byteOffset", 216 * o + 108}, {"byteLength", 108}});
        meshes.push_back({{"name", o == 0 ? "along_z" : "along_x"},
                          {"primitives", {{{"attributes", {{"POSITION", 2 * o}, {"_DIRECTION", 2 * o + 1}}}, {"mode", 0}}}}});
    }
    const Json j = {{"asset", {{"version", "2.0"}}},
                    {"scene", 0},
                    {"scenes", {{{"nodes", {0, 1}}}}},
                    {"nodes", {{{"mesh", 0}}, {{"mesh", 1}}}},
                    {"meshes", meshes},
                    {"accessors", accessors},
                    {"bufferViews", views},
                    {"buffers", {{{"byteLength", bin.size()}}}}};
    return fixtures::GlbOf(j.dump(), bin);
}

// Each object of a file moves along its own vectors, however many jobs make the scene.
TEST(AttributeDirections, EachObjectTakesItsOwnVectorsOnAnyJobCount) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "two.glb", GlbOfTwoObjects());
    const auto rest = vorrel::mesh::ReadMeshFile(folder.Path() / "two.glb")->Objects();
    ASSERT_EQ(rest.size(), 2u);
    // Fixes the order of the objects, since everything below takes index 0 for the one that moves
    // along z.
    ASSERT_EQ(rest[0].name, "along_z");
    std::vector<std::vector<Point>> runs;
    // Three jobs for two objects is more jobs than objects, a case where splitting the work could
    // mix up whose vectors are used.
    for (const char* jobs : {"1", "3"}) {
        const std::string out = std::string("out_") + jobs + ".glb";
        const RunResult r =
            RunVorrel({"deform", "two.glb", "-o", out, "--direction", "attribute:_DIRECTION", "--jobs", jobs}, folder.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const auto got = vorrel::mesh::ReadMeshFile(folder.Path() / out)->Objects();
        ASSERT_EQ(got.size(), 2u);
        for (int o = 0; o < 2; ++o) {
            const int along = o == 0 ? 2 : 0;
            ASSERT_EQ(got[o].positions.size(), rest[o].positions.size());
            for (std::size_t i = 0; i < rest[o].positions.size(); ++i)
                for (int c = 0; c < 3; ++c) {
                    const double g = Axis(got[o].positions[i], c), r0 = Axis(rest[o].positions[i], c);
                    if (c == along)
                        EXPECT_NE(g, r0) << "object " << o << " point " << i << " does not move along axis " << c;
                    else
                        EXPECT_EQ(std::memcmp(&g, &r0, 8), 0) << "object " << o << " point " << i << " axis " << c;
                }
            // Filled run by run and object by object: 0 and 1 come from one job, 2 and 3 from
            // three.
            runs.push_back(got[o].positions);
        }
    }
    // Reached only with four entries in runs, since a failed ASSERT above leaves the test. The
    // positions must be equal, with no tolerance, whatever the number of jobs.
    EXPECT_EQ(runs[0], runs[2]) << "the first object over 1 and 3 jobs";
    EXPECT_EQ(runs[1], runs[3]) << "the second object over 1 and 3 jobs";
}

}  // namespace
