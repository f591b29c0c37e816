// `vorrel deform --jobs N` as an artist runs it: the program itself, started afresh, on a
// 48-frame sequence of a 200k-point mesh with Time keyed, so that every frame differs.
// Each iteration is one whole run, start-up, reading and writing included; the frames go
// to memory-backed storage where there is some, so that the disk does not set the pace.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vorrel_bench {
namespace {

constexpr int kSide = 448;  // 448 x 448 = 200,704 points
constexpr int kFrames = 48;

std::filesystem::path Scratch() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory(memory, ec) ? memory
                                                                                : std::filesystem::temp_directory_path();
    return base / ("vorrel-jobs-bench-" + std::to_string(getpid()));
}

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

// The program's exit status, or -1 when it could not be run.
int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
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
        if (Run(command) != 0) {
            state.SkipWithError("vorrel deform failed");
            break;
        }
    }
    std::filesystem::remove_all(frames);
}

// 1, 2, 4, 8 jobs and one per core.
void JobCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int jobs : {1, 2, 4, 8})
        if (jobs < cores) b->Arg(jobs);
    b->Arg(cores > 0 ? cores : 1);
}

BENCHMARK(BM_deform_48_frames_200k_points)
    ->Apply(JobCounts)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The scratch folder goes when the program ends.
struct ScratchCleaner {
    ~ScratchCleaner() {
        std::error_code ignored;
        std::filesystem::remove_all(Scratch(), ignored);
    }
} g_cleaner;

}  // namespace
}  // namespace vorrel_bench
