/*
 * Supplies the benchmarks with one shared set of random points, built on the first call and the
 * same in every run, and with helpers for time per sample and machine load.
 */
#include "bench_points.h"

#include <cstdint>
#include <fstream>
#include <random>

namespace vorrel_bench {

const Points& points() {
    static const Points all = [] {
        std::mt19937_64 rng(0x5eed);
        // The top 53 bits fill a double's mantissa, giving [0, 1) before the scaling to [-100,
        // 100): a draw of 2^63 becomes 0.5, then 0.
        auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53 * 200.0 - 100.0; };
        Points p;
        for (auto* v : {&p.x, &p.y, &p.z, &p.w}) v->resize(kPointCount);
        p.xyz.resize(3 * kPointCount);
        for (std::size_t i = 0; i < kPointCount; ++i) {
            p.x[i] = p.xyz[3 * i] = uniform();
            p.y[i] = p.xyz[3 * i + 1] = uniform();
            p.z[i] = p.xyz[3 * i + 2] = uniform();
            p.w[i] = uniform();
        }
        return p;
    }();
    return all;
}

void count_samples(benchmark::State& state, std::size_t samples) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(samples));
    state.counters["sec_per_sample"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double load_average() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    // Tests the stream, not the value, because a failed parse may overwrite the -1.
    return in ? load : -1;
}

}  // namespace vorrel_bench
