// Nanoseconds per sample of the noise kernel and of the fractal evaluation, and of GLM's
// glm::perlin(dvec4) on the same points, which is what a user would otherwise reach for.
// One iteration evaluates every point once; the counter "sec_per_sample" is the time of
// one sample, and the run ends with the ratio of GLM's time to the kernel's.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/noise.hpp>
#include <glm/vec4.hpp>

#include "tq_perlin_noise.h"

namespace {

constexpr std::size_t kPointCount = 1u << 18;

// Fixed-seed points in [-100, 100]^4, built once and shared by every benchmark.
const std::vector<std::array<double, 4>>& points() {
    static const std::vector<std::array<double, 4>> all = [] {
        std::mt19937_64 rng(0x5eed);
        auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53 * 200.0 - 100.0; };
        std::vector<std::array<double, 4>> v(kPointCount);
        for (auto& p : v)
            for (double& c : p) c = uniform();
        return v;
    }();
    return all;
}

void count_samples(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPointCount));
    state.counters["sec_per_sample"] = benchmark::Counter(
        static_cast<double>(kPointCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Noise_step_4D(benchmark::State& state) {
    const auto& pts = points();
    const tq_xsi::tq_cPerlin_noise noise;
    for (auto _ : state)
        for (const auto& p : pts) benchmark::DoNotOptimize(noise.Noise_step_4D(p[0], p[1], p[2], p[3]));
    count_samples(state);
}

void BM_Noise_default_3_octaves(benchmark::State& state) {
    const auto& pts = points();
    tq_xsi::tq_cPerlin_noise noise;
    noise.type = 0;
    noise.complexity = 3;
    noise.frequency = 0.256;
    noise.frequency_mul = 2.0;
    noise.decay = 0.5;
    noise.time = 0.0;
    noise.noise_min = 0.0;
    noise.noise_max = 1.0;
    noise.clamp_min = 0.0;
    noise.clamp_max = 1.0;
    for (auto _ : state)
        for (const auto& p : pts) {
            tq_xsi::tq_sVec3<double> v;
            v.x = p[0];
            v.y = p[1];
            v.z = p[2];
            benchmark::DoNotOptimize(noise.Noise(v));
        }
    count_samples(state);
}

void BM_glm_perlin_dvec4(benchmark::State& state) {
    const auto& pts = points();
    for (auto _ : state)
        for (const auto& p : pts) benchmark::DoNotOptimize(glm::perlin(glm::dvec4(p[0], p[1], p[2], p[3])));
    count_samples(state);
}

BENCHMARK(BM_Noise_step_4D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise_default_3_octaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_glm_perlin_dvec4)->Unit(benchmark::kMillisecond);

// The usual display report (it follows --benchmark_format and --benchmark_color),
// remembering each benchmark's time per sample for the summary.
class RememberingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        display_->ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("sec_per_sample");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && counter != run.counters.end())
                seconds_per_sample[run.run_name.function_name] = counter->second.value;
        }
    }
    void Finalize() override { display_->Finalize(); }

    std::map<std::string, double> seconds_per_sample;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_{benchmark::CreateDefaultDisplayReporter()};
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RememberingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.seconds_per_sample;
    for (const auto& [name, seconds] : t) std::printf("%-28s %8.1f ns per sample\n", name.c_str(), seconds * 1e9);
    const auto kernel = t.find("BM_Noise_step_4D"), glm_noise = t.find("BM_glm_perlin_dvec4");
    if (kernel != t.end() && glm_noise != t.end())
        std::printf("glm::perlin(dvec4) / Noise_step_4D: %.2f (the kernel is %s)\n", glm_noise->second / kernel->second,
                    kernel->second <= glm_noise->second ? "at least as fast as GLM" : "SLOWER than GLM");
    return 0;
}
