// The noise kernel and the fractal evaluation, per path, beside GLM's glm::perlin(dvec4)
// (what a user would otherwise reach for) built with the same flags. One iteration
// evaluates every point once. The paired rows time two evaluations in turn within each
// iteration, so that whatever else the machine runs slows both alike, and report the
// ratio of their fastest runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <glm/gtc/noise.hpp>
#include <glm/vec4.hpp>

#include "bench_points.h"
#include "tq_perlin_noise_fast.h"

namespace vorrel_bench {
namespace {

using tq_xsi::NoisePath;

// The settings of a new deformer: 3 octaves, frequency 1, range and clamp 0..1.
tq_xsi::tq_cPerlin_noise default_noise() {
    // Type 0 is the one that sums octaves. With any other type no kernel runs, and the octave rows
    // would time only the loop around it.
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
    return noise;
}

// Returns true when the caller must stop. The row is then reported as skipped with an error, and
// the benchmark has to return before it builds a batch for that path.
bool skip_unless_available(benchmark::State& state, NoisePath path) {
    if (tq_xsi::Noise_path_available(path)) return false;
    state.SkipWithError("this processor cannot run the path");
    return true;
}

void BM_kernel_reference(benchmark::State& state) {
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise noise;
    // Each result goes through DoNotOptimize, since the compiler could otherwise drop a call whose
    // value nobody reads.
    for (auto _ : state)
        for (std::size_t i = 0; i < kPointCount; ++i)
            benchmark::DoNotOptimize(noise.Noise_step_4D(p.x[i], p.y[i], p.z[i], p.w[i]));
    // The count handed over is the points of one iteration, not of the whole run.
    count_samples(state, kPointCount);
}

void BM_kernel_batch(benchmark::State& state, NoisePath path) {
    if (skip_unless_available(state, path)) return;
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise noise;
    const tq_xsi::tq_cPerlin_noise_batch batch(noise, path);
    // Allocated before the loop, so that the timing covers the evaluation and not the allocation.
    std::vector<double> out(kPointCount);
    for (auto _ : state) {
        batch.Noise_step_4D(p.x.data(), p.y.data(), p.z.data(), p.w.data(), out.data(), kPointCount);
        // The pointer is made to escape and ClobberMemory then counts as a read of all memory, so
        // the writes to the buffer cannot be optimized away.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    count_samples(state, kPointCount);
}

void BM_kernel_glm_perlin_dvec4(benchmark::State& state) {
    const Points& p = points();
    // The same four coordinates in double precision as the other kernel rows take, one call per
    // point.
    for (auto _ : state)
        for (std::size_t i = 0; i < kPointCount; ++i)
            benchmark::DoNotOptimize(glm::perlin(glm::dvec4(p.x[i], p.y[i], p.z[i], p.w[i])));
    count_samples(state, kPointCount);
}

void BM_noise_3_octaves_reference(benchmark::State& state) {
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise noise = default_noise();
    for (auto _ : state)
        for (std::size_t i = 0; i < kPointCount; ++i) {
            // The coordinates lie interleaved, three to a point: point 2 reads elements 6, 7 and
            // 8. Filling the vector is part of the time measured.
            tq_xsi::tq_sVec3<double> v;
            v.x = p.xyz[3 * i];
            v.y = p.xyz[3 * i + 1];
            v.z = p.xyz[3 * i + 2];
            benchmark::DoNotOptimize(noise.Noise(v));
        }
    count_samples(state, kPointCount);
}

void BM_noise_3_octaves_batch(benchmark::State& state, NoisePath path) {
    if (skip_unless_available(state, path)) return;
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise_batch batch(default_noise(), path);
    std::vector<double> out(kPointCount);
    for (auto _ : state) {
        batch.Noise(p.xyz.data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    count_samples(state, kPointCount);
}

// The kernel or the 3-octave Noise of every point on one path, as a paired row's side.
struct Evaluation {
    bool octaves;  // Noise with 3 octaves, else the bare kernel
    NoisePath path;
};

// Needs room for kPointCount values in `out`. The barriers sit inside, so that the compiler must
// complete the writes of one side before BM_paired reads the clock for it.
void evaluate(const tq_xsi::tq_cPerlin_noise_batch& batch, bool octaves, std::vector<double>& out) {
    const Points& p = points();
    if (octaves)
        batch.Noise(p.xyz.data(), out.data(), kPointCount);
    else
        batch.Noise_step_4D(p.x.data(), p.y.data(), p.z.data(), p.w.data(), out.data(), kPointCount);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// Counter "ratio": the fastest run of `measured` over the fastest run of `base`.
void BM_paired(benchmark::State& state, Evaluation measured, Evaluation base) {
    // The second path is checked only if the first is available, so a row is skipped with one
    // message at most.
    if (skip_unless_available(state, measured.path) || skip_unless_available(state, base.path)) return;
    // Both sides take the same settings, also where only the bare kernel runs, so they differ just
    // in path and in kind of evaluation.
    const tq_xsi::tq_cPerlin_noise_batch measured_batch(default_noise(), measured.path);
    const tq_xsi::tq_cPerlin_noise_batch base_batch(default_noise(), base.path);
    std::vector<double> out(kPointCount);
    // Larger than any real run, so the first iteration replaces both values.
    double fastest[2] = {1e300, 1e300};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        evaluate(measured_batch, measured.octaves, out);
        // One reading ends the first side and starts the second, which leaves no gap between them.
        const auto middle = std::chrono::steady_clock::now();
        evaluate(base_batch, base.octaves, out);
        const auto end = std::chrono::steady_clock::now();
        fastest[0] = std::min(fastest[0], std::chrono::duration<double>(middle - start).count());
        fastest[1] = std::min(fastest[1], std::chrono::duration<double>(end - middle).count());
    }
    // The two minima may come from different iterations. Fastest runs of 6 ms and 8 ms give 0.75:
    // below 1, `measured` is the quicker side.
    state.counters["ratio"] = fastest[0] / fastest[1];
    state.counters["load"] = load_average();
}

BENCHMARK(BM_kernel_reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_kernel_batch, scalar, NoisePath::Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_kernel_batch, sse2, NoisePath::Sse2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_kernel_batch, avx2, NoisePath::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_kernel_batch, avx512, NoisePath::Avx512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_glm_perlin_dvec4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_noise_3_octaves_reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_noise_3_octaves_batch, sse2, NoisePath::Sse2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_noise_3_octaves_batch, avx2, NoisePath::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_noise_3_octaves_batch, avx512, NoisePath::Avx512)->Unit(benchmark::kMillisecond);
// The time of a paired row covers both evaluations together; the result to read is its "ratio"
// counter.
BENCHMARK_CAPTURE(BM_paired, kernel_avx512_over_avx2, Evaluation{false, NoisePath::Avx512},
                  Evaluation{false, NoisePath::Avx2})
    ->Unit(benchmark::kMillisecond);
// With the path the same on both sides, the ratio tells how many bare kernel passes the 3-octave
// Noise costs.
BENCHMARK_CAPTURE(BM_paired, octaves_over_kernel_avx512, Evaluation{true, NoisePath::Avx512},
                  Evaluation{false, NoisePath::Avx512})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_paired, octaves_over_kernel_avx2, Evaluation{true, NoisePath::Avx2},
                  Evaluation{false, NoisePath::Avx2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorrel_bench
