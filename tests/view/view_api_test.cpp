// `vorrel view` through its HTTP API, as a script would use it: what it sets and keys,
// the points it serves (bit for bit what `vorrel deform` writes with the same preset),
// the files it writes, and the bad requests it refuses while it goes on serving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <nlohmann/json.hpp>

#include "../tools/mesh_fixtures.h"
#include "../tools/scratch_folder.h"
#include "../tools/vorrel_run.h"
#include "point_bits.h"
#include "view_process.h"

namespace {

using Json = nlohmann::json;

// The mesh comes from a function, so the table holds only pointers and the text is built when a
// test starts. The extension in name matters beyond the input: tests cut it off and reuse it for
// output names, so each format is written back as itself.
struct Fixture {
    const char* name;
    std::string (*text)();
    bool doubles;  // the format keeps every bit of a double (OBJ text does; this PLY has floats)
};

std::string PlyAscii() { return fixtures::Ply(fixtures::PlyEncoding::Ascii); }

// Packs three bytes into 24 bits and cuts those into four digits of six bits. A short last group
// is filled up with zero bits and its unused digits become '='. The single byte 'M' (77) gives v =
// 0x4D0000, digits 19 and 16, so "TQ==". Empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // The cast to unsigned char keeps a byte of 0x80 or more from becoming a negative number,
        // whose sign bits would overwrite the bytes already shifted up in v.
        for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes reach into n + 1 digits, hence k <= n: one byte fills two digits, two fill
        // three, and three fill all four, which leaves no padding.
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The grid under a node that moves, turns and scales it, its buffer inside the file: the
// parts of a frame must stand where the object stands for Swim to give the same points.
std::string PlacedGltf() {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(fixtures::GltfJson(""));
    // A data URI puts the buffer's bytes into the JSON itself, so the one text that SetUp writes
    // is the complete mesh and no second file has to lie beside it.
    j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(fixtures::GltfBuffer());
    j["nodes"][0]["translation"] = {0.5, -1.0, 2.0};
    // A glTF rotation is a unit quaternion in the order x, y, z, w. These are the sine and cosine
    // of 22.5 degrees on the Y axis, which makes a turn of 45 degrees.
    j["nodes"][0]["rotation"] = {0.0, 0.38268343236508984, 0.0, 0.9238795325112867};
    j["nodes"][0]["scale"] = {2.0, 1.0, 0.5};
    return j.dump();
}

// A row added here runs through every ViewApi test. Its name needs an extension, because the tests
// look for the last dot, and doubles must be false where the format stores 32-bit floats, as glTF
// positions are.
const Fixture kFixtures[] = {
    {"grid.obj", fixtures::ObjWithoutNormals, true},
    {"curves.obj", fixtures::ObjCurves, true},
    {"cloud.obj", fixtures::ObjPointCloud, true},
    {"grid.ply", PlyAscii, false},
    {"placed.gltf", PlacedGltf, false},
};

// Shared by the tests that change settings. The keys take Perlin_time from 0 to 3 over five
// frames, 0.6 a frame. Perlin_complexity is left out on purpose of the expected results: it keeps
// the 4 given on the command line in SetUp.
const char* const kChange = R"({"set": {"Displacement": 0.7, "Perlin_frequency": 2.5, "Swim": true},
                                "keys": {"Perlin_time": [[1, 0], [6, 3]]}})";

// The served points as the file holds them: every bit, or rounded to the file's floats.
bool AsTheFileHoldsThem(const std::vector<double>& served, const std::vector<double>& file, bool doubles) {
    // With floats in the file, reading it back gives widened floats, so the served doubles take
    // the same trip first: 0.1 becomes 0.10000000149011612. After that the comparison is again
    // exact, with no tolerance in either branch.
    if (doubles) return SameBits(served, file);
    std::vector<double> rounded(served.size());
    std::transform(served.begin(), served.end(), rounded.begin(), [](double v) { return double(float(v)); });
    return SameBits(rounded, file);
}

// Every test of every row gets its own folder and its own running view, so settings, keys and
// written files never carry over from one test to the next.
class ViewApi : public ::testing::TestWithParam<Fixture> {
protected:
    // The mesh must be on disk before the process starts, since the view is given its name. The
    // frame range 1-6 is the one DeformedByDeform uses too. A failed assertion here keeps the test
    // body from running, but TearDown still runs, hence its checks for a view that is null or has
    // ended.
    void SetUp() override {
        WriteFile(folder.Path() / GetParam().name, GetParam().text());
        view = std::make_unique<ViewProcess>(
            std::vector<std::string>{GetParam().name, "--frames", "1-6", "--jobs", "2", "--set", "Perlin_complexity=4"},
            folder.Path());
        ASSERT_TRUE(view->Running()) << view->Error();
    }
    void TearDown() override {
        // 130 is 128 plus 2, the number of SIGINT, the usual status for a command ended from the
        // keyboard.
        if (view && view->Running()) {
            EXPECT_EQ(view->Interrupt(), 130) << "Ctrl-C ends it as it ends every command";
        }
    }

    httplib::Result Get(const std::string& path) { return view->Client().Get(view->WithToken(path).c_str()); }
    httplib::Result Post(const std::string& path, const std::string& body) {
        return view->Client().Post(view->WithToken(path).c_str(), body, "application/json");
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; with no answer
    // the caller gets a null Json. The HTTP status is not looked at, so the error object of a
    // refused request is parsed like any other, and callers check for a member they need.
    Json JsonOf(const httplib::Result& r) {
        EXPECT_TRUE(r);
        return r ? Json::parse(r->body) : Json();
    }

    // What `vorrel deform` writes for the frames with the preset the view reports.
    std::vector<std::vector<double>> DeformedByDeform(const std::vector<int>& frames) {
        // The preset is the only way settings reach deform here: the command line below names no
        // parameter, so a setting missing from the preset shows up as a difference in the points.
        // Call this after the changes to be compared, as it reads the view's state at that moment.
        const auto preset = Get("/api/preset");
        EXPECT_TRUE(preset && preset->status == 200);
        WriteFile(folder.Path() / "preset.json", preset ? preset->body : "");
        const std::string in = GetParam().name;
        // For "grid.ply" this gives "deform_#.ply", and the '#' becomes the frame number, as in
        // deform_3.ply.
        const std::string out = "deform_#" + in.substr(in.rfind('.'));
        const RunResult run = RunVorrel({"deform", in, "-o", out, "--frames", "1-6", "--preset", "preset.json", "-q"}, folder.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::vector<double>> points;
        // All six frames are written whatever the caller asks for, and only the asked ones are
        // read back, in the order given. An empty list therefore leaves the files on disk and
        // returns no points.
        for (int f : frames) points.push_back(FilePoints(folder.Path() / ("deform_" + std::to_string(f) + in.substr(in.rfind('.')))));
        return points;
    }

    // Members are destroyed in reverse order, so the view goes before the folder it runs in. Keep
    // folder declared first.
    ScratchFolder folder;
    std::unique_ptr<ViewProcess> view;
};

TEST_P(ViewApi, SetAndKeyedSettingsGiveThePointsDeformWrites) {
    // Taken before the change, at frame 3, to be held against the same frame at the end of the
    // test.
    const std::vector<double> before = Doubles(Get("/api/points?frame=3&format=f64")->body);
    const Json set = JsonOf(Post("/api/set", kChange));
    ASSERT_TRUE(set.contains("version")) << set.dump();

    // The state says what was set and keyed, valued at the frame asked for.
    const Json state = JsonOf(Get("/api/state?frame=3"));
    // Indexed by name, so the test does not depend on the order in which the state lists its
    // parameters.
    std::map<std::string, Json> parameters;
    for (const Json& p : state["parameters"]) parameters[p["name"]] = p;
    EXPECT_EQ(parameters["Displacement"]["value"], 0.7);
    EXPECT_EQ(parameters["Perlin_complexity"]["value"], 4);
    // Two of the five frames between the keys have passed: 0 + 3 * (3 - 1) / (6 - 1) = 1.2. The
    // comparison allows the last few bits to differ, since the value is interpolated and not one
    // that was sent.
    EXPECT_DOUBLE_EQ(parameters["Perlin_time"]["value"].get<double>(), 1.2);
    EXPECT_EQ(parameters["Perlin_time"]["keys"], Json::parse("[[1, 0], [6, 3]]"));
    EXPECT_EQ(state["frames"], Json::parse(R"({"first": 1, "last": 6})"));
    EXPECT_EQ(state["frames_given"], true);

    // Both keyed frames and one between them. expected keeps this order, so below expected[0] is
    // frame 1, expected[1] is frame 3 and expected[2] is frame 6.
    const std::vector<int> frames = {1, 3, 6};
    const std::vector<std::vector<double>> expected = DeformedByDeform(frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string query = "/api/points?frame=" + std::to_string(frames[i]);
        const auto exact = Get(query + "&format=f64");
        ASSERT_TRUE(exact && exact->status == 200);
        const std::vector<double> points = Doubles(exact->body);
        EXPECT_TRUE(AsTheFileHoldsThem(points, expected[i], GetParam().doubles)) << "frame " << frames[i];
        // The viewport's single-precision form is the same points, rounded.
        const auto rounded = Get(query + "&format=f32&ahead=1");
        // The size is checked before the copy, because memcpy takes its length from the body and
        // floats has room for just points.size() values.
        ASSERT_TRUE(rounded && rounded->body.size() == points.size() * sizeof(float));
        std::vector<float> floats(points.size());
        std::memcpy(floats.data(), rounded->body.data(), rounded->body.size());
        // Stops at the first difference, where EXPECT could print a line for every coordinate. A
        // conversion to float rounds the same way on both sides, so equality is exact.
        for (std::size_t v = 0; v < points.size(); ++v) ASSERT_EQ(floats[v], static_cast<float>(points[v])) << v;
    }
    // Guards the comparisons above: if the view and deform both ignored the settings, their points
    // would still agree. before belongs to frame 3, so it is compared with expected[1].
    EXPECT_FALSE(AsTheFileHoldsThem(before, expected[1], GetParam().doubles)) << "the change moved the points";
    EXPECT_FALSE(SameBits(expected[0], expected[2])) << "the keyed time animates them";
}

TEST_P(ViewApi, WritesTheFilesDeformWritesAndThePresetItReads) {
    ASSERT_EQ(Post("/api/set", kChange)->status, 200);
    // The dot stays in ext, so for "grid.obj" the request below asks for "view_#.obj" and the
    // answer must list view_2.obj and view_3.obj.
    const std::string ext = std::string(GetParam().name).substr(std::string(GetParam().name).rfind('.'));
    const Json written = JsonOf(Post("/api/write", R"({"output": "view_#)" + ext + R"(", "first": 2, "last": 3})"));
    EXPECT_EQ(written["written"], Json::array({"view_2" + ext, "view_3" + ext})) << written.dump();
    // Called for its files alone: deform writes frames 1 to 6 with the view's preset, and the loop
    // compares two of them with the view's output as whole files, not only by their points.
    DeformedByDeform({});
    for (const char* f : {"2", "3"})
        EXPECT_EQ(ReadFile(folder.Path() / ("view_" + std::string(f) + ext)), ReadFile(folder.Path() / ("deform_" + std::string(f) + ext)))
            << "frame " << f;

    // The saved file is checked twice. It must equal what GET returns byte for byte, and its
    // content must hold the changes together with Perlin_complexity from the command line. The
    // second comparison is by value, so the order of members in the text does not matter there.
    ASSERT_EQ(Post("/api/preset", R"({"file": "saved.json"})")->status, 200);
    EXPECT_EQ(ReadFile(folder.Path() / "saved.json"), Get("/api/preset")->body);
    EXPECT_EQ(Json::parse(ReadFile(folder.Path() / "saved.json")),
              Json::parse(R"({"set": {"Displacement": 0.7, "Perlin_complexity": 4, "Perlin_frequency": 2.5, "Swim": true},
                              "keys": {"Perlin_time": [[1, 0], [6, 3]]}})"));
}

TEST_P(ViewApi, RemovingTheKeysLeavesTheValueSet) {
    ASSERT_EQ(Post("/api/set", kChange)->status, 200);
    ASSERT_EQ(Post("/api/unkey", R"({"name": "Perlin_time"})")->status, 200);
    // Perlin_time was the one keyed parameter, so without its keys the first and last frame must
    // be the same bytes. The next check shows that the other settings of kChange are still in
    // force, as deform gets them through a preset that no longer has keys.
    EXPECT_EQ(Get("/api/points?frame=1&format=f64")->body, Get("/api/points?frame=6&format=f64")->body);
    EXPECT_TRUE(AsTheFileHoldsThem(Doubles(Get("/api/points?frame=6&format=f64")->body), DeformedByDeform({6})[0],
                                   GetParam().doubles));
}

// GoogleTest takes only letters, digits and underscores in the name of a parameterised test, so
// "grid.obj" becomes "grid_obj".
std::string FixtureName(const ::testing::TestParamInfo<Fixture>& row) {
    std::string name = row.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, ViewApi, ::testing::ValuesIn(kFixtures), FixtureName);

// One request and the status it must get. Rows that leave out the last member have a null host,
// and then the client fills in the Host header itself. For a GET the body is not sent.
struct BadRequest {
    const char* what;
    const char* method;
    std::string path;  // "{T}" stands for the right token
    std::string body;
    int status;
    const char* host = nullptr;  // the Host header, when not the one served
};

TEST(ViewRequests, BadRequestsGetAnErrorAndTheServerGoesOn) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    ViewProcess view({"grid.obj", "--frames", "1-3", "--jobs", "1"}, folder.Path());
    ASSERT_TRUE(view.Running()) << view.Error();
    // Each row should be wrong in one respect only, so that its status can come from nothing else:
    // the Host rows, for example, carry the right token. A missing token is 401 and a wrong one
    // 403. The frames row asks for 1 to 9 where the view was started with 1-3. All rows go to the
    // same process, one after another.
    const std::vector<BadRequest> cases = {
        {"no token", "GET", "/api/state", "", 401},
        {"a wrong token", "GET", "/api/state?token=0123456789abcdef0123456789abcdef", "", 403},
        {"the page without a token", "GET", "/", "", 401},
        {"a wrong Host (DNS rebinding)", "GET", "/api/state?token={T}", "", 403, "attacker.example:80"},
        {"a Host naming another port", "GET", "/api/state?token={T}", "", 403, "127.0.0.1:1"},
        {"malformed JSON", "POST", "/api/set?token={T}", R"({"set": {"Displacement": )", 400},
        {"an unknown section", "POST", "/api/set?token={T}", R"({"sett": {}})", 400},
        {"weights from an OBJ file, which has none", "POST", "/api/set?token={T}", R"({"host": {"weights": "w"}})", 400},
        {"an unknown parameter", "POST", "/api/set?token={T}", R"({"set": {"Nope": 1}})", 400},
        {"a value that is not a number", "POST", "/api/set?token={T}", R"({"set": {"Displacement": "much"}})", 400},
        {"a whole number wanted", "POST", "/api/set?token={T}", R"({"set": {"Perlin_complexity": 2.5}})", 400},
        {"a key that is not a pair", "POST", "/api/set?token={T}", R"({"keys": {"Perlin_time": [1, 2]}})", 400},
        {"a body over the limit", "POST", "/api/set?token={T}", std::string(5 << 20, ' '), 413},
        {"an unknown path", "GET", "/api/nothing?token={T}", "", 404},
        {"an asset that is not one", "GET", "/assets/secret.txt?token={T}", "", 404},
        {"a path with ..", "GET", "/assets/../../etc/passwd?token={T}", "", 400},
        {"an encoded ..", "GET", "/assets/%2e%2e/view.js?token={T}", "", 400},
        {"a frame that is not a number", "GET", "/api/points?frame=one&token={T}", "", 400},
        {"no frame", "GET", "/api/points?token={T}", "", 400},
        {"an unknown format", "GET", "/api/points?frame=1&format=f16&token={T}", "", 400},
        {"an object out of range", "GET", "/api/indices?object=7&token={T}", "", 400},
        {"unkeying a parameter with no keys", "POST", "/api/unkey?token={T}", R"({"name": "Displacement"})", 400},
        {"writing outside the folder", "POST", "/api/write?token={T}", R"({"output": "../out.obj"})", 400},
        {"writing to an absolute path", "POST", "/api/write?token={T}", R"({"output": "/tmp/out.obj"})", 400},
        {"writing another format", "POST", "/api/write?token={T}", R"({"output": "out.ply"})", 400},
        {"writing over the input", "POST", "/api/write?token={T}", R"({"output": "grid.obj"})", 400},
        {"frames outside the range", "POST", "/api/write?token={T}", R"({"output": "o_#.obj", "first": 1, "last": 9})", 400},
        {"several frames into one name", "POST", "/api/write?token={T}", R"({"output": "o.obj", "first": 1, "last": 2})", 400},
        {"a preset that is not .json", "POST", "/api/preset?token={T}", R"({"file": "p.txt"})", 400},
        {"a body that is not an object", "POST", "/api/preset?token={T}", R"(["p.json"])", 400},
    };
    for (const BadRequest& c : cases) {
        std::string path = c.path;
        // A row without "{T}" is sent as it stands, which is how the missing and the wrong token
        // reach the server. Only the first mark is replaced, so a path can hold one.
        if (const auto at = path.find("{T}"); at != std::string::npos) path.replace(at, 3, view.Token());
        httplib::Headers headers;
        if (c.host) headers.emplace("Host", c.host);
        const httplib::Result r = std::string(c.method) == "GET" ? view.Client().Get(path.c_str(), headers)
                                                                : view.Client().Post(path.c_str(), headers, c.body, "application/json");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        // One line of JSON that names the problem.
        EXPECT_EQ(std::count(r->body.begin(), r->body.end(), '\n'), 1) << c.what;
        // With false as the third argument a body that is not JSON gives a discarded value instead
        // of an exception. It is no object, so the next line reports the row by name and the
        // remaining rows still run.
        const Json error = Json::parse(r->body, nullptr, false);
        EXPECT_TRUE(error.is_object() && error.contains("error") && error["error"].is_string()) << c.what << ": " << r->body;
        // Asked after every row, so a request that brings the server down or leaves it stuck is
        // reported under its own name.
        const httplib::Result after = view.Client().Get(view.WithToken("/api/state").c_str());
        ASSERT_TRUE(after && after->status == 200) << "after " << c.what;
    }
    // Nothing was written by the refused requests.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"grid.obj"});
    EXPECT_EQ(view.Interrupt(), 130);
}

// Without --frames the page sets the time bar's range: the state says so, and frames
// beyond the default range are written; a range that runs backwards is still refused.
TEST(ViewRequests, WithoutFramesTheRangeIsThePages) {
    // The view starts with no --frames, so its state reports 1 to 1. Frames 4 and 5, written
    // below, both lie outside that, which a view started with a range refuses.
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    ViewProcess view({"grid.obj", "--jobs", "1"}, folder.Path());
    ASSERT_TRUE(view.Running()) << view.Error();
    const auto state = view.Client().Get(view.WithToken("/api/state").c_str());
    ASSERT_TRUE(state && state->status == 200);
    EXPECT_EQ(Json::parse(state->body)["frames_given"], false);
    EXPECT_EQ(Json::parse(state->body)["frames"], Json::parse(R"({"first": 1, "last": 1})"));
    const auto post = [&](const std::string& body) {
        return view.Client().Post(view.WithToken("/api/write").c_str(), body, "application/json");
    };
    const auto backwards = post(R"({"output": "o_#.obj", "first": 5, "last": 4})");
    ASSERT_TRUE(backwards);
    EXPECT_EQ(backwards->status, 400) << backwards->body;
    const auto written = post(R"({"output": "o_#.obj", "first": 4, "last": 5})");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 200) << written->body;
    EXPECT_EQ(Json::parse(written->body)["written"], Json::array({"o_4.obj", "o_5.obj"}));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"grid.obj", "o_4.obj", "o_5.obj"}));
    EXPECT_EQ(view.Interrupt(), 130);
}

TEST(ViewRequests, ThePageAndItsAssetsComeFromTheProgram) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    ViewProcess view({"grid.obj"}, folder.Path());
    ASSERT_TRUE(view.Running()) << view.Error();
    const auto page = view.Client().Get(("/?token=" + view.Token()).c_str());
    ASSERT_TRUE(page && page->status == 200);
    // The server puts the token into the script's address when it sends the page, so the page's
    // own request for the script already carries it.
    EXPECT_NE(page->body.find("/assets/view.js?token=" + view.Token()), std::string::npos) << "the page carries the token";
    for (const char* asset : {"view.js", "view.css", "three.module.js", "three.core.js", "OrbitControls.js"}) {
        const auto r = view.Client().Get(view.WithToken(std::string("/assets/") + asset).c_str());
        ASSERT_TRUE(r) << asset;
        EXPECT_EQ(r->status, 200) << asset;
        // An empty or placeholder asset would also come with status 200; the size tells them apart
        // from real content.
        EXPECT_GT(r->body.size(), 1000u) << asset;
    }
    // Moving to another three.js release means changing this string as well.
    EXPECT_NE(view.Client().Get(view.WithToken("/assets/three.core.js").c_str())->body.find("REVISION = '187'"), std::string::npos)
        << "three.js as the lock file pins it";
    EXPECT_EQ(view.Interrupt(), 130);
}

TEST(ViewStart, ABadFileOrSettingEndsWithOneErrorLine) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    // Each row goes wrong at a different point: the mesh file, a parameter's name, a key's value.
    // says is searched for in the last error line, so the text around it is free to change.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"view", "missing.obj", "--no-open"}, "missing.obj"},
        {{"view", "grid.obj", "--no-open", "--set", "Nope=1"}, "unknown parameter 'Nope'"},
        {{"view", "grid.obj", "--no-open", "--key", "Displacement=1:much"}, "'much' is not a number"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunVorrel(c.args, folder.Path());
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_EQ(run.out, "") << "no address for a session that did not start";
        // Must be an ASSERT, because the next line calls back(), which has no meaning on an empty
        // vector.
        ASSERT_FALSE(run.ErrorLines().empty()) << c.says;
        EXPECT_NE(run.ErrorLines().back().find(c.says), std::string::npos) << run.err;
    }
}

// A shipped preset by its name, as deform takes it: the page starts with its settings,
// and saving them gives them back.
TEST(ViewStart, AShippedPresetByNameSetsThePage) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    ViewProcess view({"grid.obj", "--jobs", "1", "--preset", "centred"}, folder.Path());
    ASSERT_TRUE(view.Running()) << view.Error();
    const auto r = view.Client().Get(view.WithToken("/api/state?frame=1").c_str());
    ASSERT_TRUE(r && r->status == 200);
    const Json state = Json::parse(r->body);
    std::map<std::string, Json> values;
    for (const Json& p : state["parameters"]) values[p["name"]] = p["value"];
    // The JSON library turns a list of pairs that each begin with a string into an object, so this
    // is an object of four members and not an array of arrays.
    const Json centred = {{"Perlin_noise_min", -0.5}, {"Perlin_noise_max", 0.5}, {"Perlin_clamp_min", -0.5},
                          {"Perlin_clamp_max", 0.5}};
    // A parameter that the state does not list is created in values as null by the lookup, so it
    // fails the comparison under its name.
    for (const auto& [name, value] : centred.items()) EXPECT_EQ(values[name], value) << name;
    const auto preset = view.Client().Get(view.WithToken("/api/preset").c_str());
    ASSERT_TRUE(preset && preset->status == 200);
    // Compared as a whole: the saved preset must hold these four settings and no others.
    EXPECT_EQ(Json::parse(preset->body)["set"], centred);
}

// VORREL_NOISE_PATH reaches the view's hosts: every path the processor has serves the
// same points, and one it does not know ends the view with one line naming those it has.
TEST(ViewNoisePath, EveryPathServesTheSamePoints) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    // The keyed time makes the sampled frame a computed one: at frame 3 Perlin_time is 2.
    const std::vector<std::string> args = {"grid.obj", "--frames", "1-4", "--key", "Perlin_time=1:0",
                                           "--key", "Perlin_time=4:3"};
    // Asks for a name the program does not have, to get from its error line the list of paths on
    // the machine running the test. The list is then tested in full, whatever this processor adds
    // after sse2.
    const RunResult unknown = RunVorrel({"view", "grid.obj", "--no-open"}, folder.Path(), "", "VORREL_NOISE_PATH=avx9");
    EXPECT_EQ(unknown.status, 1);
    ASSERT_EQ(unknown.ErrorLines().size(), 1u) << unknown.err;
    const std::string line = unknown.ErrorLines()[0];
    const std::string runs = "this processor runs ";
    ASSERT_NE(line.find("vorrel: VORREL_NOISE_PATH=avx9: no such noise path; " + runs + "reference, scalar, sse2"),
              std::string::npos)
        << line;
    std::vector<std::string> paths;
    std::string list = line.substr(line.find(runs) + runs.size());
    // Each turn takes the name before the next ", " and drops it from the list. For "reference,
    // scalar, sse2" the loop takes two names and the line after it takes the rest, "sse2".
    for (std::size_t at; (at = list.find(", ")) != std::string::npos; list.erase(0, at + 2)) paths.push_back(list.substr(0, at));
    paths.push_back(list);

    std::string best;
    {
        // Runs without the variable being set by the test, and gives the bytes that the others
        // must match. The block ends this process before the next one starts.
        ViewProcess view(args, folder.Path());
        ASSERT_TRUE(view.Running()) << view.Error();
        best = view.Client().Get(view.WithToken("/api/points?frame=3&format=f64"))->body;
    }
    ASSERT_FALSE(best.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A child process takes its environment when it starts, so the variable is needed only
        // while the view is constructed. It is removed before the ASSERT below, which could leave
        // the test early and pass the setting on to later ones.
        setenv("VORREL_NOISE_PATH", path.c_str(), 1);
        ViewProcess view(args, folder.Path());
        unsetenv("VORREL_NOISE_PATH");
        ASSERT_TRUE(view.Running()) << view.Error();
        const auto points = view.Client().Get(view.WithToken("/api/points?frame=3&format=f64"));
        ASSERT_TRUE(points && points->status == 200);
        EXPECT_EQ(points->body, best);
    }
}

}  // namespace

// The OBJ with each vertex's coordinates times scale.
std::string ScaledObj(const std::string& obj, double scale) {
    // Only lines with a lone "v" and three numbers are rewritten; "vn" and "f" lines do not match
    // the pattern and are copied. Anything after the third coordinate is dropped. Seventeen
    // significant digits bring back the exact double when read, and three such numbers, at most 24
    // characters each, fit the buffer.
    std::istringstream lines(obj);
    std::string out, line;
    while (std::getline(lines, line)) {
        double x, y, z;
        char text[96];
        if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) {
            std::snprintf(text, sizeof text, "v %.17g %.17g %.17g", x * scale, y * scale, z * scale);
            line = text;
        }
        out += line + "\n";
    }
    return out;
}

// The settings checks on the page's state, from the table every face's tests read: the
// same warning as `vorrel deform` gives over the same frames, with the parameter it is
// about. The rows' settings and keys go through the API, on a view of the row's grid and
// time bar.
TEST(ViewSettingChecks, EachCheckIsInTheStateAsDeformWarnsIt) {
    // Starting a view for every row would be slow work for nothing, so rows with the same scale
    // and frames share one, and each row must leave it as it found it.
    ScratchFolder folder;
    std::unique_ptr<ViewProcess> view;
    // Holds text such as "1.000000 1-1". It starts empty, so the first row always starts a view.
    std::string viewed;  // the grid's scale and the frames of the running view
    const auto state = [&] {
        const auto r = view->Client().Get(view->WithToken("/api/state?frame=1").c_str());
        EXPECT_TRUE(r && r->status == 200);
        return r ? Json::parse(r->body) : Json();
    };
    // The ASSERT leaves only this lambda, so after a refused request the row goes on and its later
    // checks run too.
    const auto post = [&](const char* path, const Json& body) {
        const auto r = view->Client().Post(view->WithToken(path).c_str(), body.dump(), "application/json");
        ASSERT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    };
    std::map<std::string, Json> defaults;

    const Json table = Json::parse(ReadFile(VORREL_SETTING_CHECKS));
    for (const Json& row : table["cases"]) {
        SCOPED_TRACE(row["name"].get<std::string>());
        const double scale = row.value("scale", 1.0);
        const Json frames = row.value("frames", Json::array({1, 1}));
        const std::string frame_set = frames[0].dump() + "-" + frames[1].dump();
        if (viewed != std::to_string(scale) + " " + frame_set) {
            // The old view is ended before its input file is replaced, and the new one starts only
            // once the file is complete.
            view.reset();
            WriteFile(folder.Path() / "grid.obj", ScaledObj(fixtures::ObjWithoutNormals(), scale));
            view = std::make_unique<ViewProcess>(std::vector<std::string>{"grid.obj", "--jobs", "1", "--frames", frame_set},
                                                 folder.Path());
            ASSERT_TRUE(view->Running()) << view->Error();
            viewed = std::to_string(scale) + " " + frame_set;
            const Json first = state();
            // Read from a view that has had no settings yet; the end of each row puts these values
            // back.
            for (const Json& p : first["parameters"]) defaults[p["name"]] = p["default"];
        }
        const Json keys = row.value("keys", Json::object());
        post("/api/set", Json{{"set", row["set"]}, {"keys", keys}});
        const Json warnings = state()["warnings"];
        // Repeats the row as command-line options. Values are written as JSON prints them, so a
        // key [1, 0] on Perlin_time becomes "--key Perlin_time=1:0".
        std::vector<std::string> args = {"deform", "grid.obj", "-o", "out_#.obj", "--frames", frame_set};
        for (const auto& [name, value] : row["set"].items()) args.insert(args.end(), {"--set", name + "=" + value.dump()});
        for (const auto& [name, pairs] : keys.items())
            for (const Json& key : pairs)
                args.insert(args.end(), {"--key", name + "=" + key[0].dump() + ":" + key[1].dump()});
        const RunResult run = RunVorrel(args, folder.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        // A null "says" marks a row that must raise no warning, and then the page's list has to be
        // empty. Otherwise other warnings may stand beside the expected one, but exactly one may
        // contain the text.
        if (row["says"].is_null()) {
            EXPECT_TRUE(warnings.empty()) << warnings.dump();
        } else {
            const std::string says = row["says"];
            std::vector<Json> these;
            for (const Json& w : warnings)
                if (w["message"].get<std::string>().find(says) != std::string::npos) these.push_back(w);
            ASSERT_EQ(these.size(), 1u) << warnings.dump();
            EXPECT_EQ(these[0]["parameter"], row["parameter"]);
            std::vector<std::string> cli;
            for (const std::string& line : run.ErrorLines())
                if (line.find(says) != std::string::npos) cli.push_back(line);
            // Both faces must use the same words: deform's line is the page's message after a
            // fixed prefix, and it appears once, however many frames the run covers.
            EXPECT_EQ(cli, std::vector<std::string>{"vorrel: warning: " + these[0]["message"].get<std::string>()});
        }
        // Clears up for the next row. Removing keys leaves a parameter with a value, so keyed
        // parameters are set to their defaults as well, together with those the row set. at()
        // throws if a row names a parameter that the state does not list.
        Json back = Json::object();
        for (const auto& [name, pairs] : keys.items()) {
            post("/api/unkey", Json{{"name", name}});
            back[name] = defaults.at(name);
        }
        for (const auto& [name, value] : row["set"].items()) back[name] = defaults.at(name);
        post("/api/set", Json{{"set", back}});
    }
}
