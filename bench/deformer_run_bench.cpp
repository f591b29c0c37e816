// A face's call to deform a mesh at a frame, as the Python module makes it for an add-on
// that asks frame after frame with the same mesh and settings: with a new run (host,
// plug-in, scene, deformer, settings) for every call, and with the run kept from the call
// before. Each iteration is one call at the next frame, the recipe's comparison with the
// kept one included; the argument is the grid's side (side x side points).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "deformer_run.h"
#include "host_log.h"
#include "kept_run.h"

namespace vorrel_bench {
namespace {

struct Call {
    vorrel::RunRecipe recipe;
    standin::Geometry geometry;
};

Call GridCall(long side) {
    std::vector<XSI::MATH::CVector3> points;
    std::vector<long> sizes, corners;
    for (long row = 0; row < side; ++row)
        for (long column = 0; column < side; ++column) points.emplace_back(0.05 * column, 0.0, 0.05 * row);
    for (long row = 0; row + 1 < side; ++row)
        for (long column = 0; column + 1 < side; ++column) {
            const long corner = row * side + column;
            sizes.push_back(4);
            corners.insert(corners.end(), {corner, corner + 1, corner + side + 1, corner + side});
        }
    Call call;
    call.recipe.host = vorrel::HostOptions{VORREL_PLUGIN_PATH, 24.0};
    call.recipe.plan.settings.push_back(vorrel::ParameterSetting{"Displacement", "0.5"});
    call.recipe.plan.keys.push_back(vorrel::ParameterKey{"Perlin_time", 1, "0"});
    call.recipe.plan.keys.push_back(vorrel::ParameterKey{"Perlin_time", 24, "5"});
    for (const XSI::MATH::CVector3& p : points) call.recipe.scene.insert(call.recipe.scene.end(), {p.GetX(), p.GetY(), p.GetZ()});
    call.recipe.scene.insert(call.recipe.scene.end(), corners.begin(), corners.end());
    call.geometry = standin::Geometry::PolygonMesh(points, sizes, std::move(corners), {});
    return call;
}

std::unique_ptr<vorrel::DeformerRun> NewRun(const Call& call, vorrel::HostLog& log) {
    auto run = std::make_unique<vorrel::DeformerRun>(call.recipe.host, log, [&call](standin::Host& host) {
        return std::vector<XSI::X3DObject>{host.AddGeometry(L"mesh", call.geometry)};
    });
    run->Set(call.recipe.plan);
    return run;
}

// One call: the run's points at the frame, read as the module copies them out.
double Deform(vorrel::DeformerRun& run, double frame) {
    run.GoTo(frame);
    const auto points = run.Evaluated(0);
    run.CheckFrame();
    return points ? (*points)[0].GetY() : 0.0;
}

void BM_deform_call_new_run(benchmark::State& state) {
    const Call call = GridCall(state.range(0));
    vorrel::HostLog log(true, false);
    long frame = 0;
    for (auto _ : state) {
        const std::unique_ptr<vorrel::DeformerRun> run = NewRun(call, log);
        benchmark::DoNotOptimize(Deform(*run, static_cast<double>(1 + frame++ % 24)));
    }
}

void BM_deform_call_kept_run(benchmark::State& state) {
    const Call call = GridCall(state.range(0));
    vorrel::HostLog log(true, false);
    vorrel::KeptRun kept;
    long frame = 0;
    for (auto _ : state) {
        vorrel::RunRecipe recipe = call.recipe;
        std::unique_ptr<vorrel::DeformerRun> run = kept.Take(recipe, log);
        if (!run) run = NewRun(call, log);
        benchmark::DoNotOptimize(Deform(*run, static_cast<double>(1 + frame++ % 24)));
        kept.Give(std::move(recipe), std::move(run));
    }
}

BENCHMARK(BM_deform_call_new_run)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_deform_call_kept_run)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorrel_bench
