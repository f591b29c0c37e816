// `vorrel view` on a 1M-point mesh, as the page uses it: the time from a setting's
// change (or a host choice's) to the new positions served, and the rate at which kept frames are served
// while playing; then the page itself in headless Chromium (view_page_bench.cjs): the
// time from a change to the new geometry drawn, and the rate it plays kept frames at.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/view/view_process.h"
#include "program_runs.h"

namespace vorrel_bench {
namespace {

constexpr int kSide = 1000;  // 1,000,000 points
constexpr int kFrames = 48;

// Removed with everything in it when the program ends.
struct OwnFolder {
    std::filesystem::path path;
    ~OwnFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path Folder() {
    static const OwnFolder folder{[] {
        const std::filesystem::path f = ScratchFolder("view-bench");
        std::filesystem::create_directories(f);
        // A gently curved grid of quads, so that the normals differ from point to point.
        std::ofstream out(f / "grid.obj");
        char line[80];
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                const double x = column * 10.0 / kSide - 5, y = row * 10.0 / kSide - 5;
                std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x, y, 3 - (x * x + y * y) / 20);
                out << line;
            }
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                const int a = row * kSide + column + 1;
                out << "f " << a << ' ' << a + 1 << ' ' << a + kSide + 1 << ' ' << a + kSide << '\n';
            }
        return f;
    }()};
    return folder.path;
}

// One server for every benchmark of the run, Time keyed so that every frame differs.
ViewProcess& View() {
    static ViewProcess view({"grid.obj", "--frames", "1-" + std::to_string(kFrames), "--key", "Perlin_time=1:0", "--key",
                             "Perlin_time=48:4.7", "-q"},
                            Folder());
    return view;
}

bool Points(ViewProcess& view, int frame, bool ahead) {
    const auto r = view.Client().Get(
        view.WithToken("/api/points?format=f32&frame=" + std::to_string(frame) + (ahead ? "&ahead=1" : "")).c_str());
    return r && r->status == 200 && r->body.size() == std::size_t(kSide) * kSide * 12;
}

void BM_view_change_to_new_points_1M(benchmark::State& state) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    double displacement = 0.5;
    for (auto _ : state) {
        displacement = displacement == 0.5 ? 0.6 : 0.5;
        const std::string body = "{\"set\": {\"Displacement\": " + std::to_string(displacement) + "}}";
        const auto set = view.Client().Post(view.WithToken("/api/set").c_str(), body, "application/json");
        if (!set || set->status != 200 || !Points(view, 1, false)) return state.SkipWithError("the server did not answer");
    }
    state.SetLabel("POST /api/set, then GET /api/points (f32) of the frame");
}
BENCHMARK(BM_view_change_to_new_points_1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same change, the frame asked for with HEAD: evaluated and made ready on the
// server, with none of it sent.
void BM_view_change_to_points_ready_1M(benchmark::State& state) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    double displacement = 0.5;
    for (auto _ : state) {
        displacement = displacement == 0.5 ? 0.6 : 0.5;
        const std::string body = "{\"set\": {\"Displacement\": " + std::to_string(displacement) + "}}";
        const auto set = view.Client().Post(view.WithToken("/api/set").c_str(), body, "application/json");
        const auto ready = view.Client().Head(view.WithToken("/api/points?format=f32&frame=1").c_str());
        if (!set || set->status != 200 || !ready || ready->status != 200) return state.SkipWithError("the server did not answer");
    }
    state.SetLabel("POST /api/set, then HEAD /api/points (f32) of the frame");
}
BENCHMARK(BM_view_change_to_points_ready_1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The host's side changed instead of a setting: a falloff's radius (the plug-in's points
// composed again) or the direction (the scene made again with the new vectors).
void ChangeTheHostsSide(benchmark::State& state, const char* first, const char* second) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    bool which = false;
    for (auto _ : state) {
        which = !which;
        const std::string body = std::string("{\"host\": ") + (which ? first : second) + "}";
        const auto set = view.Client().Post(view.WithToken("/api/set").c_str(), body, "application/json");
        if (!set || set->status != 200 || !Points(view, 1, false)) return state.SkipWithError("the server did not answer");
    }
    const auto back = view.Client().Post(view.WithToken("/api/set").c_str(),
                                         R"({"host": {"falloff": null, "direction": null}})", "application/json");
    if (!back || back->status != 200) return state.SkipWithError("the server did not take the choices back");
    state.SetLabel("POST /api/set of a host choice, then GET /api/points (f32) of the frame");
}

void BM_view_falloff_change_to_new_points_1M(benchmark::State& state) {
    ChangeTheHostsSide(state, R"({"falloff": "sphere:0,0,3,1,4"})", R"({"falloff": "sphere:0,0,3,2,5"})");
}
BENCHMARK(BM_view_falloff_change_to_new_points_1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_view_direction_change_to_new_points_1M(benchmark::State& state) {
    ChangeTheHostsSide(state, R"({"direction": "z"})", R"({"direction": "radial:0,0,-2"})");
}
BENCHMARK(BM_view_direction_change_to_new_points_1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_view_kept_frame_1M(benchmark::State& state) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    // Every frame asked for once with look-ahead, then until all are kept.
    for (int f = 1; f <= kFrames; ++f)
        if (!Points(view, f, true)) return state.SkipWithError("the server did not answer");
    int frame = 0;
    for (auto _ : state) {
        if (!Points(view, frame + 1, true)) return state.SkipWithError("the server did not answer");
        frame = (frame + 1) % kFrames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("GET /api/points (f32) of kept frames in turn");
}
BENCHMARK(BM_view_kept_frame_1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Small answers on one kept-alive connection, as the page's requests come: each is sent
// at once, not held back for the client's acknowledgement of the one before.
void BM_view_kept_alive_small_answer(benchmark::State& state) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    httplib::Client client("127.0.0.1", view.Port());
    client.set_keep_alive(true);
    const std::string path = view.WithToken("/api/preset");
    for (auto _ : state) {
        const auto r = client.Get(path.c_str());
        if (!r || r->status != 200) return state.SkipWithError("the server did not answer");
    }
    state.SetLabel("GET /api/preset, one connection kept alive");
}
BENCHMARK(BM_view_kept_alive_small_answer)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

// The page in a browser, measured by the script; its figures become counters.
void BM_view_page_1M(benchmark::State& state) {
    ViewProcess& view = View();
    if (!view.Running()) return state.SkipWithError(view.Error().c_str());
    const std::string command = std::string("NODE_PATH=") + VORREL_NODE_MODULES + " node " + VORREL_VIEW_PAGE_BENCH + " '" + view.Url() + "'";
    std::string output;
    for (auto _ : state) {
        FILE* script = popen(command.c_str(), "r");
        if (!script) return state.SkipWithError("cannot run node");
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, script)) output += buffer;
        if (pclose(script) != 0) return state.SkipWithError(("the page benchmark failed: " + output).c_str());
    }
    std::istringstream lines(output);
    for (std::string name; lines >> name;) {
        double value = 0;
        if (lines >> value) state.counters[name] = value;
    }
}
BENCHMARK(BM_view_page_1M)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vorrel_bench
