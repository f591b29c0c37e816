// The host's side of a run in `vorrel view`: weights, a falloff, a direction and an axis
// scale set through POST /api/set (or given on its command line) serve the points that
// `vorrel deform` writes with the same choices, to the bit, and write its files; the state
// reports the choices and the weights the file offers; null takes a choice back; a bad
// choice is refused with the API's error and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "../tools/base64_text.h"
#include "../tools/mesh_fixtures.h"
#include "../tools/scratch_folder.h"
#include "../tools/vorrel_run.h"
#include "point_bits.h"
#include "number_text.h"
#include "view_process.h"

namespace {

using Json = nlohmann::json;

// A 5 x 5 dome in doubles, whose text keeps every bit, with two values a point, "w" (some
// outside [0, 1], clamped) and "heat" (a byte), and a vector, "push", zero at one point.
constexpr int kSide = 5, kPoints = kSide * kSide;

// Repeats every seven points: point 4 gets 1.5 and point 5 gets -0.25, the two values to clamp,
// and point 7 starts again at 0.0. These are exact binary fractions, so storing them as the PLY's
// float property loses nothing and the weights test can compare with ==.
double WeightOf(int i) {
    static const double some[] = {0.0, 0.25, 0.5, 1.0, 1.5, -0.25, 0.75};
    return some[i % 7];
}

// The order of the properties in the header is the order in which each vertex row is written
// below, and also the order in which the first test expects the weight names. A property added
// here needs its value in the row and its name in that test.
std::string DomePly() {
    std::string s = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(kPoints) +
                    "\nproperty double x\nproperty double y\nproperty double z\nproperty float w\nproperty uchar heat\n"
                    "property float push_x\nproperty float push_y\nproperty float push_z\n"
                    "element face " + std::to_string((kSide - 1) * (kSide - 1)) +
                    "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int i = 0; i < kPoints; ++i) {
        // i / kSide is a whole-number row on purpose; the division by 4.0 then makes it a
        // coordinate. Point 7 is column 2, row 1, so x = 0, z = -0.25 and y = 0.4 - 0.0625 =
        // 0.3375.
        const double x = (i % kSide) / 4.0 - 0.5, z = (i / kSide) / 4.0 - 0.5;
        for (double v : {x, 0.4 - x * x - z * z, z}) s += vorrel::mesh::ShortestText(v) + " ";
        s += vorrel::mesh::ShortestText(WeightOf(i)) + " " + std::to_string(i * 7 % 256);
        // Point 12 is the middle of the grid, x = z = 0, and gets the zero vector. The others have
        // push_y = 1, so their vectors cannot vanish: point 13 gets 1 1 -1.
        s += i == 12 ? " 0 0 0\n" : " " + std::to_string(i % 3) + " 1 " + std::to_string(-(i % 4)) + "\n";
    }
    // Stops one short of the last row and column, giving the 4 * 4 = 16 quads the header
    // announces. The first one is 0 5 6 1.
    for (int j = 0; j + 1 < kSide; ++j)
        for (int i = 0; i + 1 < kSide; ++i) {
            const int a = j * kSide + i;
            s += "4 " + std::to_string(a) + " " + std::to_string(a + kSide) + " " + std::to_string(a + kSide + 1) + " " +
                 std::to_string(a + 1) + "\n";
        }
    return s;
}

// The view's settings and deform's, beside the host's choices of each case.
const std::vector<std::string> kSettings = {"--set", "Displacement=0.3", "--key", "Perlin_time=1:0", "--key",
                                            "Perlin_time=4:2"};

// Runs one view process on the dome in a scratch folder, and runs deform in that same folder for
// the answers to compare with. A test calls Start before any request, since the helpers use the
// view it creates.
class ViewAim : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args = {}) {
        WriteFile(folder.Path() / "dome.ply", DomePly());
        // The mesh and its frames go in front of the case's own options and the shared settings
        // behind them. Deformed passes the same settings and frames; if the two lists drifted
        // apart, the bit comparisons would fail.
        args.insert(args.begin(), {"dome.ply", "--frames", "1-4", "--jobs", "3"});
        args.insert(args.end(), kSettings.begin(), kSettings.end());
        view = std::make_unique<ViewProcess>(args, folder.Path());
        ASSERT_TRUE(view->Running()) << view->Error();
    }
    void TearDown() override {
        // A test can end before the view exists or after it has stopped, and then there is nothing
        // to interrupt.
        if (view && view->Running()) {
            EXPECT_EQ(view->Interrupt(), 130);
        }
    }

    httplib::Result Get(const std::string& path) { return view->Client().Get(view->WithToken(path).c_str()); }
    httplib::Result Post(const std::string& path, const std::string& body) {
        return view->Client().Post(view->WithToken(path).c_str(), body, "application/json");
    }
    Json State() {
        const auto r = Get("/api/state?frame=1");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. A missing answer is recorded as a failure
        // and gives a null Json.
        EXPECT_TRUE(r && r->status == 200);
        return r ? Json::parse(r->body) : Json();
    }
    // A request without an answer gives an empty list, which SameBits finds different from any
    // real set of points.
    std::vector<double> Served(int frame) {
        const auto r = Get("/api/points?format=f64&frame=" + std::to_string(frame));
        EXPECT_TRUE(r && r->status == 200);
        return r ? Doubles(r->body) : std::vector<double>();
    }
    // What `vorrel deform` writes for the frame, with the host's choices as options.
    std::vector<double> Deformed(int frame, const std::vector<std::string>& choices) {
        // Each call writes frames 1 to 4 and reads back the one asked for, so frame 4 comes from
        // deform_4.ply. The files stay in the folder until the next call overwrites them, which
        // the comparison of written files relies on.
        std::vector<std::string> args = {"deform", "dome.ply", "-o", "deform_#.ply", "--frames", "1-4", "-q"};
        args.insert(args.end(), kSettings.begin(), kSettings.end());
        args.insert(args.end(), choices.begin(), choices.end());
        const RunResult run = RunVorrel(args, folder.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        return FilePoints(folder.Path() / ("deform_" + std::to_string(frame) + ".ply"));
    }

    // Members are destroyed in reverse order, so the view goes before the folder it was started
    // in.
    ScratchFolder folder;
    std::unique_ptr<ViewProcess> view;
};

// One set of choices spelled twice. The two spellings have to mean the same, or the view and
// deform are asked for different points.
struct AimCase {
    const char* name;
    std::vector<std::string> options;  // deform's
    Json host;                         // the same choices for POST /api/set
};

// A row names just the choices it sets, and the preset is expected to give back exactly that
// object, with no defaults filled in. A new row also has to move the points of frame 4, because
// the test checks that they differ from the plain ones.
const AimCase kAims[] = {
    {"Weights", {"--weights", "w"}, {{"weights", "w"}}},
    {"InvertedWithinASphere",
     {"--weights", "w", "--invert-weights", "--falloff", "sphere:0.1,0.3,0,0.2,0.6"},
     {{"weights", "w"}, {"invert_weights", true}, {"falloff", "sphere:0.1,0.3,0,0.2,0.6"}}},
    {"AlongZScaled", {"--direction", "z", "--axis-scale", "1,1,0.5"}, {{"direction", "z"}, {"axis_scale", "1,1,0.5"}}},
    {"RadialWeighted", {"--direction", "radial:0,-1,0", "--weights", "heat"},
     {{"direction", "radial:0,-1,0"}, {"weights", "heat"}}},
    {"AlongXWithinASphere", {"--direction", "x", "--falloff", "sphere:0,0.4,0,0.1,0.5"},
     {{"direction", "x"}, {"falloff", "sphere:0,0.4,0,0.1,0.5"}}},
    {"WeightsWithinABox", {"--weights", "w", "--falloff", "box:0,0.2,0,0.4,0.5,0.4,0.2"},
     {{"weights", "w"}, {"falloff", "box:0,0.2,0,0.4,0.5,0.4,0.2"}}},
    {"BeforeAPlane", {"--falloff", "plane:0,0,0,1,0,1,0.3"}, {{"falloff", "plane:0,0,0,1,0,1,0.3"}}},
    {"AlongTheFilesVectorsWeighted", {"--direction", "attribute:push", "--weights", "w"},
     {{"direction", "attribute:push"}, {"weights", "w"}}},
};

TEST_F(ViewAim, EachChoiceServesAndWritesTheBitsDeformWrites) {
    Start();
    const Json fresh = State();
    // The names are the dome's vertex properties after x, y and z, in file order; the parts of the
    // push vector are offered one by one.
    EXPECT_EQ(fresh["host"], Json::parse(R"({"weights": null, "invert_weights": false, "falloff": null,
        "direction": "normal", "axis_scale": null, "weight_names": ["w", "heat", "push_x", "push_y", "push_z"]})"));
    const std::vector<double> plain = Served(4);
    // Settles that view and deform agree before any choice is made, so that a later mismatch
    // points to the choice.
    ASSERT_TRUE(SameBits(plain, Deformed(4, {})));
    // Names all five choices, since one left out would keep its value.
    const Json clear = {{"host", {{"weights", nullptr}, {"invert_weights", nullptr}, {"falloff", nullptr},
                                  {"direction", nullptr}, {"axis_scale", nullptr}}}};
    for (const AimCase& c : kAims) {
        SCOPED_TRACE(c.name);
        const auto set = Post("/api/set", Json{{"host", c.host}}.dump());
        ASSERT_TRUE(set && set->status == 200) << (set ? set->body : "no answer");
        Json reported = State()["host"];
        // Looks at the choices this row names; the state reports the others too, at their
        // defaults.
        for (const auto& [name, value] : c.host.items()) EXPECT_EQ(reported[name], value) << name;
        for (int frame : {1, 4}) {
            const std::vector<double> served = Served(frame);
            EXPECT_TRUE(SameBits(served, Deformed(frame, c.options))) << "frame " << frame;
            // Without this, a choice that both programs ignored would pass the comparison above.
            EXPECT_FALSE(SameBits(served, plain)) << "the choices moved the points, frame " << frame;
        }
        // The viewport's frames are the same points, rounded.
        const auto rounded = Get("/api/points?format=f32&frame=4");
        // The size has to be settled first, because the copy below takes its length from the body:
        // 25 points * 3 * 4 bytes = 300, exactly the room in floats.
        ASSERT_TRUE(rounded && rounded->body.size() == kPoints * 3 * sizeof(float));
        const std::vector<double> exact = Served(4);
        std::vector<float> floats(kPoints * 3);
        std::memcpy(floats.data(), rounded->body.data(), rounded->body.size());
        for (std::size_t v = 0; v < floats.size(); ++v) ASSERT_EQ(floats[v], static_cast<float>(exact[v])) << v;
        // Its files are deform's, and its preset gives deform the same choices.
        const auto written = Post("/api/write", R"({"output": "view_#.ply", "first": 2, "last": 2})");
        ASSERT_TRUE(written && written->status == 200) << (written ? written->body : "no answer");
        // Called for the deform_2.ply it leaves in the folder; the points it returns are not
        // needed.
        Deformed(2, c.options);
        // Compares whole files, so the header, faces and other properties have to match as well as
        // the points.
        EXPECT_EQ(ReadFile(folder.Path() / "view_2.ply"), ReadFile(folder.Path() / "deform_2.ply"));
        EXPECT_EQ(Json::parse(Get("/api/preset")->body)["host"], c.host);
        // Clears before the next row. Otherwise the weights and falloff of InvertedWithinASphere
        // would still apply to AlongZScaled, whose options for deform name neither.
        ASSERT_EQ(Post("/api/set", clear.dump())->status, 200);
        EXPECT_TRUE(SameBits(Served(4), plain)) << "null takes every choice back";
        // With every choice back at its default, the preset leaves the block out rather than
        // listing nulls.
        EXPECT_FALSE(Json::parse(Get("/api/preset")->body).contains("host"));
    }
}

// The weights the page colours by: read, clamped (with a warning in the state), inverted;
// 1 everywhere without any.
TEST_F(ViewAim, TheWeightsServedAreTheComposedOnes) {
    Start();
    const auto weights = [&] {
        const auto r = Get("/api/weights?format=f64");
        EXPECT_TRUE(r && r->status == 200 && r->has_header("X-Vorrel-Version"));
        return r ? Doubles(r->body) : std::vector<double>();
    };
    EXPECT_EQ(weights(), std::vector<double>(kPoints, 1.0));
    ASSERT_EQ(Post("/api/set", R"({"host": {"weights": "w"}})")->status, 200);
    std::vector<double> clamped(kPoints), inverted(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // Point 4 goes from 1.5 to 1 and inverts to 0; point 5 goes from -0.25 to 0 and inverts to
        // 1.
        clamped[i] = std::min(1.0, std::max(0.0, WeightOf(i)));
        inverted[i] = 1.0 - clamped[i];
    }
    EXPECT_EQ(weights(), clamped);
    const Json warnings = State()["warnings"];
    // Six points lie outside the range (4, 5, 11, 12, 18 and 19), but they are expected to share
    // one warning.
    ASSERT_EQ(warnings.size(), 1u) << warnings.dump();
    EXPECT_EQ(warnings[0]["parameter"], "host.weights");
    EXPECT_NE(warnings[0]["message"].get<std::string>().find("outside [0, 1], clamped"), std::string::npos);
    // Leaves out the weights, so this works only if "w" is still chosen from the earlier request;
    // inverting with no weights is refused.
    ASSERT_EQ(Post("/api/set", R"({"host": {"invert_weights": true}})")->status, 200);
    EXPECT_EQ(weights(), inverted) << "a change keeps the choices it does not name";
    const auto rounded = Get("/api/weights?format=f32");
    // 25 weights of 4 bytes make 100, the room in floats, which the copy below must not exceed.
    ASSERT_TRUE(rounded && rounded->body.size() == kPoints * sizeof(float));
    std::vector<float> floats(kPoints);
    std::memcpy(floats.data(), rounded->body.data(), rounded->body.size());
    for (int i = 0; i < kPoints; ++i) EXPECT_EQ(floats[i], static_cast<float>(inverted[i])) << i;
}

// The view's own command line and a preset's "host" block, as deform takes them.
TEST_F(ViewAim, TheCommandLineAndAPresetAimTheViewAsTheyAimDeform) {
    // Written before Start, because the view is given this file on its command line. The preset
    // brings the weights and the falloff, and the options add the direction and the inversion, so
    // the result has to be a merge of both.
    WriteFile(folder.Path() / "aim.json", R"({"host": {"weights": "w", "falloff": "sphere:0,0.4,0,0.1,0.5"}})");
    Start({"--preset", "aim.json", "--direction", "y", "--invert-weights"});
    const Json host = State()["host"];
    EXPECT_EQ(host["weights"], "w");
    EXPECT_EQ(host["invert_weights"], true);
    EXPECT_EQ(host["direction"], "y");
    // The falloff is not read from the state above; it is covered here, since losing it on one
    // side would change the points. Deform runs in the same folder, so the relative name aim.json
    // reaches the same preset.
    for (int frame : {1, 3})
        EXPECT_TRUE(SameBits(Served(frame), Deformed(frame, {"--preset", "aim.json", "--direction", "y", "--invert-weights"})))
            << "frame " << frame;
}

// what labels a failure, body is posted as it stands, and says is a piece of text the error must
// contain, not the whole message.
struct Refusal {
    const char* what;
    std::string body;
    const char* says;
};

TEST_F(ViewAim, BadChoicesAreRefusedAndChangeNothing) {
    // Starts with a choice already made, so that a refusal which wrongly reset the host to its
    // defaults would show up below.
    Start({"--weights", "heat"});
    // Some rows test how a request is judged as a whole. Setting weights to null while inverting
    // is refused although "heat" was chosen before, so the check applies to the combined result. A
    // null does not excuse an unknown name, and a valid direction must not take effect when a
    // setting beside it is bad.
    const std::vector<Refusal> cases = {
        {"weights the file lacks", R"({"host": {"weights": "nope"}})", "no property 'nope'"},
        {"weights that are no name", R"({"host": {"weights": 3}})", "request: host.weights: expected the name"},
        {"a box falloff short of numbers", R"({"host": {"falloff": "box:0,0,0,1,2"}})", "request: host.falloff"},
        {"a falloff of no shape", R"({"host": {"falloff": "cone:0,0,0,1,2"}})", "request: host.falloff"},
        {"a direction unknown", R"({"host": {"direction": "up"}})", "request: host.direction"},
        {"vectors the file lacks", R"({"host": {"direction": "attribute:pull"}})", "direction attribute:pull"},
        {"an axis scale of two axes", R"({"host": {"axis_scale": "1,1"}})", "request: host.axis_scale"},
        {"inverting no weights", R"({"host": {"weights": null, "invert_weights": true}})", "no weights to invert"},
        {"an unknown choice", R"({"host": {"wieghts": "w"}})", "request: host.wieghts: unknown"},
        {"an unknown choice taken back", R"({"host": {"wieghts": null}})", "request: host.wieghts: unknown"},
        {"a host that is no object", R"({"host": "w"})", "\"host\" must be an object"},
        {"a good choice beside a bad setting", R"({"host": {"direction": "z"}, "set": {"Nope": 1}})", "Nope"},
    };
    const Json before = State();
    const std::vector<double> points = Served(2);
    for (const Refusal& c : cases) {
        const auto r = Post("/api/set", c.body);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 400) << c.what << ": " << r->body;
        // The last argument turns exceptions off: a body that is not JSON gives a discarded value,
        // which fails is_object below with the row's label instead of throwing out of the loop.
        const Json error = Json::parse(r->body, nullptr, false);
        ASSERT_TRUE(error.is_object() && error["error"].is_string()) << c.what << ": " << r->body;
        EXPECT_NE(error["error"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << r->body;
    }
    const Json after = State();
    // Compared once after all the refusals, so a change made by any of them and not undone is
    // caught. An equal version also shows that a refusal does not count as a change.
    EXPECT_EQ(after["version"], before["version"]);
    EXPECT_EQ(after["host"], before["host"]);
    EXPECT_TRUE(SameBits(Served(2), points));
}

// The grid of the glTF fixture with a weight a point (_WEIGHT) and a colour (COLOR_0),
// whose channels weigh too; its buffer inside the file.
std::string WeightedGltf() {
    std::string extra;
    // Appends the float's four bytes as they lie in memory.
    const auto put = [&](float f) {
        char raw[sizeof f];
        std::memcpy(raw, &f, sizeof f);
        extra.append(raw, sizeof f);
    };
    // Weights rise from 0 to 1 in steps of 1/8, which a float holds exactly.
    for (int i = 0; i < 9; ++i) put(static_cast<float>(i) / 8);
    // Green falls from 1 to 0 across the nine points while red, blue and alpha stay constant, so a
    // reader that picked the wrong channel would give other weights.
    for (int i = 0; i < 9; ++i)
        for (float c : {1.0f, 1.0f - static_cast<float>(i) / 8, 0.5f, 1.0f}) put(c);
    // The new data goes behind the fixture's own bytes, so the offsets of the existing buffer
    // views stay valid.
    const std::string base = fixtures::GltfBuffer(), buffer = base + extra;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(fixtures::GltfJson(""));
    j["buffers"][0] = {{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + fixtures::Base64(buffer)}};
    // Nine floats take 36 bytes, and the nine colours of four floats behind them take 144,
    // together the 180 bytes of extra.
    j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", base.size()}, {"byteLength", 36}});
    j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", base.size() + 36}, {"byteLength", 144}});
    // The indices 3 and 4, here and in the attributes below, count on the fixture having three
    // buffer views and three accessors. If it gained one, they would have to move up.
    j["accessors"].push_back({{"bufferView", 3}, {"componentType", 5126}, {"count", 9}, {"type", "SCALAR"}});
    j["accessors"].push_back({{"bufferView", 4}, {"componentType", 5126}, {"count", 9}, {"type", "VEC4"}});
    j["meshes"][0]["primitives"][0]["attributes"]["_WEIGHT"] = 3;
    j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 4;
    return j.dump();
}

TEST(ViewAimFiles, AGltfOffersItsAttributesAndTheirChannelsAsDeformReadsThem) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "weighted.gltf", WeightedGltf());
    ViewProcess view({"weighted.gltf", "--frames", "1-2", "--jobs", "2", "--set", "Displacement=0.4"}, folder.Path());
    ASSERT_TRUE(view.Running()) << view.Error();
    const auto state = view.Client().Get(view.WithToken("/api/state").c_str());
    ASSERT_TRUE(state && state->status == 200);
    // A scalar attribute is offered under its own name and the colour as one name for each
    // channel.
    EXPECT_EQ(Json::parse(state->body)["host"]["weight_names"],
              Json::parse(R"(["_WEIGHT", "COLOR_0.r", "COLOR_0.g", "COLOR_0.b", "COLOR_0.a"])"));
    const auto set = view.Client().Post(view.WithToken("/api/set").c_str(),
                                        R"({"host": {"weights": "COLOR_0.g", "direction": "y"}})", "application/json");
    ASSERT_TRUE(set && set->status == 200) << (set ? set->body : "no answer");
    // The output has no # and the request no last frame, so the result is read back under the
    // plain name and compared with deform's frame 2.
    const auto written = view.Client().Post(view.WithToken("/api/write").c_str(), R"({"output": "view.gltf", "first": 2})",
                                            "application/json");
    ASSERT_TRUE(written && written->status == 200) << (written ? written->body : "no answer");
    const RunResult run = RunVorrel({"deform", "weighted.gltf", "-o", "deform_#.gltf", "--frames", "1-2", "--set",
                                     "Displacement=0.4", "--weights", "COLOR_0.g", "--direction", "y", "-q"},
                                    folder.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder.Path() / "view.gltf"), ReadFile(folder.Path() / "deform_2.gltf"));
    // Rules out that both programs merely copied their input, which would satisfy the line above.
    EXPECT_NE(ReadFile(folder.Path() / "view.gltf"), ReadFile(folder.Path() / "weighted.gltf")) << "the points moved";
    // This test has no fixture to stop the view for it, so it interrupts the process itself.
    EXPECT_EQ(view.Interrupt(), 130);
}

// What the host cannot do for a file: weights from an OBJ, a direction for curves.
TEST(ViewAimFiles, WhatAFileCannotTakeIsRefused) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    WriteFile(folder.Path() / "curves.obj", fixtures::ObjCurves());
    // The same file can be refused for different choices, so each row pairs a file with one
    // request and the text its error must contain.
    const struct {
        const char* file;
        const char* body;
        const char* says;
    } cases[] = {
        {"grid.obj", R"({"host": {"weights": "w"}})", "is an OBJ file"},
        {"curves.obj", R"({"host": {"direction": "z"}})", "curve"},
        {"grid.obj", R"({"host": {"direction": "attribute:push"}})", "is an OBJ file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new process for each row, so no row depends on what an earlier request left behind.
        ViewProcess view({c.file, "--jobs", "2"}, folder.Path());
        ASSERT_TRUE(view.Running()) << view.Error();
        const auto state = view.Client().Get(view.WithToken("/api/state").c_str());
        ASSERT_TRUE(state && state->status == 200);
        // An OBJ file offers no weight names, and the state reports that as an empty array rather
        // than null.
        EXPECT_EQ(Json::parse(state->body)["host"]["weight_names"], Json::array());
        const auto r = view.Client().Post(view.WithToken("/api/set").c_str(), c.body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << r->body;
        EXPECT_NE(r->body.find(c.says), std::string::npos) << r->body;
        // Asked after the refusal on purpose: the rejected choice must not leave the view unable
        // to compute points.
        const auto points = view.Client().Get(view.WithToken("/api/points?frame=1&format=f64").c_str());
        EXPECT_TRUE(points && points->status == 200) << "the view goes on serving";
        EXPECT_EQ(view.Interrupt(), 130);
    }
}

}  // namespace
