// `vorrel deform` on a glTF of many tiny meshes (one triangle each): the whole program's
// peak resident memory, and what each further object adds to it, from the difference
// between a scene of N objects and one of N/4. What the stand-in keeps per object is most
// of it: the objects' properties share their pages and parameter descriptions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_runs.h"

namespace vorrel_bench {
namespace {

std::filesystem::path Scratch() { return ScratchFolder("many-objects-bench"); }

// A triangle a mesh, each with its own accessor and buffer view, side by side on a grid.
void WriteTinyMeshes(const std::filesystem::path& gltf, long count) {
    const std::filesystem::path bin = gltf.string() + ".bin";
    std::vector<float> points;
    std::string views, accessors, meshes, nodes, scene;
    for (long i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 300), y = static_cast<float>(i / 300);
        const float triangle[9] = {x, y, 0, x + 0.5f, y, 0, x, y + 0.5f, 0};
        points.insert(points.end(), triangle, triangle + 9);
        const std::string n = std::to_string(i), sep = i ? "," : "";
        views += sep + "{\"buffer\":0,\"byteOffset\":" + std::to_string(i * 36) + ",\"byteLength\":36}";
        accessors += sep + "{\"bufferView\":" + n + ",\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[" +
                     std::to_string(x) + "," + std::to_string(y) + ",0],\"max\":[" + std::to_string(x + 0.5f) + "," +
                     std::to_string(y + 0.5f) + ",0]}";
        meshes += sep + "{\"primitives\":[{\"attributes\":{\"POSITION\":" + n + "}}]}";
        nodes += sep + "{\"mesh\":" + n + ",\"name\":\"m" + n + "\"}";
        scene += sep + n;
    }
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(points.data()), static_cast<std::streamsize>(points.size() * sizeof(float)));
    std::ofstream(gltf) << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" << scene
                        << "]}],\"nodes\":[" << nodes << "],\"meshes\":[" << meshes << "],\"accessors\":[" << accessors
                        << "],\"bufferViews\":[" << views << "],\"buffers\":[{\"byteLength\":" << points.size() * 4
                        << ",\"uri\":\"" << bin.filename().string() << "\"}]}";
}

void BM_deform_tiny_meshes_memory_per_object(benchmark::State& state) {
    const long objects = state.range(0), fewer = objects / 4;
    const std::filesystem::path folder = Scratch();
    std::filesystem::create_directories(folder);
    const std::filesystem::path many = folder / "many.gltf", few = folder / "few.gltf";
    WriteTinyMeshes(many, objects);
    WriteTinyMeshes(few, fewer);
    auto deform = [&](const std::filesystem::path& input) {
        return RunProgram({VORREL_PROGRAM_PATH, "deform", input.string(), "-o", (folder / "out.gltf").string(),
                           "--jobs", "1", "--quiet"});
    };
    long peak_many = 0, peak_few = 0;
    for (auto _ : state) {
        const ProgramRun a = deform(many);
        const ProgramRun b = deform(few);
        if (!a.ok || !b.ok) {
            state.SkipWithError("vorrel deform failed");
            break;
        }
        peak_many = std::max(peak_many, a.peak_kib);
        peak_few = std::max(peak_few, b.peak_kib);
        state.SetIterationTime(a.seconds);
    }
    if (state.iterations() > 0) {
        state.counters["peak_MiB"] = static_cast<double>(peak_many) / 1024.0;
        state.counters["KiB_per_object"] =
            static_cast<double>(peak_many - peak_few) / static_cast<double>(objects - fewer);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_deform_tiny_meshes_memory_per_object)
    ->Arg(20000)
    ->ArgName("objects")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace vorrel_bench
