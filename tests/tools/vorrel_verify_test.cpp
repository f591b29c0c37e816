// `vorrel deform --manifest` and `vorrel verify`: a run's record checked again by
// evaluating its frames, on every noise path this processor has, and the differences a
// changed file, setting or input leave, each named with its frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using nlohmann::json;

// Runs the program on small meshes in a scratch folder, keeps the manifest that deform writes, and
// reads verify's exit status and output after one thing has been changed on disk or in the record.
// The Manifest fixture holds the folder and the helpers that the tests and the parameterized
// fixtures derived from it share. Order matters: SetUp writes the input, and a deform run must
// come before Read or VerifyEdited, which parse the file it left. The tests expect status 0 for a
// match, 1 for a difference or a failed run, and 2 for a wrong command line.
const char* const kPaths[] = {"reference", "scalar", "sse2", "avx2", "avx512"};

// As the plug-in decides it, but for the operating system's part, which it also asks.
bool ProcessorRuns(const std::string& path) {
    // The built-in takes a string literal, not a variable, so each path needs a branch of its own.
    if (path == "avx2") return __builtin_cpu_supports("avx2");
    if (path == "avx512")
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    // The reference, scalar and sse2 paths end here, SSE2 being part of every x86-64 processor. A
    // name outside kPaths would also give true, so callers must pass names from that list.
    return true;
}

// An empty path gives an empty string, not "VORREL_NOISE_PATH=" with nothing after it, so the
// default run does not name the variable at all.
std::string Environment(const std::string& path) { return path.empty() ? "" : "VORREL_NOISE_PATH=" + path; }

// What sha256sum says of a file: a second opinion on the program's own hashing.
std::string Sha256Sum(const std::filesystem::path& file) {
    // popen hands the command to a shell; the quotes keep a folder name with spaces as one
    // argument.
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    // A SHA-256 digest is 64 hex digits, and sha256sum prints it before the file's name, so
    // reading 64 bytes stops short of the name.
    char digest[65] = {};
    const std::size_t got = std::fread(digest, 1, 64, pipe);
    pclose(pipe);
    // The length is what was read: if the tool printed nothing, the result is empty and cannot
    // equal a full digest.
    return std::string(digest, got);
}

// GoogleTest makes a new fixture object for each test, so one test may damage files in its folder
// without disturbing another.
class Manifest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(folder.Path() / "in.obj", fixtures::ObjWithNormals()); }

    // Frames 1 to 4 with time keyed over them, recorded in out/run.json.
    RunResult Deform(const std::string& path = "", std::vector<std::string> extra = {}) {
        // Later tests rely on these values: Displacement is the one --set, so it is entry 0 of the
        // recorded list, and ## pads the frame number to two digits, so frame 3 is out/f_03.obj.
        std::vector<std::string> args = {"deform",   "in.obj",          "-o",    "out/f_##.obj", "--frames",
                                         "1-4",      "--key",           "Perlin_time=1:0",       "--key",
                                         "Perlin_time=4:3", "--set",    "Displacement=0.75",     "--manifest",
                                         "out/run.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        // Made before the run, so that even a run that fails leaves a folder to list. Calling this
        // again on an existing folder does no harm.
        std::filesystem::create_directories(folder.Path() / "out");
        return RunVorrel(args, folder.Path(), "", Environment(path));
    }
    RunResult Verify(std::vector<std::string> args, const std::string& path = "") {
        // The command must come first; args is a copy, so the caller's list stays as it was.
        args.insert(args.begin(), "verify");
        return RunVorrel(args, folder.Path(), "", Environment(path));
    }
    json Read(const std::string& name = "out/run.json") { return json::parse(ReadFile(folder.Path() / name)); }
    void Write(const json& manifest, const std::string& name = "out/run.json") {
        WriteFile(folder.Path() / name, manifest.dump(2));
    }
    // Verify's answer once edit has changed what out/run.json records.
    RunResult VerifyEdited(const std::function<void(json&)>& edit) {
        // The edited manifest goes back under the same name, because the files it records are
        // named relative to its own folder.
        json manifest = Read();
        edit(manifest);
        Write(manifest);
        return Verify({"out/run.json"});
    }
    ScratchFolder folder;
};

// Manifest is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ManifestOnPath : public Manifest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running; in a helper called by the body it
        // would return from the helper alone.
        if (!ProcessorRuns(GetParam())) GTEST_SKIP() << "this processor has no " << GetParam() << " noise path";
        // The override hides the base's SetUp, so without this call there would be no in.obj to
        // deform.
        Manifest::SetUp();
    }
};

// Made on one path, the run verifies on every path the processor has: the same bits.
TEST_P(ManifestOnPath, RecordsThePathAndVerifiesOnEveryPath) {
    const RunResult made = Deform(GetParam());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Read()["noise_path"], GetParam());
    for (const char* other : kPaths) {
        // The program refuses a path the processor lacks, so such a path is passed over here. With
        // all five available, the suite makes 5 runs and 25 checks.
        if (!ProcessorRuns(other)) continue;
        SCOPED_TRACE(std::string("verified on ") + other);
        const RunResult checked = Verify({"out/run.json", "--jobs", "2"}, other);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        // Standard output carries the differences alone, and the summary goes to standard error,
        // so a match prints nothing here.
        EXPECT_EQ(checked.out, "");
        EXPECT_THAT(checked.err, HasSubstr(std::string("4 frames match (evaluated on noise path ") + other + ")"));
    }
}

// The path becomes the end of the test's name, which GoogleTest wants unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, ManifestOnPath, ::testing::ValuesIn(kPaths),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(Manifest, HoldsTheRunAsTheReadmeDescribesIt) {
    // The frame rate is given so that both its given and resolved values can be checked below.
    ASSERT_EQ(Deform("", {"--fps", "24"}).status, 0);
    const json m = Read();
    EXPECT_EQ(m["vorrel_manifest"], 1);
    EXPECT_EQ(m["vorrel"]["version"], VORREL_VERSION);
    EXPECT_EQ(m["vorrel"]["sha256"], Sha256Sum(VORREL_PROGRAM));
    EXPECT_EQ(m["plugin"]["name"], "tq_xsiVorrel");
    EXPECT_EQ(m["plugin"]["version"], "1.6");
    // The plug-in's location comes from the manifest itself, and sha256sum starts in this
    // process's working directory, so the recorded path must open from there.
    EXPECT_EQ(m["plugin"]["sha256"], Sha256Sum(m["plugin"]["file"].get<std::string>()));
    // Relative to the manifest's folder out, not to the folder the run started in; for the same
    // reason the output below has no "out/".
    EXPECT_EQ(m["input"]["file"], "../in.obj");
    EXPECT_EQ(m["input"]["sha256"], Sha256Sum(folder.Path() / "in.obj"));
    EXPECT_EQ(m["output"]["file"], "f_##.obj");
    EXPECT_EQ(m["settings"]["given"]["set"], json::parse(R"([{"name": "Displacement", "value": "0.75"}])"));
    // Index 1 is the second --key, 4:3. Its frame is a number while its value stays text.
    EXPECT_EQ(m["settings"]["resolved"]["keys"][1],
              json::parse(R"({"name": "Perlin_time", "frame": 4.0, "value": "3"})"));
    EXPECT_EQ(m["settings"]["resolved"]["parameters"]["Displacement"], "0.75");
    // Keying Perlin_time leaves its plain parameter at "0"; the keyed values are in the keys list.
    EXPECT_EQ(m["settings"]["resolved"]["parameters"]["Perlin_time"], "0");
    // The resolved list holds every parameter, not just the one given, so adding a parameter to it
    // changes this count.
    EXPECT_EQ(m["settings"]["resolved"]["parameters"].size(), 25u);
    EXPECT_EQ(m["fps"], json::parse(R"({"given": 24.0, "resolved": 24.0})"));
    EXPECT_EQ(m["frame_set"], json::parse(R"({"frames": [1, 2, 3, 4], "shard": null})"));
    ASSERT_EQ(m["frames"].size(), 4u);
    for (int f = 0; f < 4; ++f) {
        const json& frame = m["frames"][f];
        EXPECT_EQ(frame["frame"], f + 1);
        EXPECT_EQ(frame["points"], 9);
        const std::string name = "f_0" + std::to_string(f + 1) + ".obj";
        // json::array keeps the list an array though it has one entry; the inner braces, being
        // pairs that start with a string, become an object.
        EXPECT_EQ(frame["files"], json::array({{{"file", name}, {"sha256", Sha256Sum(folder.Path() / "out" / name)}}}));
    }
    // The positions as float64 little-endian x y z, point after point: an OBJ keeps
    // every double, so the file read back gives the same bytes to hash.
    const auto document = vorrel::mesh::ReadMeshFile(folder.Path() / "out" / "f_03.obj");
    // The doubles are copied as they lie in memory, which is little-endian on x86. Nine points of
    // three 8-byte values make 216 bytes.
    std::string bytes;
    for (const vorrel::mesh::MeshObject& o : document->Objects())
        for (const vorrel::mesh::Point& p : o.positions)
            for (double v : {p.x, p.y, p.z}) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    WriteFile(folder.Path() / "positions", bytes);
    // Index 2 is frame 3, the frame whose file was read back.
    EXPECT_EQ(m["frames"][2]["positions_sha256"], Sha256Sum(folder.Path() / "positions"));
}

TEST_F(Manifest, AChangedByteInOneFramesFileIsNamedWithItsFrame) {
    ASSERT_EQ(Deform().status, 0);
    std::string bytes = ReadFile(folder.Path() / "out/f_03.obj");
    // Flipping one bit keeps the file's length, so a check of sizes alone would miss it.
    bytes[bytes.size() / 2] ^= 0x01;
    WriteFile(folder.Path() / "out/f_03.obj", bytes);
    // Both modes must give the same single line: the full check evaluates the points from the
    // unchanged input, so they still match and the file is all that differs.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"out/run.json"},
                                                 std::vector<std::string>{"out/run.json", "--files-only"}}) {
        const RunResult r = Verify(args);
        EXPECT_EQ(r.status, 1) << r.err;
        // The name shown is the manifest's folder joined to the recorded name, out/ and f_03.obj.
        EXPECT_THAT(Lines(r.out), ElementsAre("out/run.json: frame 3: out/f_03.obj: the bytes differ from the run's"));
        EXPECT_THAT(r.err, HasSubstr("1 of 4 frames differ"));
    }
}

TEST_F(Manifest, AMissingFileIsNamedWithItsFrame) {
    ASSERT_EQ(Deform().status, 0);
    std::filesystem::remove(folder.Path() / "out/f_02.obj");
    const RunResult r = Verify({"out/run.json"});
    EXPECT_EQ(r.status, 1);
    // The points are evaluated again as the run made them: only the file is named.
    EXPECT_THAT(Lines(r.out), ElementsAre("out/run.json: frame 2: out/f_02.obj: missing"));
}

// The positions hash as before, but evaluated with another setting: every frame differs,
// and the file of each frame shows its first point that moved.
TEST_F(Manifest, AChangedSettingIsCaughtInEveryFrameWithItsFirstPoint) {
    ASSERT_EQ(Deform().status, 0);
    // Entry 0 is Displacement, recorded as 0.75. The edit touches the resolved settings and leaves
    // the given ones, so this also shows that verify evaluates from the resolved ones.
    const RunResult r = VerifyEdited([](json& m) { m["settings"]["resolved"]["set"][0]["value"] = "0.5"; });
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Asserted, not expected, because the loop below indexes four lines.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (int f = 0; f < 4; ++f)
        EXPECT_THAT(lines[f], MatchesRegex("out/run.json: frame " + std::to_string(f + 1) +
                                           ": point 0 differs by [0-9.e-]+: now [-0-9.e ]+, out/f_0" +
                                           std::to_string(f + 1) + ".obj has [-0-9.e ]+"));
    EXPECT_THAT(r.err, HasSubstr("4 of 4 frames differ"));
    // The files are as the run wrote them: comparing the bytes alone finds nothing.
    EXPECT_EQ(Verify({"out/run.json", "--files-only"}).status, 0);
}

// A glTF frame is two files, both recorded; its float32 positions still show the first
// point that moved, its rounding of the evaluated points being no difference.
TEST_F(Manifest, AGltfFramesFilesAreRecordedAndItsFloatsShowTheFirstPointThatMoved) {
    // The JSON refers to its buffer by the name passed in, so the next line must write the buffer
    // as in.bin.
    WriteFile(folder.Path() / "in.gltf", fixtures::GltfJson("in.bin"));
    WriteFile(folder.Path() / "in.bin", fixtures::GltfBuffer());
    ASSERT_EQ(RunVorrel({"deform", "in.gltf", "-o", "g_#.gltf", "--frames", "1-2", "--key", "Perlin_time=1:0", "--key",
                         "Perlin_time=2:1", "--manifest", "g.json"},
                        folder.Path())
                  .status,
              0);
    json m = Read("g.json");
    ASSERT_EQ(m["frames"][1]["files"].size(), 2u);
    EXPECT_EQ(m["frames"][1]["files"][0]["file"], "g_2.gltf");
    EXPECT_EQ(m["frames"][1]["files"][1]["sha256"], Sha256Sum(folder.Path() / "g_2.bin"));
    // Checked before the edit, which overwrites the same g.json.
    EXPECT_EQ(Verify({"g.json"}).status, 0);
    // This run was given no --set, so the setting is appended instead of changed.
    m["settings"]["resolved"]["set"].push_back(json::parse(R"({"name": "Displacement", "value": "2"})"));
    Write(m, "g.json");
    const RunResult r = Verify({"g.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(Lines(r.out), ElementsAre(MatchesRegex("g.json: frame 1: point 0 differs by .*, g_1.gltf has .*"),
                                          MatchesRegex("g.json: frame 2: point 0 differs by .*, g_2.gltf has .*")));
}

// A run that writes a cache alone records the cache beside its frames' points.
TEST_F(Manifest, ACacheIsRecordedAndAChangedByteInItCaught) {
    ASSERT_EQ(RunVorrel({"deform", "in.obj", "--cache", "points.pc2", "--frames", "1-3", "--key", "Perlin_time=1:0",
                         "--key", "Perlin_time=3:2", "--manifest", "c.json"},
                        folder.Path())
                  .status,
              0);
    const json m = Read("c.json");
    // The cache holds every frame, so it is recorded once at the top level, and the frames' own
    // file lists stay empty.
    EXPECT_EQ(m["cache"], json::array({{{"file", "points.pc2"}, {"sha256", Sha256Sum(folder.Path() / "points.pc2")}}}));
    EXPECT_EQ(m["frames"][2]["files"], json::array());
    EXPECT_EQ(Verify({"c.json"}).status, 0);
    std::string bytes = ReadFile(folder.Path() / "points.pc2");
    // The changed byte is the file's last, yet the report names the cache and no frame.
    bytes.back() ^= 0x40;
    WriteFile(folder.Path() / "points.pc2", bytes);
    const RunResult r = Verify({"c.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(Lines(r.out), ElementsAre("c.json: cache points.pc2: the bytes differ from the run's"));
}

TEST_F(Manifest, AChangedKeyIsCaughtOnlyInTheFramesItChanges) {
    ASSERT_EQ(Deform().status, 0);
    const RunResult r = VerifyEdited([](json& m) {
        // The new key lands on frame 3 and also pulls frame 2, which lies between the keys at 1
        // and 3. Frames 1 and 4 sit on keys of their own and keep their time. It is appended after
        // the key for frame 4, so verify must cope with keys out of frame order.
        m["settings"]["resolved"]["keys"].push_back(json::parse(R"({"name": "Perlin_time", "frame": 3.0, "value": "9"})"));
    });
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_THAT(lines[0], HasSubstr("out/run.json: frame 2: point "));
    EXPECT_THAT(lines[1], HasSubstr("out/run.json: frame 3: point "));
}

TEST_F(Manifest, AChangedInputStopsTheCheckOfItsFrames) {
    ASSERT_EQ(Deform().status, 0);
    // An added comment line leaves the mesh as it was, so the input's digest is what catches it,
    // and no frame is reported.
    WriteFile(folder.Path() / "in.obj", fixtures::ObjWithNormals() + "# changed\n");
    const RunResult r = Verify({"out/run.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(Lines(r.out), ElementsAre("out/run.json: input out/../in.obj: the bytes differ from the run's input"));
}

// The two shards' manifests each cover their own frames; verified together they cover the set.
TEST_F(Manifest, ShardsRecordTheirOwnFramesAndVerifyTogether) {
    for (const char* shard : {"1/2", "2/2"}) {
        // The shard's first character names its manifest: "1/2" writes shard1.json, so the second
        // run does not overwrite the first's record.
        std::vector<std::string> args = {"deform", "in.obj", "-o", "f_##.obj", "--frames", "1-5", "--key",
                                         "Perlin_time=1:0", "--key", "Perlin_time=5:2", "--shard", shard,
                                         "--manifest", std::string("shard") + shard[0] + ".json"};
        ASSERT_EQ(RunVorrel(args, folder.Path()).status, 0);
    }
    const auto frames_of = [&](const std::string& name) {
        std::vector<long long> frames;
        // Held in a variable because the loop walks a reference into it; looping over
        // Read(name)["frames"] directly could leave that reference dangling.
        const json manifest = Read(name);
        for (const json& f : manifest["frames"]) frames.push_back(f["frame"]);
        return frames;
    };
    // Frames are dealt out in turn, not cut into blocks: 1, 3, 5 to the first shard and 2, 4 to
    // the second.
    EXPECT_THAT(frames_of("shard1.json"), ElementsAre(1, 3, 5));
    EXPECT_THAT(frames_of("shard2.json"), ElementsAre(2, 4));
    EXPECT_EQ(Read("shard2.json")["frame_set"]["shard"], "2/2");
    const RunResult r = Verify({"shard1.json", "shard2.json", "--jobs", "3"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("5 frames match"));
}

// A resumed run records the frames it made, and the two manifests verify together.
TEST_F(Manifest, ARunThatSkipsExistingFramesRecordsTheOnesItMade) {
    ASSERT_EQ(Deform().status, 0);
    std::filesystem::remove(folder.Path() / "out/f_03.obj");
    // Deform is not used here since it would write over out/run.json. The settings must repeat its
    // own, or the remade frame would differ from the first run's.
    const RunResult resumed = RunVorrel({"deform", "in.obj", "-o", "out/f_##.obj", "--frames", "1-4", "--key",
                                         "Perlin_time=1:0", "--key", "Perlin_time=4:3", "--set", "Displacement=0.75",
                                         "--skip-existing", "--manifest", "out/resumed.json"},
                                        folder.Path());
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const json m = Read("out/resumed.json");
    ASSERT_EQ(m["frames"].size(), 1u);
    EXPECT_EQ(m["frames"][0]["frame"], 3);
    // Frame 3 is entry 0 of the resumed run and entry 2 of the full one; equal entries mean the
    // same name and the same bytes.
    EXPECT_EQ(m["frames"][0]["files"], Read()["frames"][2]["files"]);
    const RunResult r = Verify({"out/run.json", "out/resumed.json"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Frame 3 is in both manifests and counts twice: 4 + 1 = 5.
    EXPECT_THAT(r.err, HasSubstr("5 frames match"));
}

TEST_F(Manifest, AFailedRunLeavesNoManifest) {
    // The bad value is added after Deform's usual arguments, so the rest of the command line is in
    // order.
    const RunResult r = Deform("", {"--set", "Perlin_complexity=nonsense"});
    EXPECT_EQ(r.status, 1);
    // The whole folder must be empty, so a stray frame would fail this as well as a manifest.
    EXPECT_THAT(FilesIn(folder.Path() / "out"), ::testing::IsEmpty());
}

// The args are the whole command line with its command, since some cases are about deform and
// others about verify.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class VerifyUsage : public Manifest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(VerifyUsage, IsAWrongCommandLine) {
    const RunResult r = RunVorrel(GetParam().args, folder.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
}

// None of the .json files named here exist. Status 2 instead of 1 therefore shows that the command
// line is refused before any manifest is opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyUsage,
    ::testing::ValuesIn(std::vector<UsageCase>{
        {"NoManifest", {"verify"}, "verify: no manifest file"},
        {"FilesOnlyOnDeform", {"deform", "in.obj", "-o", "o.obj", "--files-only"}, "the option --files-only does not apply"},
        {"ManifestOnVerify", {"verify", "a.json", "--manifest", "b.json"}, "the option --manifest does not apply"},
        {"ManifestNotJson", {"deform", "in.obj", "-o", "o.obj", "--manifest", "run.txt"}, "must be a .json file"},
        {"BadJobs", {"verify", "a.json", "--jobs", "0"}, "the number of jobs must be 1..1024"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// Here the manifest field is the text of the file, which the test writes out before verifying it.
struct RefusedCase {
    const char* name;
    std::string manifest;
    const char* message;
};

class VerifyRefuses : public Manifest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(VerifyRefuses, AFileThatIsNoManifest) {
    WriteFile(folder.Path() / "bad.json", GetParam().manifest);
    const RunResult r = Verify({"bad.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(std::string("bad.json: not a vorrel manifest: ") + GetParam().message));
}

// The cases get further one by one: text that does not parse, JSON without the marker, a marker
// with another number, and the right marker with nothing after it.
INSTANTIATE_TEST_SUITE_P(Cases, VerifyRefuses,
                         ::testing::ValuesIn(std::vector<RefusedCase>{
                             {"NotJson", "{", "parse error at line 1, column 2"},
                             {"OtherJson", R"({"set": {}})", "no \"vorrel_manifest\""},
                             {"LaterForm", R"({"vorrel_manifest": 2})", "a form this vorrel does not read (2)"},
                             {"NoFrames", R"({"vorrel_manifest": 1})", "the manifest has no \"vorrel\""},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Manifest, AMissingManifestIsAFailureNamingIt) {
    const RunResult r = Verify({"gone.json"});
    // A missing file is a failed run and not a wrong command line, hence 1 and not 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("gone.json"));
}

struct NoisePathCase {
    const char* name;
    std::string value;
    const char* message;
};

class UnknownNoisePath : public Manifest, public ::testing::WithParamInterface<NoisePathCase> {};

// Every command that loads the plug-in refuses it, naming the paths the processor has.
TEST_P(UnknownNoisePath, IsAnErrorNamingTheAvailablePaths) {
    // The expected list depends on the machine and must keep the program's order. With AVX2 but
    // not AVX-512 it reads "reference, scalar, sse2, avx2".
    const std::string available = std::string("reference, scalar, sse2") + (ProcessorRuns("avx2") ? ", avx2" : "") +
                                  (ProcessorRuns("avx512") ? ", avx512" : "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"deform", "in.obj", "-o", "o.obj"}, std::vector<std::string>{"page"},
          std::vector<std::string>{"noise"}}) {
        const RunResult r = RunVorrel(args, folder.Path(), "0 0 0\n", "VORREL_NOISE_PATH=" + GetParam().value);
        EXPECT_EQ(r.status, 1) << args[0];
        // ElementsAre with one entry also demands that the refusal is the sole error line.
        EXPECT_THAT(r.ErrorLines(), ElementsAre("vorrel: VORREL_NOISE_PATH=" + GetParam().value + ": " +
                                                GetParam().message + "; this processor runs " + available))
            << args[0];
    }
    // The deform command above names o.obj as its output, so its absence shows the refusal came
    // before any result was left.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "o.obj"));
}

// "SSE2" is refused although sse2 is a path: names are matched with their case.
INSTANTIATE_TEST_SUITE_P(Cases, UnknownNoisePath,
                         ::testing::ValuesIn(std::vector<NoisePathCase>{
                             {"Unknown", "avx9", "no such noise path"},
                             {"WrongCase", "SSE2", "no such noise path"},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
