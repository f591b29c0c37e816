// The whole deformation update as the stand-in host runs it, on the heavy mesh of an
// artist: a 1000 x 1000 grid of points (1M) with the settings of a new deformer. One
// iteration is one evaluation of the deformed geometry, the host's own copying included.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_points.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel_bench {
namespace {

constexpr long kSide = 1000;

XSI::X3DObject grid_mesh(standin::Host& host) {
    std::vector<XSI::MATH::CVector3> points;
    points.reserve(kSide * kSide);
    for (long row = 0; row < kSide; ++row)
        for (long column = 0; column < kSide; ++column)
            points.emplace_back(0.05 * column, 0.0, 0.05 * row);
    std::vector<std::vector<long>> polygons;
    polygons.reserve((kSide - 1) * (kSide - 1));
    for (long row = 0; row + 1 < kSide; ++row)
        for (long column = 0; column + 1 < kSide; ++column) {
            const long corner = row * kSide + column;
            polygons.push_back({corner, corner + 1, corner + kSide + 1, corner + kSide});
        }
    const XSI::X3DObject mesh = host.AddPolygonMesh(L"grid", points, polygons);
    // Normals given once, as a host keeps them, rather than derived on every evaluation.
    host.SetNormals(mesh, std::vector<XSI::MATH::CVector3>(points.size(), XSI::MATH::CVector3(0.0, 1.0, 0.0)));
    return mesh;
}

void BM_update_1M_point_mesh(benchmark::State& state, int type) {
    standin::Host host;
    const char* path = VORREL_PLUGIN_PATH;
    std::wstring error;
    if (!host.LoadPlugin(std::wstring(path, path + std::strlen(path)), &error)) {
        state.SkipWithError(("cannot load the plug-in: " + std::string(error.begin(), error.end())).c_str());
        return;
    }
    const XSI::X3DObject mesh = grid_mesh(host);
    host.Select({mesh});
    XSI::CValue created;
    if (!host.ClickMenu(XSI::siMenuTbDeformID, L"Vorrel", &created) ||
        static_cast<XSI::CRefArray>(created).GetCount() != 1) {
        state.SkipWithError("applying the deformer made no operator");
        return;
    }
    // Every request evaluates again, as when the artist scrubs an animated setting.
    XSI::CustomOperator(static_cast<XSI::CRefArray>(created)[0]).PutAlwaysEvaluate(true);
    XSI::Property settings(mesh.GetProperties().GetItem(XSI::CString(L"Vorrel")));
    settings.PutParameterValue(L"Perlin_type", type);

    const long updates_before = host.UpdateCount();
    for (auto _ : state) {
        const XSI::Geometry geometry = mesh.GetActivePrimitive().GetGeometry(XSI::siCurrentTime);
        benchmark::DoNotOptimize(geometry.GetPoints().GetCount());
    }
    if (host.UpdateCount() - updates_before != static_cast<long>(state.iterations()) || !host.Errors().empty())
        state.SkipWithError("the host did not run one successful update per iteration");
    count_samples(state, static_cast<std::size_t>(kSide * kSide));
}

// Type 0 sums the default 3 octaves. With any other type no octave counts and no kernel
// runs: what the host and the loop cost without the noise.
BENCHMARK_CAPTURE(BM_update_1M_point_mesh, noise, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_update_1M_point_mesh, no_kernel, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorrel_bench
