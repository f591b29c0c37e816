// Hostile files and surroundings: `vorrel deform` never writes over a file that the
// input uses, never reads a file from outside the input's folder unless told to, and
// never crashes; where it refuses, it says why in one line and leaves every file as it
// was, with no output and no temporary; where the input is legal, the result is right.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "temporary_names.h"
#include "vorrel_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// Every file under root, by its path from there, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // A map compares with == by name and bytes together, so two of these snapshots, one from
    // before a run and one from after, show any file added, removed or changed.
    std::map<std::string, std::string> files;
    // Folders, pipes and links to devices are passed over: reading a pipe would wait for a writer
    // and /dev/zero has no end. A link to a regular file counts as one, but fs::relative resolves
    // links, so it is entered under its target's path. If a run replaced the link by a file, a new
    // name would appear.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    return files;
}

// Reads the plug-in that stands beside the program under test. Rows use the function itself as a
// file's source, or cut its result to 20000 bytes, so the library is read when such a case runs
// and not while the table is built.
std::string Plugin() { return ReadFile(fs::path(VORREL_PROGRAM).parent_path() / "TQVORRELPlugin.so"); }

// The grid's glTF with its buffer at uri and, when image is not empty, a picture there.
std::string Gltf(const std::string& uri, const std::string& image = "") {
    Json j = Json::parse(fixtures::GltfJson(uri));
    // The three levels of braces make a list holding one object with one entry. Without an image
    // the document keeps whatever the fixture gives it.
    if (!image.empty()) j["images"] = {{{"uri", image}}};
    return j.dump(2);
}

// A million points in a binary PLY: 24 MB of doubles to read, and as much again for each job.
std::string MillionPointPly() {
    // The count declared here must equal the 1000 by 1000 points the loops write. There is no face
    // element, so the file is points alone.
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex 1000000\nproperty float x\nproperty float y\n"
                      "property float z\nend_header\n";
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 1000; ++j) {
            const float p[3] = {static_cast<float>(i), static_cast<float>(j), 0.0f};
            // Appends the three floats as the machine holds them in memory, 12 bytes a point and
            // 12 MB in all. That agrees with the header's byte order on a little-endian machine.
            ply.append(reinterpret_cast<const char*>(p), sizeof p);
        }
    return ply;
}

// The grid's glTF with its points cut to the first five: the faces name points past them.
std::string GltfWithFewerPoints() {
    Json j = Json::parse(fixtures::GltfJson("in.bin"));
    // Both accessors get the same count, so the two still agree with each other. With five points
    // the valid indices are 0 to 4, and GltfIndexOutOfRange expects the complaint at the first
    // index that is 5.
    j["accessors"][0]["count"] = 5;
    j["accessors"][1]["count"] = 5;
    return j.dump(2);
}

// The grid at the end of a chain of 40 nodes, each scaling by 1e10: 1e400 in all.
std::string GltfUnderAChainOfLargeScales() {
    Json j = Json::parse(fixtures::GltfJson("in.bin"));
    // Replaces the fixture's nodes altogether, so the chain is the one way to reach the mesh.
    j["nodes"] = Json::array();
    for (int n = 0; n < 40; ++n) {
        // Each scale is an ordinary number; the product is what overflows. Down to node 29 it is
        // 1e300, and node 30 makes it 1e310, past the largest double of about 1.8e308. That is why
        // the row expects node 30 to be named and not the last one.
        Json node = {{"name", "n" + std::to_string(n)}, {"scale", {1e10, 1e10, 1e10}}};
        // Nodes 0 to 38 each have the next as their one child; node 39 ends the chain and carries
        // the mesh.
        if (n < 39) node["children"] = {n + 1};
        else node["mesh"] = 0;
        j["nodes"].push_back(node);
    }
    // Node 0 is the scene's single root, so the whole chain hangs from it.
    j["scenes"] = {{{"nodes", {0}}}};
    return j.dump(2);
}

// The names that "f_#.ply" gives for frames 1-8. The rows that run out of memory list them as
// frames that may have been finished before the failure.
std::vector<std::string> EightFrames() {
    std::vector<std::string> frames;
    for (int f = 1; f <= 8; ++f) frames.push_back("f_" + std::to_string(f) + ".ply");
    return frames;
}

std::string ManyPropertiesPly() {
    std::string header = "ply\nformat ascii 1.0\nelement vertex 1\n";
    for (int i = 0; i < 200000; ++i) header += "property float p" + std::to_string(i) + "\n";
    return header + "end_header\n";
}

// One row of the table. For status 0 the test uses made, gone and check; for a failure it uses
// message, or_message and, in another sense, made. Rows are brace-initialised in field order, so
// later fields need defaults.
struct HostileCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Written before the run, under the scratch folder; the run is in its folder "run".
    // "@ROOT@" in the bytes stands for the scratch folder's path; no bytes make a symbolic
    // link to secret.bin, "<link:PATH>" one to PATH, "<fifo>" a named pipe, "<folder>" a
    // folder. In names, "@DEAD@", "@LIVE@" and "@AWAY@" stand for the part of a temporary's
    // name after ".tmp-" as a process of this machine that has ended, one that runs and a
    // process of another machine would give it.
    std::vector<std::pair<std::string, std::function<std::string()>>> files;
    std::vector<std::string> args;
    int status;
    const char* message;          // in the one error line; for status 0, nothing is printed on error
    // For status 0: the files that the run adds or replaces, under "run". For a failure:
    // the frames it may have finished before it failed, each whole.
    std::vector<std::string> made = {};
    // Called with the path of the "run" folder after the program has ended. Left null where
    // comparing the files says enough.
    std::function<void(const fs::path& run)> check = nullptr;  // for status 0: the result is right
    // Shell text for RunVorrel that ends in "&&", such as "ulimit -v 200000 &&", where ulimit
    // counts in units of 1024 bytes. A row that sets it is skipped under AddressSanitizer.
    std::string limits = "";
    // The marks are replaced here as in files, so a row can name a temporary whose process number
    // is not known until the test runs.
    std::vector<std::string> gone = {};  // files that the run removes, under "run"
    // Null means that message alone will do. Rows short of memory set it, since which allocation
    // fails first depends on how the threads happen to run.
    const char* or_message = nullptr;     // where the failure may come at one place or another
};

// Wraps fixed bytes as a function, so that they fit the same field as files built on demand. The
// lambda keeps its own copy, so it outlives the argument.
auto Text(std::string bytes) {
    return [bytes] { return bytes; };
}

const std::string kBuffer = fixtures::GltfBuffer();
// Stands for a file outside the input's folder. Since it lies under the scratch folder, the
// snapshots catch any change to it.
const std::string kSecret = "the user's own file\n";

// The deformed copy is the grid with every point moved.
void ExpectGridMoved(const fs::path& file) {
    // The positions are copied, because the mesh they belong to is a temporary that is gone at the
    // end of the statement.
    const auto moved = vorrel::mesh::ReadMeshFile(file)->Objects().at(0).positions;
    // For run/out.gltf this reads given.gltf one folder up, where the program has no business
    // writing. A row that calls this must therefore supply a "given" file with the output's
    // extension, and for glTF the grid.bin it refers to.
    const auto grid = vorrel::mesh::ReadMeshFile(file.parent_path() / ("../given" + file.extension().string()));
    // Stops before the loop if the counts differ, as the loop indexes both lists by the same
    // number.
    ASSERT_EQ(moved.size(), grid->Objects().at(0).positions.size());
    // Asks that each point differs from the original, not where it ended up: a copy that was
    // merely rewritten fails at every point.
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_NE(moved[i], grid->Objects()[0].positions[i]) << i;
}

// Built on the first call and kept for the life of the program. A file whose function is nullptr,
// as inside.bin in BufferBehindALinkOutOfTheFolder, becomes a link to secret.bin.
const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"BufferOutsideTheFolder", {{"secret.bin", Text(kSecret)}, {"run/in.gltf", Text(Gltf("../secret.bin"))}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1,
         "in.gltf: buffer 0: uri \"../secret.bin\" names a file outside the document's folder (--allow-outside-paths"},
        {"BufferAtAnAbsolutePath", {{"grid.bin", Text(kBuffer)}, {"run/in.gltf", Text(Gltf("@ROOT@/grid.bin"))}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "names a file outside the document's folder"},
        {"BufferOutsideTheFolderAllowed", {{"grid.bin", Text(kBuffer)}, {"run/in.gltf", Text(Gltf("../grid.bin"))},
                                           {"given.gltf", Text(Gltf("grid.bin"))}},
         {"deform", "in.gltf", "-o", "out.gltf", "--allow-outside-paths"}, 0, "", {"out.gltf", "out.bin"},
         [](const fs::path& run) { ExpectGridMoved(run / "out.gltf"); }},
        {"BufferBehindALinkOutOfTheFolder",
         {{"secret.bin", Text(kSecret)}, {"run/in.gltf", Text(Gltf("inside.bin"))}, {"run/inside.bin", nullptr}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "uri \"inside.bin\" names a file outside the document's folder"},
        {"EncodedUriNamesTheOutputsBuffer", {{"run/a.gltf", Text(Gltf("b%2Ebin"))}, {"run/b.bin", Text(kBuffer)}},
         {"deform", "a.gltf", "-o", "b.gltf"}, 1, "b.bin: the output would overwrite"},
        {"EncodedSpaceNamesTheOutputsBuffer",
         {{"run/a.gltf", Text(Gltf("my%20model.bin"))}, {"run/my model.bin", Text(kBuffer)}},
         {"deform", "a.gltf", "-o", "my model.gltf"}, 1, "my model.bin: the output would overwrite"},
        {"BufferOnlyInTheCurrentFolder", {{"run/dir/in.gltf", Text(Gltf("c.bin"))}, {"run/c.bin", Text(kBuffer)}},
         {"deform", "dir/in.gltf", "-o", "c.gltf"}, 1, "dir/in.gltf: buffer 0 (\"c.bin\"): no such file in dir"},
        {"OutputNameThatNeedsEscaping",
         {{"run/in.gltf", Text(Gltf("in.bin"))}, {"run/in.bin", Text(kBuffer)}, {"given.gltf", Text(Gltf("grid.bin"))},
          {"grid.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "p%41 x.gltf"}, 0, "", {"p%41 x.gltf", "p%41 x.bin"},
         [](const fs::path& run) {
             // In a uri "%41" means the letter A, so the percent sign of the file's name has to be
             // written as %25 and the space as %20. Written as they stand, the uri would name "pA
             // x.bin", which does not exist.
             EXPECT_EQ(Json::parse(ReadFile(run / "p%41 x.gltf"))["buffers"][0]["uri"], "p%2541%20x.bin");
             ExpectGridMoved(run / "p%41 x.gltf");
         }},
        // Thread stacks of 1 GiB in 3.5 GB of address space: most of the 64 cannot be made.
        {"MoreJobsThanThreads", {{"run/in.obj", Text(fixtures::ObjWithoutNormals())}, {"given.obj", Text(fixtures::ObjWithoutNormals())}},
         {"deform", "-q", "in.obj", "-o", "f_##.obj", "--frames", "1-16", "--jobs", "64"}, 0, "",
         [] {
             // Pads to two digits as the pattern "f_##.obj" does: frame 9 is f_09.obj and frame 16
             // is f_16.obj.
             std::vector<std::string> frames;
             for (int f = 1; f <= 16; ++f) frames.push_back((f < 10 ? "f_0" : "f_") + std::to_string(f) + ".obj");
             return frames;
         }(),
         [](const fs::path& run) { ExpectGridMoved(run / "f_16.obj"); }, "ulimit -s 1048576 && ulimit -v 3500000 &&"},
        {"PluginCutShort", {{"run/in.obj", Text(fixtures::ObjWithNormals())}, {"run/cut.so", [] { return Plugin().substr(0, 20000); }}},
         {"deform", "in.obj", "-o", "out.obj", "--plugin", "cut.so"}, 1,
         "cannot load the plug-in ./cut.so: not a plug-in: a loadable segment runs past the end of the file"},
        {"PluginNameWithoutASlash",
         {{"run/in.obj", Text(fixtures::ObjWithNormals())}, {"run/TQVORRELPlugin.so", Text("not a library\n")}},
         {"deform", "in.obj", "-o", "out.obj", "--plugin", "TQVORRELPlugin.so"}, 1,
         "cannot load the plug-in ./TQVORRELPlugin.so: not a plug-in: neither an ELF nor a PE image"},
        {"BufferIsAFolder", {{"run/in.gltf", Text(Gltf("."))}}, {"deform", "in.gltf", "-o", "out.gltf"}, 1,
         "in.gltf: buffer 0 (\".\"): is a folder, not a file"},
        {"PlyWithTwoHundredThousandProperties", {{"run/in.ply", ManyPropertiesPly}}, {"deform", "in.ply", "-o", "out.ply"},
         1, "in.ply:4100: element 'vertex' has more than 4096 properties"},
        {"ObjWithCarriageReturnsAlone",
         {{"run/in.obj", [] {
               std::string obj = fixtures::ObjWithoutNormals();
               // Swaps each line feed for a carriage return, leaving the length and all else
               // alone. The "given" copy keeps its line feeds, so the comparison shows that both
               // forms read as the same mesh.
               for (char& c : obj)
                   if (c == '\n') c = '\r';
               return obj;
           }},
          {"given.obj", Text(fixtures::ObjWithoutNormals())}},
         {"deform", "in.obj", "-o", "out.obj"}, 0, "", {"out.obj"},
         [](const fs::path& run) {
             ExpectGridMoved(run / "out.obj");
             // The output has to keep the input's line ends, so one line feed anywhere in it fails
             // the case.
             EXPECT_EQ(ReadFile(run / "out.obj").find('\n'), std::string::npos) << "the line ends changed";
         }},
        {"EscapeBytesInABadToken", {{"run/in.obj", Text("v 0 0 0\nv 1 0 0\nv 0 1 \x1b[2J\x1b[31mred\xff\nf 1 2 3\n")}},
         {"deform", "in.obj", "-o", "out.obj"}, 1, "in.obj:3: '\\x1b[2J\\x1b[31mred\\xff' is not a number"},
        {"PreviewOverAPictureTheInputUses",
         {{"run/in.gltf", Text(Gltf("in.bin", "tex.png"))}, {"run/in.bin", Text(kBuffer)}, {"run/tex.png", Text("a picture")}},
         {"deform", "in.gltf", "-o", "out.gltf", "--preview", "tex.png"}, 1,
         "--preview tex.png: the output would overwrite tex.png, which the input uses"},
        {"PreviewInAMissingFolder", {{"run/in.obj", Text(fixtures::ObjWithNormals())}},
         {"deform", "in.obj", "-o", "out.obj", "--preview", "nofolder/p.png"}, 1, "nofolder/p.png: cannot write"},
        {"PreviewInAMissingFolderWithFrames", {{"run/in.obj", Text(fixtures::ObjWithNormals())}},
         {"deform", "in.obj", "-o", "out_#.obj", "--frames", "1-2", "--preview", "nofolder/p_#.png"}, 1,
         "nofolder/p_1.png: cannot write"},
        {"PreviewIsALinkToTheOutput",
         {{"run/in.obj", Text(fixtures::ObjWithNormals())}, {"run/out.obj", Text("an earlier result")},
          {"run/p.png", Text("<link:out.obj>")}},
         {"deform", "in.obj", "-o", "out.obj", "--preview", "p.png"}, 1, "--preview p.png: written twice in frame 1"},
        {"PluginPathNotUtf8", {{"run/in.obj", Text(fixtures::ObjWithNormals())}, {"run/\xff.so", Plugin}},
         {"deform", "in.obj", "-o", "out.obj", "--plugin", "\xff.so"}, 1,
         "--plugin ./\\xff.so: the host loads only plug-ins whose path is valid UTF-8"},
        // Lower in severity, each mended too.
        {"InputIsALinkToADevice", {{"run/in.obj", Text("<link:/dev/zero>")}}, {"deform", "in.obj", "-o", "out.obj"}, 1,
         "in.obj: is not a regular file"},
        {"PresetIsAPipe", {{"run/in.obj", Text(fixtures::ObjWithNormals())}, {"run/p.json", Text("<fifo>")}},
         {"deform", "in.obj", "-o", "out.obj", "--preset", "p.json"}, 1, "p.json: is not a regular file"},
        {"PictureIsADevice",
         {{"run/in.gltf", Text(Gltf("in.bin", "tex.png"))}, {"run/in.bin", Text(kBuffer)}, {"run/tex.png", Text("<link:/dev/zero>")},
          {"given.gltf", Text(Gltf("grid.bin"))}, {"grid.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 0, "", {"out.gltf", "out.bin"},
         [](const fs::path& run) {
             // The picture is a link to /dev/zero, whose contents never end. The run must still
             // succeed and pass the uri through as it was.
             EXPECT_EQ(Json::parse(ReadFile(run / "out.gltf"))["images"][0]["uri"], "tex.png");
             ExpectGridMoved(run / "out.gltf");
         }},
        {"OutputNameNearTheLimit", {{"run/in.obj", Text(fixtures::ObjWithNormals())}},
         {"deform", "in.obj", "-o", std::string(251, 'n') + ".obj"}, 0, "", {std::string(251, 'n') + ".obj"}},
        {"GltfOutputNameNotUtf8",
         {{"run/in.gltf", Text(Gltf("in.bin"))}, {"run/in.bin", Text(kBuffer)}, {"given.gltf", Text(Gltf("grid.bin"))},
          {"grid.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "\xff.gltf"}, 0, "", {"\xff.gltf", "\xff.bin"},
         [](const fs::path& run) {
             // The byte 0xff is not valid UTF-8 and cannot stand in JSON text, so the buffer's
             // name has to be escaped. The file on disk still has the raw byte in its name.
             EXPECT_EQ(Json::parse(ReadFile(run / "\xff.gltf"))["buffers"][0]["uri"], "%FF.bin");
             ExpectGridMoved(run / "\xff.gltf");
         }},
        {"PlyFaceWithBothIndexLists",
         {{"run/in.ply", Text("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                              "element face 1\nproperty list uchar int vertex_indices\nproperty list uchar int vertex_index\n"
                              "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 3 2 1 0\n")}},
         {"deform", "in.ply", "-o", "out.ply"}, 1, "in.ply:7: element 'face' has both 'vertex_indices' and 'vertex_index' lists"},
        {"GlbWithAnEmptyBinChunk",
         {{"run/in.glb", [] {
               std::string glb = fixtures::Glb();
               // Cuts the buffer's bytes off the end of the file, where the BIN chunk's data lies.
               // What is then last is that chunk's 8-byte header: its length, then its type.
               glb.resize(glb.size() - fixtures::GltfBuffer().size());
               const std::uint32_t total = static_cast<std::uint32_t>(glb.size());
               // Bytes 8 to 11 of a GLB hold the length of the whole file. It is taken after the
               // cut and written back, so that the one thing odd about the file is its empty
               // chunk.
               glb.replace(8, 4, reinterpret_cast<const char*>(&total), 4);
               // Sets the BIN chunk's length to zero and leaves its type, so the chunk is present
               // but empty.
               glb.replace(glb.size() - 8, 4, std::string(4, '\0'));
               return glb;
           }}},
         {"deform", "in.glb", "-o", "out.glb"}, 1, "buffer 0 has no uri, and the file has no BIN chunk (or an empty one)"},
        // Frames that --skip-existing must not take for written.
        {"SkipExistingMakesAgainWhatIsNoWholeFrame",
         {{"run/in.obj", Text(fixtures::ObjWithoutNormals())},
          {"given.obj", Text(fixtures::ObjWithoutNormals())},
          {"run/f_1.obj", Text("")},
          {"run/f_2.obj", Text(fixtures::ObjWithoutNormals().substr(0, 60))},
          {"run/f_3.obj", Text("\x89PNG not a mesh at all\n")},
          {"run/f_4.obj", Text("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
          {"run/f_5.obj", Text(fixtures::ObjWithoutNormals())}},
         {"deform", "-q", "in.obj", "-o", "f_#.obj", "--frames", "1-5", "--skip-existing"}, 0, "",
         {"f_1.obj", "f_2.obj", "f_3.obj", "f_4.obj"},
         [](const fs::path& run) {
             // f_5.obj is missing here and from the files made on purpose: it has as many points
             // as the input and counts as written, so the snapshots must find it unchanged.
             // f_4.obj is a legal mesh too, but with the wrong number of points for a frame of
             // this input.
             for (const char* f : {"f_1.obj", "f_2.obj", "f_3.obj", "f_4.obj"}) ExpectGridMoved(run / f);
         }},
        {"SkipExistingWithAFolderOfTheFramesName",
         {{"run/in.obj", Text(fixtures::ObjWithoutNormals())}, {"run/f_2.obj", Text("<folder>")}},
         {"deform", "-q", "in.obj", "-o", "f_#.obj", "--frames", "1-2", "--skip-existing"}, 1, "f_2.obj: is a folder, not a file"},
        {"SkipExistingWithACutBuffer",
         {{"run/in.gltf", Text(Gltf("in.bin"))}, {"run/in.bin", Text(kBuffer)}, {"given.gltf", Text(Gltf("grid.bin"))},
          {"grid.bin", Text(kBuffer)}, {"run/f_1.gltf", Text(Gltf("f_1.bin"))}, {"run/f_1.bin", Text(kBuffer.substr(0, 10))}},
         {"deform", "-q", "in.gltf", "-o", "f_#.gltf", "--frames", "1", "--skip-existing"}, 0, "", {"f_1.gltf", "f_1.bin"},
         [](const fs::path& run) { ExpectGridMoved(run / "f_1.gltf"); }},
        // Temporaries that a run killed outright (kill -9, a power cut) left behind.
        {"TemporariesOfAnEndedRunAreSwept",
         {{"run/in.gltf", Text(Gltf("in.bin"))}, {"run/in.bin", Text(kBuffer)}, {"given.gltf", Text(Gltf("grid.bin"))},
          {"grid.bin", Text(kBuffer)},
          {"run/.f_1.gltf.tmp-@DEAD@", Text("half a frame")},
          {"run/.f_1.bin.tmp-@DEAD@", Text("half a buffer")},
          {"run/.f_2.gltf.tmp-@DEAD@", Text("half a frame")},
          {"run/.f_2.gltf.tmp-@LIVE@", Text("a frame being written")},
          {"run/.f_2.gltf.tmp-@AWAY@", Text("another machine's frame being written")},
          {"run/.other.gltf.tmp-@DEAD@", Text("another output's")},
          {"run/.f_1.gltf.tmpfile", Text("not a temporary of ours")}},
         {"deform", "-q", "in.gltf", "-o", "f_#.gltf", "--frames", "1-2", "--skip-existing"}, 0, "",
         {"f_1.gltf", "f_1.bin", "f_2.gltf", "f_2.bin"},
         [](const fs::path& run) { ExpectGridMoved(run / "f_2.gltf"); }, "",
         {".f_1.gltf.tmp-@DEAD@", ".f_1.bin.tmp-@DEAD@", ".f_2.gltf.tmp-@DEAD@"}},
        {"TemporariesOfAnEndedRunAreSweptWhenEveryFrameIsThere",
         {{"run/in.obj", Text(fixtures::ObjWithoutNormals())}, {"run/f_1.obj", Text(fixtures::ObjWithoutNormals())},
          {"run/.f_1.obj.tmp-@DEAD@", Text("half a frame")}},
         {"deform", "-q", "in.obj", "-o", "f_#.obj", "--frames", "1", "--skip-existing"}, 0, "", {}, nullptr, "",
         {".f_1.obj.tmp-@DEAD@"}},
        // Out of address space, reading or in the frames: one line, never a signal.
        {"OutOfAddressSpaceReading", {{"run/in.ply", MillionPointPly}},
         {"deform", "-q", "in.ply", "-o", "f_#.ply", "--frames", "1-8", "--jobs", "8"}, 1,
         "vorrel: out of memory (the machine's memory or the process's address space is used up): try fewer --jobs", {}, nullptr,
         "ulimit -v 200000 &&"},
        {"OutOfAddressSpaceInManyJobs", {{"run/in.ply", MillionPointPly}},
         {"deform", "-q", "in.ply", "-o", "f_#.ply", "--frames", "1-8", "--jobs", "8"}, 1, "out of memory", EightFrames(), nullptr,
         "ulimit -v 350000 &&", {}, "tq_xsiVorrel_Update failed with status -2; the output keeps its input"},
        // Where a new thread's first allocation finds no room (the allocator once crashed there).
        {"OutOfAddressSpaceWhereThreadsStart440000", {{"run/in.ply", MillionPointPly}},
         {"deform", "-q", "in.ply", "-o", "f_#.ply", "--frames", "1-8", "--jobs", "8"}, 1, "out of memory", EightFrames(), nullptr,
         "ulimit -v 440000 &&", {}, "tq_xsiVorrel_Update failed with status -2; the output keeps its input"},
        {"OutOfAddressSpaceWhereThreadsStart420000", {{"run/in.ply", MillionPointPly}},
         {"deform", "-q", "in.ply", "-o", "f_#.ply", "--frames", "1-8", "--jobs", "8"}, 1, "out of memory", EightFrames(), nullptr,
         "ulimit -v 420000 &&", {}, "tq_xsiVorrel_Update failed with status -2; the output keeps its input"},
        {"OutOfAddressSpaceWhereThreadsStart400000", {{"run/in.ply", MillionPointPly}},
         {"deform", "-q", "in.ply", "-o", "f_#.ply", "--frames", "1-8", "--jobs", "8"}, 1, "out of memory", EightFrames(), nullptr,
         "ulimit -v 400000 &&", {}, "tq_xsiVorrel_Update failed with status -2; the output keeps its input"},
        // Messages that say where the fault is.
        {"GltfIndexOutOfRange", {{"run/in.gltf", GltfWithFewerPoints}, {"run/in.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "in.gltf: mesh 0 primitive 0 indices: index 8 is 5, out of range (5 points)"},
        {"GltfJsonCutShort", {{"run/in.gltf", [] { return Gltf("in.bin").substr(0, 40); }}, {"run/in.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "in.gltf: byte 40: the glTF JSON is not valid: syntax error while parsing object key - unexpected end of input"},
        {"GltfNumberPastADouble",
         {{"run/in.gltf", [] { return "{\"extras\": 666666666e666, " + Gltf("in.bin").substr(1); }}, {"run/in.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "out.gltf"}, 1, "in.gltf: the glTF JSON is not valid: number overflow parsing '666666666e666'"},
        {"GltfChainOfLargeScalesWithSwim", {{"run/in.gltf", GltfUnderAChainOfLargeScales}, {"run/in.bin", Text(kBuffer)}},
         {"deform", "in.gltf", "-o", "out.gltf", "--set", "Swim=true"}, 1,
         "in.gltf: node 30: its transform times its parents' is not finite"},
        // A triangle far out, where the products of its normal overflow: it still faces +z.
        {"TriangleFarOutMovesAlongItsNormal", {{"run/in.obj", Text("v 0 0 0\nv 1e300 0 0\nv 0 1e300 0\nf 1 2 3\n")}},
         {"deform", "-q", "in.obj", "-o", "out.obj"}, 0, "", {"out.obj"},
         [](const fs::path& run) {
             // Reads the result back and compares it with the input itself; there is no "given"
             // file for this row.
             const auto moved = vorrel::mesh::ReadMeshFile(run / "out.obj")->Objects().at(0).positions;
             const auto given = vorrel::mesh::ReadMeshFile(run / "in.obj")->Objects().at(0).positions;
             ASSERT_EQ(moved.size(), 3u);
             for (std::size_t i = 0; i < 3; ++i) {
                 // The triangle lies flat in z = 0, so its normal runs along z and a move along it
                 // leaves x and y exactly equal. The normal's products reach 1e300 times 1e300,
                 // beyond a double, so a plain cross product would give no usable direction.
                 EXPECT_EQ(moved[i].x, given[i].x) << i;
                 EXPECT_EQ(moved[i].y, given[i].y) << i;
                 // All three points start at z = 0, so any other value shows that they moved.
                 EXPECT_NE(moved[i].z, 0.0) << i << ": not moved along the normal";
             }
         }},
    };
    return cases;
}

// What follows ".tmp-" in a temporary's name, as this machine's writers name them: for a
// process that has ended, for one that runs (this test) and for another machine's.
std::map<std::string, std::string> TemporaryTails() {
    // Takes a sample name from the writers' own function and cuts out the eight characters after
    // ".tmp-", which is five long. The names made up below thus match this machine, whichever it
    // is.
    const std::string ours = vorrel::mesh::TemporaryNameFor("x", 7);
    const std::string machine = ours.substr(ours.find(".tmp-") + 5, 8);
    // A child that ends at once supplies the number of a process that did exist and has ended.
    const pid_t child = fork();
    // Leaves by _exit so that the child runs none of the test program's exit handlers and does not
    // flush its copies of unwritten output a second time.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child stays in the process table and still looks alive to a
    // check by number.
    waitpid(child, nullptr, 0);
    // Any tag other than this machine's will do; the second choice covers a machine whose own tag
    // is all zeros.
    const std::string away = machine == "00000000" ? "00000001" : "00000000";
    // The tail for another machine reuses the ended child's number. A sweep that looked at the
    // number and not at the machine would delete that file, and the case would fail.
    return {{"@DEAD@", machine + "-" + std::to_string(child) + "-1"},
            {"@LIVE@", machine + "-" + std::to_string(getpid()) + "-2"},
            {"@AWAY@", away + "-" + std::to_string(child) + "-3"}};
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// Lays out the row's files, takes a snapshot, runs the program and takes a second one. The changes
// that the row allows are then struck from both snapshots, and what remains must be equal.
TEST_P(Hostile, RefusesWithOneLineOrGivesTheRightResultAndLeavesTheInputAlone) {
    const HostileCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (!c.limits.empty()) GTEST_SKIP() << "AddressSanitizer's shadow memory cannot run under an address-space limit";
#endif
    ScratchFolder scratch;
    const fs::path root = scratch.Path();
    // The run's folder lies one level down, so that files beside it are outside the input's folder
    // and yet inside the tree that the snapshots cover.
    fs::create_directories(root / "run");
    // Called once per case and kept: a second call would start another child with another number,
    // and the names looked for after the run would not be those written before it.
    const std::map<std::string, std::string> processes = TemporaryTails();
    const auto named = [&](std::string name) {
        // Repeats until no mark is left in the name; it ends because the tails themselves contain
        // none.
        for (const auto& [key, tail] : processes)
            for (std::size_t at; (at = name.find(key)) != std::string::npos;) name.replace(at, key.size(), tail);
        return name;
    };
    for (const auto& [pattern, bytes] : c.files) {
        const std::string name = named(pattern);
        // Makes the folders on the way, such as run/dir for run/dir/in.gltf.
        fs::create_directories((root / name).parent_path());
        // An empty function stands for a link to secret.bin, by its absolute path, which is not
        // known until the scratch folder exists.
        std::string text = bytes ? bytes() : "<link:" + (root / "secret.bin").string() + ">";
        if (text.rfind("<link:", 0) == 0) {
            // Drops the six characters of "<link:" and the closing bracket: "<link:out.obj>" has
            // 14 characters, and the 7 from position 6 are "out.obj". A relative target is
            // resolved from the link's own folder, and it need not exist yet.
            fs::create_symlink(text.substr(6, text.size() - 7), root / name);
            continue;
        }
        if (text == "<fifo>") {
            // Nothing ever writes to this pipe, so a program that opened it for reading in the
            // ordinary way would wait without end.
            ASSERT_EQ(mkfifo((root / name).c_str(), 0600), 0);
            continue;
        }
        if (text == "<folder>") {
            fs::create_directories(root / name);
            continue;
        }
        // The scratch folder's path is known only now, so a row that needs an absolute path
        // carries the mark until this point.
        for (std::size_t at; (at = text.find("@ROOT@")) != std::string::npos;) text.replace(at, 6, root.string());
        WriteFile(root / name, text);
    }
    // Taken once all files are in place. It is not const, because the files that the row expects
    // to change are removed from it below.
    std::map<std::string, std::string> before = Tree(root);
    const RunResult r = RunVorrel(c.args, root / "run", "", c.limits);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::map<std::string, std::string> after = Tree(root);
    if (c.status == 0) {
        for (const std::string& name : c.made) {
            // Erasing returns 1 if the file was there, so this both checks that it was written and
            // takes it out of the comparison.
            EXPECT_EQ(after.erase("run/" + name), 1u) << name << " was not written";
            // An older file of the same name may have been replaced, as f_1.obj is in the
            // --skip-existing rows; its former bytes must not be compared. For a new file this
            // does nothing.
            before.erase("run/" + name);
        }
        for (const std::string& name : c.gone) {
            // The file has to be missing after the run; removing it from the earlier snapshot then
            // lets the two agree.
            EXPECT_EQ(after.count("run/" + named(name)), 0u) << named(name) << " was left";
            before.erase("run/" + named(name));
        }
        if (c.check) c.check(root / "run");
    } else {
        for (const std::string& name : c.made) {
            // In a failed run these frames may or may not have been finished, so an absent one is
            // no error.
            if (!after.count("run/" + name)) continue;
            // A frame that is there must have as many points as the input. The input's name is
            // fixed here, so a failing row that lists frames has to call its input in.ply.
            EXPECT_EQ(vorrel::mesh::ReadMeshFile(root / "run" / name)->Objects().at(0).positions.size(),
                      vorrel::mesh::ReadMeshFile(root / "run/in.ply")->Objects().at(0).positions.size())
                << name << " is not whole";
            after.erase("run/" + name);
        }
        // Stops here if there is no line or more than one, since the checks below read the first.
        ASSERT_EQ(r.ErrorLines().size(), 1u) << r.err;
        if (c.or_message) EXPECT_THAT(r.ErrorLines()[0], ::testing::AnyOf(HasSubstr(c.message), HasSubstr(c.or_message)));
        else EXPECT_THAT(r.ErrorLines()[0], HasSubstr(c.message));
        EXPECT_EQ(r.ErrorLines()[0].rfind("vorrel: ", 0), 0u) << r.ErrorLines()[0];
        // Looks through the raw error text. EscapeBytesInABadToken puts escape bytes in its input,
        // and they have to come out spelled as \x1b.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a raw escape byte reached the terminal";
    }
    // Every file as it was, byte for byte, and nothing else: no other output, no temporary.
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

// Numbers that are no numbers, and frames as far apart as a double allows.
TEST(HostileNumbers, KeysAtTheEndsOfTheDoublesInterpolateAsAtAnyOtherFrames) {
    ScratchFolder scratch;
    // Runs one fixed point through the noise command and returns the printed text. The status
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    const auto noise = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"noise"};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = RunVorrel(args, scratch.Path(), "0.3 0.2 0.1\n");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    // The keys are 2e308 apart, more than a double can hold, so a plain subtraction of the two
    // frames would give infinity.
    const std::vector<std::string> keys = {"--key", "Perlin_time=-1e308:0", "--key", "Perlin_time=1e308:4"};
    const struct {
        const char* frame;
        const char* time;  // Perlin_time there
    } cases[] = {{"0", "2"}, {"5e307", "3"}, {"-5e307", "1"}, {"1e308", "4"}, {"-1e308", "0"}};
    for (const auto& c : cases) {
        std::vector<std::string> keyed = keys;
        keyed.insert(keyed.end(), {"--frame", c.frame});
        // Compares a keyed run with one where the time is set outright, so the test needs no noise
        // values of its own; the printed text must match exactly.
        EXPECT_EQ(noise(keyed), noise({"--set", std::string("Perlin_time=") + c.time})) << "frame " << c.frame;
    }
}

TEST(HostileNumbers, APointThatIsNoNumberEndsTheNoiseWithOneLine) {
    ScratchFolder scratch;
    // The last point is written as a finite number, but 1e400 is beyond a double, so it has to be
    // refused like the infinities.
    for (const char* point : {"nan 0 0", "0 inf 0", "0 0 -inf", "1e400 0 0"}) {
        const RunResult r = RunVorrel({"noise"}, scratch.Path(), std::string("0 0 0\n") + point + "\n");
        EXPECT_EQ(r.status, 1) << point;
        ASSERT_EQ(r.ErrorLines().size(), 1u) << r.err;
        // Compares the whole line. The point is quoted as it was typed, so 1e400 must appear as
        // 1e400 and not as an infinity.
        EXPECT_EQ(r.ErrorLines()[0],
                  std::string("vorrel: standard input:2: the point has a coordinate that is not finite (") + point + ")");
        // Each value ends in a line feed, so a count of one means that the good point was answered
        // and the bad one was not.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "only the good point's value: " << r.out;
    }
}

}  // namespace
