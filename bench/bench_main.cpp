// vorrel_bench's entry point: the usual report, then a table of nanoseconds per sample
// with each row's speed-up over the scalar reference and over GLM, the end-to-end frame
// of each format, the ratios between the rows that show where the time goes, and the
// speed-up of `vorrel deform` with each number of jobs over one job.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef VORREL_FRAME_BENCH
#include "cut_frame_bench.h"
#include "frame_bench.h"
#endif

namespace {

// The usual display report (it follows --benchmark_format and --benchmark_color),
// remembering each benchmark's time per sample and per iteration for the summary.
class RememberingReporter : public benchmark::BenchmarkReporter {
public:
    // Both are seconds. The first is the finished value of the "sec_per_sample" counter, the
    // second the run's accumulated real time divided by its iterations.
    struct Times {
        double seconds_per_sample;
        double seconds_per_iteration;
    };

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    // Shows the batch first, then files each run by what it carries: aggregates of the deform
    // benchmark go into jobs, iteration runs with a "ratio" counter into paired, those with
    // "sec_per_sample" into times. Runs with an error are left out, so main finds no entry for
    // them and prints no row. A second run under the same name replaces the first.
    void ReportRuns(const std::vector<Run>& runs) override {
        display_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.run_name.function_name == "BM_deform_48_frames_200k_points" &&
                !run.error_occurred)
                RememberJobs(run);
            const auto ratio = run.counters.find("ratio");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && ratio != run.counters.end()) {
                const auto load = run.counters.find("load");
                // A load of -1 means that the row carried no load counter, in line with what
                // load_average returns when it can't read one.
                paired[run.benchmark_name()] = {ratio->second.value,
                                                load == run.counters.end() ? -1.0 : load->second.value};
            }
            const auto counter = run.counters.find("sec_per_sample");
            if (run.run_type != Run::RT_Iteration || run.error_occurred || counter == run.counters.end()) continue;
            times[run.benchmark_name()] = {counter->second.value,
                                           run.real_accumulated_time / static_cast<double>(run.iterations)};
        }
    }
    void Finalize() override { display_->Finalize(); }

    // One row of `vorrel deform` with a number of jobs: seconds of a whole run, the child's
    // CPU seconds and the load average of the machine.
    struct JobsRow {
        // Zero stands for "not reported": the aggregates arrive one by one, and main skips a row
        // whose fastest is still 0.
        double fastest = 0, median = 0, cv = 0, fastest_cpu = 0, median_cpu = 0, load = 0;
    };

    // A paired row: the ratio of its two sides' fastest runs, and the load average.
    struct Paired {
        double ratio, load;
    };

    std::map<std::string, Times> times;
    std::map<std::string, Paired> paired;
    // The integer key keeps the printed rows in numeric order, with 2 jobs before 16.
    std::map<int, JobsRow> jobs;  // by number of jobs

private:
    void RememberJobs(const Run& run) {
        // The number after the colon is the key: "jobs:4" gives 4. Without a colon, find returns
        // npos, npos + 1 wraps to 0 and the whole string is parsed. Text that doesn't start with a
        // number makes stoi throw. The aggregates of one number of jobs all land in the same row,
        // in whatever order they come.
        JobsRow& row = jobs[std::stoi(run.run_name.args.substr(run.run_name.args.find(':') + 1))];
        // The library scales an aggregate's time to its own iteration count, so this division
        // gives seconds per iteration here too.
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        const auto counter = [&](const char* name) {
            const auto found = run.counters.find(name);
            return found == run.counters.end() ? 0.0 : found->second.value;
        };
        // Each aggregate is a Run of its own and fills just its own fields; names not listed here,
        // such as stddev, change nothing.
        if (run.aggregate_name == "min") {
            row.fastest = seconds;
            row.fastest_cpu = counter("cpu_s");
        } else if (run.aggregate_name == "median") {
            row.median = seconds;
            row.median_cpu = counter("cpu_s");
        } else if (run.aggregate_name == "mean") {
            row.load = counter("load");
        } else if (run.aggregate_name == "cv") {
            // Taken undivided, unlike the times above, because cv is a ratio and not a duration:
            // 0.025 is printed as 2.5%.
            row.cv = run.real_accumulated_time;  // a fraction
        }
    }

    // The library picks the display from its flags when this member is built, so a
    // RememberingReporter has to be made after benchmark::Initialize.
    std::unique_ptr<benchmark::BenchmarkReporter> display_{benchmark::CreateDefaultDisplayReporter()};
};

// The benchmark field has to equal the registered name, arguments included, since main looks it up
// as a key of times; a name that isn't found drops the row silently.
struct Row {
    const char* benchmark;
    const char* label;
    const char* reference;  // the row it is a speed-up over, if any
};

// Printed in this order. A reference row names itself and so shows 1.00; a null reference prints
// "-".
const Row kRows[] = {
    {"BM_kernel_reference", "kernel: reference scalar (Noise_step_4D)", "BM_kernel_reference"},
    {"BM_kernel_batch/scalar", "kernel: fast scalar", "BM_kernel_reference"},
    {"BM_kernel_batch/sse2", "kernel: SSE2 batch", "BM_kernel_reference"},
    {"BM_kernel_batch/avx2", "kernel: AVX2 batch", "BM_kernel_reference"},
    {"BM_kernel_batch/avx512", "kernel: AVX-512 batch", "BM_kernel_reference"},
    {"BM_kernel_glm_perlin_dvec4", "kernel: glm::perlin(dvec4)", "BM_kernel_reference"},
    {"BM_noise_3_octaves_reference", "Noise, 3 octaves: reference", "BM_noise_3_octaves_reference"},
    {"BM_noise_3_octaves_batch/sse2", "Noise, 3 octaves: SSE2 batch", "BM_noise_3_octaves_reference"},
    {"BM_noise_3_octaves_batch/avx2", "Noise, 3 octaves: AVX2 batch", "BM_noise_3_octaves_reference"},
    {"BM_noise_3_octaves_batch/avx512", "Noise, 3 octaves: AVX-512 batch", "BM_noise_3_octaves_reference"},
    {"BM_update_1M_point_mesh/noise", "update, 1M-point mesh, 3 octaves", nullptr},
    {"BM_update_1M_point_mesh/no_kernel", "update, 1M-point mesh, no kernel", nullptr},
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the flags it knows out of argv, so what is left for the next line to report is a
    // mistyped or foreign argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RememberingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.times;
    const auto glm_row = t.find("BM_kernel_glm_perlin_dvec4");
    bool header = false;
    for (const Row& row : kRows) {
        const auto found = t.find(row.benchmark);
        if (found == t.end()) continue;
        // The header waits for the first row that has a result, so a filtered run without any of
        // these rows prints no empty table.
        if (!header) std::printf("\n%-42s %10s %14s %10s\n", "", "ns/sample", "x reference", "x GLM");
        header = true;
        const double seconds = found->second.seconds_per_sample;
        std::printf("%-42s %10.1f", row.label, seconds * 1e9);
        // A null reference must not reach find, which would build a std::string from it; end()
        // covers both "no reference" and "reference not run".
        const auto reference = row.reference ? t.find(row.reference) : t.end();
        // Reference time over this row's time, so higher is faster: 100 ns against 25 ns prints
        // 4.00.
        if (reference != t.end()) std::printf(" %14.2f", reference->second.seconds_per_sample / seconds);
        else std::printf(" %14s", "-");
        // find(...) == 0 is a prefix test. Only the kernel rows are set against GLM, whose row
        // times a single kernel too.
        if (glm_row != t.end() && std::string(row.benchmark).find("BM_kernel_") == 0)
            std::printf(" %10.2f", glm_row->second.seconds_per_sample / seconds);
        std::printf("\n");
    }
    for (const char* run : {"noise", "no_kernel"}) {
        const auto update = t.find(std::string("BM_update_1M_point_mesh/") + run);
        if (update != t.end())
            std::printf("update of a 1M-point mesh (%s): %.1f ms per frame\n", run,
                        update->second.seconds_per_iteration * 1e3);
    }
    // Returns 0 for a benchmark that didn't run; the lines below test for > 0 before they print or
    // divide.
    const auto per_sample = [&](const char* name) {
        const auto found = t.find(name);
        return found == t.end() ? 0.0 : found->second.seconds_per_sample;
    };
    const double kernel = per_sample("BM_kernel_batch/avx2");
    const double octaves = per_sample("BM_noise_3_octaves_batch/avx2");
    const double update = per_sample("BM_update_1M_point_mesh/noise");
    if (kernel > 0 && octaves > 0) std::printf("3 octaves (AVX2): %.2f kernels\n", octaves / kernel);
    const struct {
        const char* benchmark;
        const char* label;
    } kPairedRows[] = {
        {"BM_paired/kernel_avx512_over_avx2", "AVX-512 kernel, in AVX2 kernels"},
        {"BM_paired/octaves_over_kernel_avx512", "3 octaves (AVX-512), in AVX-512 kernels"},
        {"BM_paired/octaves_over_kernel_avx2", "3 octaves (AVX2), in AVX2 kernels"},
    };
    // These ratios come ready-made from the paired runs and don't depend on the separate rows in
    // times.
    for (const auto& row : kPairedRows) {
        const auto found = reporter.paired.find(row.benchmark);
        if (found != reporter.paired.end())
            std::printf("%-42s %6.3f (paired, fastest runs; load %.1f)\n", row.label, found->second.ratio,
                        found->second.load);
    }
    // Time per point over three kernels, one for each octave: with a kernel of 20 ns and an update
    // of 75 ns per point this prints 1.25x. What lies above 1 is the cost around the kernels.
    if (kernel > 0 && update > 0)
        std::printf("1M-point update: %.2fx its three AVX2 kernels per point\n", update / (3 * kernel));
#ifdef VORREL_FRAME_BENCH
    // Filled by the frame benchmarks while they run, so it has to be read after
    // RunSpecifiedBenchmarks; it is empty if none of them ran.
    const auto& frames = vorrel_bench::RowFigures<vorrel_bench::FrameFigures>();
    if (!frames.empty()) {
        std::printf("\nvorrel deform, one job, a 1000 x 1000 grid (1M points):\n");
        std::printf("  %-6s %10s %10s %10s %14s %12s\n", "format", "frame ms", "x update", "start ms",
                    "start/frame", "peak B/pt");
        for (const auto& [format, f] : frames) {
            std::printf("  %-6s %10.1f", format.c_str(), f.frame_seconds * 1e3);
            // The update is in seconds per point, so times 1e6 it is one update of the whole grid:
            // 75 ns per point makes 75 ms, and a frame of 300 ms prints 4.00.
            if (update > 0) std::printf(" %10.2f", f.frame_seconds / (update * 1e6));
            else std::printf(" %10s", "-");
            std::printf(" %10.1f %14.2f %12.0f\n", f.start_up_seconds * 1e3, f.start_up_seconds / f.frame_seconds,
                        f.peak_bytes_per_point);
        }
    }
#endif
#ifdef VORREL_FRAME_BENCH
    for (const auto& [row, f] : vorrel_bench::RowFigures<vorrel_bench::CutFrameFigures>())
        std::printf("\none 1M-point frame (%s): one job %.1f ms, %d jobs %.1f ms: %.2fx (fastest runs, paired; load %.1f)\n",
                    row == "frame"  ? "the frame run alone, its hosts made for it"
                    : row == "kept" ? "hosts kept from frame to frame"
                                    : "the whole program", f.one_job_seconds * 1e3, f.cores,
                    f.all_cores_seconds * 1e3, f.one_job_seconds / f.all_cores_seconds, f.load);
#endif
    // The row for one job is the base of every speed-up, so without it, or without its "min"
    // aggregate, the table is left out.
    const auto one = reporter.jobs.find(1);
    if (one != reporter.jobs.end() && one->second.fastest > 0) {
        // The fastest run of each row is the least slowed by other work on the machine; the
        // median, its spread and the CPU time show how much the others were.
        std::printf("\nvorrel deform, 48 frames of a 200k-point mesh (fastest run of each row; median, cv, child CPU):\n");
        std::printf("  %-9s %9s %10s %6s %10s %6s %12s %12s %6s\n", "", "fastest s", "x one job", "N", "median s", "cv",
                    "cpu s fast", "cpu s median", "load");
        for (const auto& [jobs, row] : reporter.jobs) {
            if (!(row.fastest > 0)) continue;
            // The column headed N is this speed-up divided by the jobs: 12 s with one job and 4 s
            // with four give 3.00 and 0.75, where 1.00 would be perfect scaling.
            const double speed_up = one->second.fastest / row.fastest;
            std::printf("  --jobs %2d %9.3f %10.2f %6.2f %10.3f %5.1f%% %12.2f %12.2f %6.1f\n", jobs, row.fastest, speed_up,
                        speed_up / jobs, row.median, row.cv * 100, row.fastest_cpu, row.median_cpu, row.load);
        }
    }
    return 0;
}
