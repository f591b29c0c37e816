// The scene that `vorrel deform` builds before its first frame, for a file of several
// objects: eight 354 x 354 grids of quads (125k points each, 1M in all), rippled so that
// their corners are not all right angles. Each object built in turn on every thread (as
// the command did) against the objects built side by side, the threads shared among them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "scene_objects.h"

namespace vorrel_bench {
namespace {

constexpr std::uint32_t kSide = 354;
constexpr int kObjects = 8;

const std::vector<vorrel::mesh::MeshObject>& Objects() {
    static const std::vector<vorrel::mesh::MeshObject> objects = [] {
        std::vector<vorrel::mesh::MeshObject> all;
        for (int o = 0; o < kObjects; ++o) {
            vorrel::mesh::MeshObject object;
            object.name = "grid" + std::to_string(o);
            object.kind = vorrel::mesh::GeometryKind::PolygonMesh;
            for (std::uint32_t row = 0; row < kSide; ++row)
                for (std::uint32_t column = 0; column < kSide; ++column)
                    object.positions.push_back({0.05 * column + o, 0.1 * std::sin(0.3 * column) * std::cos(0.2 * row),
                                                0.05 * row});
            std::vector<std::uint32_t> points, sizes;
            for (std::uint32_t row = 0; row + 1 < kSide; ++row)
                for (std::uint32_t column = 0; column + 1 < kSide; ++column) {
                    const std::uint32_t corner = row * kSide + column;
                    points.insert(points.end(), {corner, corner + 1, corner + kSide + 1, corner + kSide});
                    sizes.push_back(4);
                }
            object.polygons = vorrel::mesh::IndexLists::FromSizes(std::move(points), std::move(sizes));
            all.push_back(std::move(object));
        }
        return all;
    }();
    return objects;
}

void BM_scene_of_8_objects_one_after_another(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::vector<standin::Geometry> geometry;
        for (const vorrel::mesh::MeshObject& o : Objects()) geometry.push_back(vorrel::SceneGeometry(o, threads));
        benchmark::DoNotOptimize(geometry);
    }
}

void BM_scene_of_8_objects_side_by_side(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::vector<standin::Geometry> geometry = vorrel::SceneGeometries(Objects(), threads);
        benchmark::DoNotOptimize(geometry);
    }
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
    const unsigned cores = std::thread::hardware_concurrency();
    b->Arg(1);
    if (cores > 1) b->Arg(static_cast<long>(cores));
}

BENCHMARK(BM_scene_of_8_objects_one_after_another)->Apply(ThreadCounts)->ArgName("threads")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_scene_of_8_objects_side_by_side)->Apply(ThreadCounts)->ArgName("threads")
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorrel_bench
