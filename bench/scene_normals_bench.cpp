// The stand-in's geometry of a heavy mesh as `vorrel deform` builds it once before the
// frames: a 1000 x 1000 grid of quads (1M points), its points copied in and its
// angle-weighted normals made, on one thread and on one per core. The grid is rippled so
// that its corners are not all right angles, as on a scanned or sculpted model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "standin.h"
#include "xsi.h"

namespace vorrel_bench {
namespace {

constexpr long kSide = 1000;

struct Grid {
    std::vector<XSI::MATH::CVector3> points;
    std::vector<long> sizes, corners;
};

const Grid& RippledGrid() {
    static const Grid grid = [] {
        Grid g;
        g.points.reserve(kSide * kSide);
        for (long row = 0; row < kSide; ++row)
            for (long column = 0; column < kSide; ++column)
                g.points.emplace_back(0.05 * column, 0.1 * std::sin(0.3 * column) * std::cos(0.2 * row), 0.05 * row);
        for (long row = 0; row + 1 < kSide; ++row)
            for (long column = 0; column + 1 < kSide; ++column) {
                const long corner = row * kSide + column;
                g.sizes.push_back(4);
                g.corners.insert(g.corners.end(), {corner, corner + 1, corner + kSide + 1, corner + kSide});
            }
        return g;
    }();
    return grid;
}

void BM_scene_geometry_1M_point_mesh(benchmark::State& state) {
    const Grid& grid = RippledGrid();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        standin::Geometry geometry = standin::Geometry::PolygonMesh(grid.points, grid.sizes, grid.corners, {}, threads);
        benchmark::DoNotOptimize(geometry);
    }
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
    const unsigned cores = std::thread::hardware_concurrency();
    b->Arg(1);
    if (cores > 1) b->Arg(static_cast<long>(cores));
}

BENCHMARK(BM_scene_geometry_1M_point_mesh)->Apply(ThreadCounts)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vorrel_bench
