// The noise kernel and the fractal evaluation, per path, beside GLM's glm::perlin(dvec4)
// (what a user would otherwise reach for) built with the same flags. One iteration
// evaluates every point once.
#include <benchmark/benchmark.h>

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

bool skip_unless_available(benchmark::State& state, NoisePath path) {
    if (tq_xsi::Noise_path_available(path)) return false;
    state.SkipWithError("this processor cannot run the path");
    return true;
}

void BM_kernel_reference(benchmark::State& state) {
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise noise;
    for (auto _ : state)
        for (std::size_t i = 0; i < kPointCount; ++i)
            benchmark::DoNotOptimize(noise.Noise_step_4D(p.x[i], p.y[i], p.z[i], p.w[i]));
    count_samples(state, kPointCount);
}

void BM_kernel_batch(benchmark::State& state, NoisePath path) {
    if (skip_unless_available(state, path)) return;
    const Points& p = points();
    const tq_xsi::tq_cPerlin_noise noise;
    const tq_xsi::tq_cPerlin_noise_batch batch(noise, path);
    std::vector<double> out(kPointCount);
    for (auto _ : state) {
        batch.Noise_step_4D(p.x.data(), p.y.data(), p.z.data(), p.w.data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    count_samples(state, kPointCount);
}

void BM_kernel_glm_perlin_dvec4(benchmark::State& state) {
    const Points& p = points();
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

}  // namespace
}  // namespace vorrel_bench
