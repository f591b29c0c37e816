// What every row of vorrel_bench shares: the same fixed-seed points, and the counter
// that turns an iteration's time into time per sample.
#ifndef VORREL_BENCH_POINTS_H
#define VORREL_BENCH_POINTS_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace vorrel_bench {

constexpr std::size_t kPointCount = std::size_t{1} << 20;

// Uniform in [-100, 100]^4, built once. xyz interleaves the first three coordinates.
struct Points {
    std::vector<double> x, y, z, w;
    std::vector<double> xyz;
};
const Points& points();

// Records that each iteration took `samples` samples; the summary reads the counter
// "sec_per_sample".
void count_samples(benchmark::State& state, std::size_t samples);

}  // namespace vorrel_bench

#endif
