// What every row of vorrel_bench shares: the same fixed-seed points, the counter that
// turns an iteration's time into time per sample, and the load average of the machine.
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

// The system's one-minute load average, or -1 where there is none to read.
double load_average();

}  // namespace vorrel_bench

#endif
