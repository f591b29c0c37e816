// One frame of a 1M-point grid (a 1000 x 1000 binary PLY) with one job and with one job
// per core, timed in turn within each iteration so that whatever else the machine runs
// slows both alike; each row reports the ratio of their fastest runs (the speed-up) and
// the load average. The frame row runs the driver's frame run in this process on a scene
// built once: the deformation alone, its cutting into runs of points and putting back
// together included, without reading or writing. The program row is `vorrel deform` as a
// whole, reading and writing included. The kept row evaluates frame after frame with its
// hosts made once, as a face that keeps its runs does (the view): one whole-scene run
// against one run per part, each part on a thread of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_points.h"
#include "cut_frame_bench.h"
#include "frame_bench.h"
#include "frame_jobs.h"
#include "frame_run.h"
#include "host_log.h"
#include "mesh_file.h"
#include "program_runs.h"
#include "scene_objects.h"
#include "scene_pieces.h"

namespace vorrel_bench {
namespace {

std::filesystem::path Scratch() { return ScratchFolder("cut-frame-bench"); }

float Wavy(int row, int column) { return static_cast<float>((row * column) % 7) * 0.001f; }

// A wavy grid of quads, written once per run of the benchmark program.
std::filesystem::path GridFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::create_directories(Scratch());
        const std::filesystem::path path = Scratch() / "grid.ply";
        WriteGridPly(path, Wavy);
        return path;
    }();
    return file;
}

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// Times first and second in turn each iteration; sets the counters of the summary.
template <class Run>
void Paired(benchmark::State& state, Run run, const char* name) {
    double fastest[2] = {1e300, 1e300};
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const auto start = std::chrono::steady_clock::now();
            if (!run(side == 0 ? 1 : Cores())) {
                state.SkipWithError("the frame failed");
                return;
            }
            fastest[side] =
                std::min(fastest[side], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const double load = load_average();
    state.counters["one_job_ms"] = fastest[0] * 1e3;
    state.counters["all_cores_ms"] = fastest[1] * 1e3;
    state.counters["speed_up"] = fastest[0] / fastest[1];
    state.counters["load"] = load;
    RowFigures<CutFrameFigures>()[name] = {fastest[0], fastest[1], Cores(), load};
}

void BM_one_frame_1M_points_frame(benchmark::State& state) {
    const std::unique_ptr<vorrel::mesh::MeshDocument> document = vorrel::mesh::ReadMeshFile(GridFile(), Cores());
    const vorrel::mesh::MeshObject& grid = document->Objects().front();
    const std::vector<standin::Geometry> geometry{vorrel::SceneGeometry(grid, Cores())};
    vorrel::HostLog log(true, false);
    Paired(
        state,
        [&](int jobs) {
            vorrel::Progress progress(1, true);
            vorrel::FrameRun run;
            run.host = vorrel::HostOptions{VORREL_PLUGIN_PATH, std::nullopt};
            run.frames = {1};
            run.jobs = jobs;
            run.sources = {&grid};
            run.geometry = geometry;
            run.plans = {vorrel::ParameterPlan{}};
            run.build_scene = [&](standin::Host& host) {
                return std::vector<XSI::X3DObject>{vorrel::AddToScene(host, grid, geometry[0])};
            };
            run.progress = &progress;
            bool moved = false;
            run.write = [&](long long, const vorrel::DeformedFrame& deformed) {
                vorrel::mesh::Point last;
                deformed[0].Get(deformed[0].Count() - 1, 1, &last);
                moved = !(last == grid.positions.back());
                return std::string();
            };
            vorrel::RunFrames(run, log);
            return moved;
        },
        "frame");
}

void BM_one_frame_1M_points_program(benchmark::State& state) {
    const std::filesystem::path output = Scratch() / "out.ply";
    Paired(
        state,
        [&](int jobs) {
            return RunProgram({VORREL_PROGRAM_PATH, "deform", GridFile().string(), "-o", output.string(), "--jobs",
                               std::to_string(jobs), "--quiet"})
                .ok;
        },
        "program");
}

// Time keyed, so that every frame differs.
vorrel::ParameterPlan KeyedPlan() {
    vorrel::ParameterPlan plan;
    plan.keys = {{"Perlin_time", 1, "0"}, {"Perlin_time", 1000, "100"}};
    return plan;
}

void BM_one_frame_1M_points_kept(benchmark::State& state) {
    const std::unique_ptr<vorrel::mesh::MeshDocument> document = vorrel::mesh::ReadMeshFile(GridFile(), Cores());
    const vorrel::mesh::MeshObject& grid = document->Objects().front();
    const std::vector<standin::Geometry> geometry{vorrel::SceneGeometry(grid, Cores())};
    vorrel::HostLog log(true, false);
    const vorrel::HostOptions options{VORREL_PLUGIN_PATH, std::nullopt};
    const std::vector<vorrel::ParameterPlan> plans{KeyedPlan()};
    vorrel::DeformerRun whole(options, log, [&](standin::Host& host) {
        return std::vector<XSI::X3DObject>{vorrel::AddToScene(host, grid, geometry[0])};
    });
    whole.Set(plans[0]);
    vorrel::SceneRecipe recipe = vorrel::CutScene({&grid}, geometry, static_cast<std::size_t>(Cores()));
    recipe.plugin = options.plugin;
    std::vector<std::unique_ptr<vorrel::PiecesRun>> parts;
    for (std::size_t p = 0; p < vorrel::PartsWithPieces(recipe); ++p) {
        parts.push_back(std::make_unique<vorrel::PiecesRun>(recipe, log, p));
        parts.back()->Set(plans);
    }
    double frame = 1;
    Paired(
        state,
        [&](int jobs) {
            frame += 1;
            vorrel::mesh::Point last;
            if (jobs == 1) {
                whole.GoTo(frame);
                const vorrel::DeformedObject deformed = whole.Deformed(0, grid);
                whole.CheckFrame();
                deformed.Get(deformed.Count() - 1, 1, &last);
            } else {
                std::vector<vorrel::PiecesRun::Deformed> tail;
                vorrel::RunFrameJobs(parts.size(), jobs, [&](vorrel::FrameQueue& queue) {
                    std::size_t part = 0;
                    while (queue.Next(&part)) {
                        std::vector<vorrel::PiecesRun::Deformed> pieces = parts[part]->Evaluate(frame, part);
                        if (part + 1 == parts.size()) tail = std::move(pieces);
                    }
                });
                tail.back().points.Get(tail.back().points.Count() - 1, 1, &last);
            }
            return !(last == grid.positions.back());
        },
        "kept");
}

BENCHMARK(BM_one_frame_1M_points_frame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_one_frame_1M_points_program)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_one_frame_1M_points_kept)->Unit(benchmark::kMillisecond)->Iterations(20);

const ScratchCleaner g_cleaner(Scratch());

}  // namespace
}  // namespace vorrel_bench
