// Bad input to `vorrel`: one line on standard error, exit status 1 (2 for a wrong command
// line), the input untouched and no output file, not even a partial one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;

// One row of the table: the files to lay out, the command line to run, and what the failure must
// look like. The rows are brace-initialised in field order, so a new field belongs at the end with
// a default, as input has.
struct ErrorCase {
    const char* name;
    // Pairs of name and bytes. The test creates no parent folders, so a name must sit directly in
    // the scratch folder; the bytes "<folder>" make a directory of that name instead of a file.
    std::vector<std::pair<std::string, std::string>> files;  // written before the run
    std::vector<std::string> args;
    int status;
    // Looked for as a substring of the error line, so a row can give just the part that matters
    // and leave out the "vorrel: " prefix, which the test checks separately.
    const char* message;
    std::string input = "";  // standard input
};

std::string Ply(const std::string& after_header) {
    return "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + after_header;
}

// A valid mesh for the rows whose mistake lies in the options, the preset or the output name, so
// that the mesh itself cannot be what the run complains about.
const std::string kGood = fixtures::ObjWithNormals();
// The valid PLY serves rows about weights, directions and falloffs. An OBJ would be refused
// earlier in some of them, because it has no values per point to read, as the rows ending in
// OfAnObj show.
const std::string kPlyGood = fixtures::Ply(fixtures::PlyEncoding::Ascii);

// Holds no state: each row makes its own scratch folder in the test body, so rows cannot see one
// another's files.
class BadInput : public ::testing::TestWithParam<ErrorCase> {};

// The order matters: the files are written, the folder is listed, the program runs, and then the
// listing and the bytes are compared with what was there before.
TEST_P(BadInput, GivesOneLineAndLeavesNoOutput) {
    const ErrorCase& c = GetParam();
    ScratchFolder folder;
    for (const auto& [name, bytes] : c.files) {
        if (bytes == "<folder>") std::filesystem::create_directory(folder.Path() / name);
        else WriteFile(folder.Path() / name, bytes);
    }
    // Listed after the inputs are written and before the run, so an output or a leftover partial
    // file shows up as a difference in the comparison further down.
    const std::vector<std::string> before = FilesIn(folder.Path());
    const RunResult r = RunVorrel(c.args, folder.Path(), c.input);
    EXPECT_EQ(r.status, c.status);
    // An ASSERT, because the lines below index the first error line; with a silent run there would
    // be no element to read.
    ASSERT_EQ(r.ErrorLines().size(), 1u) << r.err;
    EXPECT_THAT(r.ErrorLines()[0], HasSubstr(c.message));
    // Searching backwards from position 0 can match nowhere but at the very start, so this is a
    // test for the prefix.
    EXPECT_EQ(r.ErrorLines()[0].rfind("vorrel: ", 0), 0u) << r.ErrorLines()[0];
    EXPECT_EQ(FilesIn(folder.Path()), before);
    // The listing compares what is in the folder, not what the files hold, so the contents are
    // read back too. Folder entries are skipped since they have no bytes to read.
    for (const auto& [name, bytes] : c.files) {
        if (bytes != "<folder>") {
            EXPECT_EQ(ReadFile(folder.Path() / name), bytes) << name;
        }
    }
}

// Some expected positions come from counting. In MalformedBinaryPly the header is 169 bytes and
// two points of three 4-byte floats take 24, so the face record starts at byte 193; it announces 3
// indices, 12 bytes, and 4 follow. Its bytes carry an explicit length of 5 because a zero byte
// would otherwise end the string. In AFrameOverwritesTheInput the clash is in frame 2 alone:
// "in_#.obj" becomes in_2.obj, the input's own name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::ValuesIn(std::vector<ErrorCase>{
        {"MissingFile", {}, {"deform", "none.obj", "-o", "out.obj"}, 1, "none.obj: cannot open: No such file"},
        {"FolderAsInput", {{"in.obj", "<folder>"}}, {"deform", "in.obj", "-o", "out.obj"}, 1, "in.obj: is a folder"},
        {"MalformedObj", {{"in.obj", "v 0 0 0\nv 1 0 0\nv 0 1 zero\nf 1 2 3\n"}}, {"deform", "in.obj", "-o", "out.obj"}, 1,
         "in.obj:3: 'zero' is not a number"},
        {"MalformedBinaryPly",
         {{"in.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
                     "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n" +
                         std::string(24, '\0') + std::string("\x03\x01\x00\x00\x00", 5)}},
         {"deform", "in.ply", "-o", "out.ply"}, 1, "in.ply: byte 193: a list of 3 values runs past the end of the file"},
        {"ObjFaceIndexOutOfRange", {{"in.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"}}, {"deform", "in.obj", "-o", "out.obj"}, 1,
         "in.obj:4: vertex index 9 is out of range (the file has 3)"},
        {"PlyFaceIndexOutOfRange", {{"in.ply", Ply("0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n")}}, {"deform", "in.ply", "-o", "out.ply"}, 1,
         "uses vertex 3, out of range (the file has 3 vertices)"},
        {"HeaderCountTooLarge",
         {{"in.ply", "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nproperty float y\n"
                     "property float z\nend_header\n0 0 0\n"}},
         {"deform", "in.ply", "-o", "out.ply"}, 1, "in.ply:3: element 'vertex' declares 4000000000 records"},
        {"GltfAccessorLongerThanItsBuffer",
         {{"in.gltf", [] {
               // Built by a lambda called on the spot, since the row needs a string and the
               // fixture's JSON has to be altered first.
               std::string j = fixtures::GltfJson("in.bin");
               // The search text is ten characters long, so exactly that is replaced, at its first
               // occurrence: a count of 9 turns into 90, more than the buffer holds. Were the text
               // absent from the fixture, find would return npos and replace would throw, so the
               // row cannot quietly run with an unaltered file.
               j.replace(j.find("\"count\": 9"), 10, "\"count\": 90");
               return j;
           }()},
          {"in.bin", fixtures::GltfBuffer()}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "in.gltf: "},
        {"NaNCoordinate", {{"in.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n"}}, {"deform", "in.obj", "-o", "out.obj"}, 1,
         "in.obj:2: a vertex has a coordinate that is not finite (nan)"},
        {"InfiniteCoordinate", {{"in.ply", Ply("0 0 0\n1 inf 0\n0 1 0\n3 0 1 2\n")}}, {"deform", "in.ply", "-o", "out.ply"}, 1,
         "in.ply:11: vertex 1 has a coordinate that is not finite"},
        {"UnknownParameter", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.obj", "--set", "Perlin_speed=2"}, 1,
         "unknown parameter 'Perlin_speed' (valid names: Mute, Displacement, Swim, Surface_decay, Perlin_active,"},
        {"UnknownParameterKey", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "o_#.obj", "--frames", "1-2", "--key", "Time=1:0"}, 1,
         "unknown parameter 'Time'"},
        {"ValueNotANumber", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.obj", "--set", "Displacement=lots"}, 1,
         "parameter Displacement: 'lots' is not a number"},
        {"BooleanNotTrueOrFalse", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.obj", "--set", "Swim=maybe"}, 1,
         "parameter Swim: 'maybe' is not true or false"},
        {"ChoiceNeitherNumberNorLabel", {}, {"page", "--set", "Perlin_rot_order=zyx"}, 1,
         "parameter Perlin_rot_order: 'zyx' is not a number or one of its choices (XYZ=0, XZY=1, YXZ=2, YZX=3, ZXY=4, ZYX=5)"},
        {"ChoiceLabelInAPresetKey", {{"p.json", "{\"keys\": {\"Surface_decay\": [[1, \"U\"]]}}"}}, {"page", "--preset", "p.json"}, 1,
         "parameter Surface_decay: 'U' is not a number or one of its choices (None=0, V=1, V inverse=2)"},
        {"FractionForAnInteger", {{"in.obj", kGood}}, {"page", "--set", "Perlin_complexity=2.5"}, 1,
         "parameter Perlin_complexity: '2.5' is not a whole number"},
        {"OutputIsTheInput", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "./in.obj"}, 1, "the output would overwrite the input"},
        {"AFrameOverwritesTheInput", {{"in_2.obj", kGood}}, {"deform", "in_2.obj", "-o", "in_#.obj", "--frames", "1-3"}, 1,
         "in_2.obj: the output would overwrite the input"},
        {"UnwritableOutput", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "no/such/folder/out.obj"}, 1,
         "no/such/folder/out.obj: cannot write"},
        {"OutputInAnotherFormat", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.ply"}, 1, "the output must have the input's format"},
        {"UnknownFormat", {{"in.stl", "solid x\n"}}, {"deform", "in.stl", "-o", "out.stl"}, 1,
         "unknown file type '.stl' (supported: .obj, .ply, .gltf, .glb)"},
        {"PresetNotJson", {{"in.obj", kGood}, {"p.json", "{\"set\": {"}}, {"deform", "in.obj", "-o", "out.obj", "--preset", "p.json"}, 1,
         "p.json: byte 10: not valid JSON"},
        {"PresetNameNotShipped", {}, {"page", "--preset", "centered"}, 1,
         "--preset centered: no such file, and no preset of that name is shipped (shipped: centred)"},
        {"PresetFileNamedAsAShippedOne", {}, {"page", "--preset", "centred.json"}, 1, "centred.json: cannot open"},
        {"PresetUnknownSection", {{"p.json", "{\"values\": {}}"}}, {"page", "--preset", "p.json"}, 1, "unknown section \"values\""},
        {"PresetHostUnknownEntry", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"weight\": \"w\"}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1, "p.json: host.weight: unknown"},
        {"PresetHostFalloffNoSphere", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"falloff\": \"box:1\"}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1, "p.json: host.falloff: falloff box:1: expected sphere:"},
        {"PresetHostFalloffUnknownShape", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"falloff\": \"cone:1,2\"}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1,
         "p.json: host.falloff: falloff cone:1,2: expected sphere:CX,CY,CZ,INNER,OUTER, box:CX,CY,CZ,HX,HY,HZ,SOFT or "
         "plane:PX,PY,PZ,NX,NY,NZ,WIDTH"},
        {"PresetHostDirectionUnknown", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"direction\": \"up\"}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1, "p.json: host.direction: direction up: expected normal, x"},
        {"PresetHostDirectionAttributeWithoutName", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"direction\": \"attribute:\"}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1,
         "p.json: host.direction: direction attribute:: expected normal, x, y, z, radial:CX,CY,CZ or attribute:NAME"},
        {"PresetHostDirectionAttributeOfAnObj", {{"in.obj", kGood}, {"p.json", "{\"host\": {\"direction\": \"attribute:d\"}}"}},
         {"deform", "in.obj", "-o", "out.obj", "--preset", "p.json"}, 1,
         "direction attribute:d: in.obj is an OBJ file, which has no vectors per point to read directions from (PLY "
         "vertex properties d_x, _y, _z or a glTF VEC3 attribute have)"},
        {"DirectionAttributeThePlyLacks", {{"in.ply", kPlyGood}}, {"deform", "in.ply", "-o", "out.ply", "--direction", "attribute:d"},
         1, "direction attribute:d: in.ply: the vertex element has no properties d_x, d_y, d_z (nor dx, dy, dz)"},
        {"PresetHostAxisScaleNotText", {{"in.ply", kPlyGood}, {"p.json", "{\"host\": {\"axis_scale\": [1, 1, 0]}}"}},
         {"deform", "in.ply", "-o", "out.ply", "--preset", "p.json"}, 1, "p.json: host.axis_scale: expected \"SX,SY,SZ\""},
        {"ViewPresetWeightsOfAnObj", {{"in.obj", kGood}, {"p.json", "{\"host\": {\"weights\": \"w\"}}"}},
         {"view", "in.obj", "--preset", "p.json", "--no-open"}, 1,
         "weights w: in.obj is an OBJ file, which has no values per point to read weights from"},
        {"ViewInvertingNoWeights", {{"in.ply", kPlyGood}}, {"view", "in.ply", "--invert-weights", "--no-open"}, 1,
         "--invert-weights: there are no --weights to invert"},
        {"PresetNumberBeyondADouble", {{"p.json", "{\"set\": {\"Displacement\": 1e999}}"}}, {"page", "--preset", "p.json"}, 1,
         "p.json: not valid JSON: number overflow parsing '1e999'"},
        {"PluginMissing", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.obj", "--plugin", "nothere.so"}, 1,
         "cannot load the plug-in ./nothere.so: not a plug-in: no such file"},
        {"NoiseInputNotAPoint", {}, {"noise"}, 1, "standard input:2: expected three numbers \"x y z\"", "1 2 3\n1 2\n"},
        {"UsageRangeWithoutHashes", {{"in.obj", kGood}}, {"deform", "in.obj", "-o", "out.obj", "--frames", "1-3"}, 2,
         "needs a run of '#'"},
        {"UsageUnknownCommand", {}, {"bend"}, 2, "unknown command 'bend'"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
