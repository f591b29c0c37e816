// `vorrel deform --jobs N` as an artist runs it: the program itself, started afresh, on a
// 48-frame sequence of a 200k-point mesh with Time keyed, so that every frame differs.
// Each iteration is one whole run, start-up, reading and writing included; the frames go
// to memory-backed storage where there is some, so that the disk does not set the pace.
//
// The machine may be shared, and its cores may run slower while others work (the one-job
// run's CPU time itself grows then, not only its wall time), which makes a row's median
// wander by a fifth from one run of the program to the next. So each row also reports its
// fastest run, the least disturbed one, which the summary divides by; the child's CPU time
// and the load average beside each run show how disturbed the row was. The many-job runs
// are short and the most exposed to another program's burst, so they are repeated more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_points.h"
#include "program_runs.h"

namespace vorrel_bench {
namespace {

constexpr int kSide = 448;  // 448 x 448 = 200,704 points
constexpr int kFrames = 48;

std::filesystem::path Scratch() { return ScratchFolder("jobs-bench"); }

// A flat grid of quads, written once per run of the benchmark program.
std::filesystem::path GridFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::create_directories(Scratch());
        const std::filesystem::path path = Scratch() / "grid.obj";
        std::ofstream out(path);
        char line[64];
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                std::snprintf(line, sizeof line, "v %.6f %.6f 0\n", column * 10.0 / kSide, row * 10.0 / kSide);
                out << line;
            }
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                const int a = row * kSide + column + 1;
                out << "f " << a << ' ' << a + 1 << ' ' << a + kSide + 1 << ' ' << a + kSide << '\n';
            }
        return path;
    }();
    return file;
}

void BM_deform_48_frames_200k_points(benchmark::State& state) {
    const std::filesystem::path input = GridFile();
    const std::filesystem::path frames = Scratch() / ("jobs" + std::to_string(state.range(0)));
    const std::vector<std::string> command{VORREL_PROGRAM_PATH, "deform", input.string(), "-o",
                                           (frames / "grid_####.obj").string(), "--frames", "1-" + std::to_string(kFrames),
                                           "--jobs", std::to_string(state.range(0)), "--quiet",
                                           "--key", "Perlin_time=1:0", "--key", "Perlin_time=48:4.7"};
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(frames);
        std::filesystem::create_directories(frames);
        state.ResumeTiming();
        const ProgramRun run = RunProgram(command);
        if (!run.ok) {
            state.SkipWithError("vorrel deform failed");
            break;
        }
        state.counters["cpu_s"] = run.cpu_seconds;
        state.counters["load"] = load_average();
    }
    std::filesystem::remove_all(frames);
}

// 1, 2, 4, 8 jobs and one per core.
std::vector<int> JobCounts() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::vector<int> counts;
    for (int jobs : {1, 2, 4, 8})
        if (jobs < cores) counts.push_back(jobs);
    counts.push_back(cores > 0 ? cores : 1);
    return counts;
}

// Each row about as long as the one-job row's five runs.
int RepetitionsFor(int jobs) { return std::min(5 * jobs, 20); }

double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

const bool g_registered = [] {
    for (int jobs : JobCounts())
        benchmark::RegisterBenchmark("BM_deform_48_frames_200k_points", BM_deform_48_frames_200k_points)
            ->Arg(jobs)
            ->ArgName("jobs")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(RepetitionsFor(jobs))
            ->ComputeStatistics("min", Fastest)
            ->ReportAggregatesOnly(true);
    return true;
}();

const ScratchCleaner g_cleaner(Scratch());

}  // namespace
}  // namespace vorrel_bench
