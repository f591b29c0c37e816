// `vorrel deform --cache` on the 1M-point grid over 48 frames: the whole program's peak
// resident memory while it writes a PC2 cache, beside the same run over 4 frames and a run
// that writes 4 frame files instead. Each frame goes into the cache at its place as it is
// done, so the peak does not grow with the frames; what the cache run holds beyond the
// frame-file run is at most a frame per job (a float32 frame of 1M points is 12 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_bench.h"
#include "program_runs.h"

namespace vorrel_bench {
namespace {

constexpr double kPoints = 1e6;
constexpr double kFrameBytes = 12 * kPoints;  // x y z as float32

std::filesystem::path Scratch() { return ScratchFolder("cache-bench"); }

void BM_deform_pc2_cache_1M_points_48_frames(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    const std::filesystem::path folder = Scratch();
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / "grid.ply";
    if (!std::filesystem::exists(input)) WriteGridPly(input);
    auto command = [&](int frames, const std::vector<std::string>& output) {
        std::vector<std::string> args{VORREL_PROGRAM_PATH, "deform", input.string(), "--frames", "1-" + std::to_string(frames),
                                      "--jobs", std::to_string(jobs), "--quiet", "--key", "Perlin_time=1:0",
                                      "--key", "Perlin_time=48:4.7"};
        args.insert(args.end(), output.begin(), output.end());
        return args;
    };
    const std::vector<std::string> cache{"--cache", (folder / "grid.pc2").string()};
    const std::vector<std::string> frame_files{"-o", (folder / "out_####.ply").string()};
    long cache_48 = 0, cache_4 = 0, files_4 = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ProgramRun long_cache = RunProgram(command(48, cache));
        const ProgramRun short_cache = RunProgram(command(4, cache));
        const ProgramRun short_files = RunProgram(command(4, frame_files));
        if (!long_cache.ok || !short_cache.ok || !short_files.ok) {
            state.SkipWithError("vorrel deform failed");
            break;
        }
        cache_48 = std::max(cache_48, long_cache.peak_kib);
        cache_4 = std::max(cache_4, short_cache.peak_kib);
        files_4 = std::max(files_4, short_files.peak_kib);
        seconds += long_cache.seconds;
        state.SetIterationTime(long_cache.seconds);
    }
    if (state.iterations() == 0) return;
    const double mib = 1024.0;
    state.counters["peak_MiB"] = static_cast<double>(cache_48) / mib;
    state.counters["peak_MiB_4_frames"] = static_cast<double>(cache_4) / mib;
    state.counters["peak_MiB_4_frame_files"] = static_cast<double>(files_4) / mib;
    // Beyond the run that writes frame files, in frames of float32 points per job.
    state.counters["beyond_frame_files_frames_per_job"] =
        static_cast<double>(cache_48 - files_4) * 1024.0 / kFrameBytes / static_cast<double>(jobs);
    state.counters["frame_ms"] = seconds / static_cast<double>(state.iterations()) / 48 * 1e3;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_deform_pc2_cache_1M_points_48_frames)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace vorrel_bench
