// One frame of `vorrel deform` end to end, one job, on a 1000 x 1000 grid (1M points) in
// each format an artist hands it: OBJ, binary PLY and glb. A run of 1 frame and a run of
// kLongRun frames are timed as whole programs; their difference over the extra frames is
// the steady-state time of a frame, and what the short run takes beyond one frame is the
// start-up (reading, normals, scene). The longest run's peak resident memory per point is
// reported too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame_bench.h"
#include "program_runs.h"

namespace vorrel_bench {
namespace {

constexpr int kSide = 1000;
// The cast comes before the product, so the multiplication is done in long.
constexpr long kPoints = static_cast<long>(kSide) * kSide;
// Must be above 1: the time of a frame is divided by kLongRun - 1, here 8 extra frames.
constexpr int kLongRun = 9;  // frames of the long run

std::filesystem::path Scratch() { return ScratchFolder("frame-bench"); }

float Coordinate(int index) { return static_cast<float>(index) * 0.01f; }

void WriteObj(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    char line[96];
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            // Nine significant digits bring a float32 back exactly, so the text holds the same
            // coordinates as the binary formats.
            std::snprintf(line, sizeof line, "v %.9g 0 %.9g\n", Coordinate(column), Coordinate(row));
            out << line;
        }
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column) {
            // OBJ counts vertices from 1, hence the + 1: the first quad is "f 1 2 1002 1001".
            const long a = static_cast<long>(row) * kSide + column + 1;
            std::snprintf(line, sizeof line, "f %ld %ld %ld %ld\n", a, a + 1, a + kSide + 1, a + kSide);
            out << line;
        }
}

// Appends the value's bytes in the machine's own order. Both binary formats are little-endian, so
// the files are right only on a little-endian machine. The argument's type sets the width written,
// which is why callers spell out types such as std::uint8_t{4}.
template <class T>
void Put(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

}  // namespace

// Gives y = 0 everywhere, the height that WriteObj and WriteGlb write out themselves.
float FlatGrid(int, int) { return 0.0f; }

// Builds the file in memory and writes it in one go. The counts in the header have to match the
// loops below: 1000 x 1000 vertices and 999 x 999 = 998001 faces.
void WriteGridPly(const std::filesystem::path& path, GridHeight height) {
    std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(kPoints) +
                        "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                        std::to_string(static_cast<long>(kSide - 1) * (kSide - 1)) +
                        "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            Put(bytes, Coordinate(column));
            Put(bytes, height(row, column));
            Put(bytes, Coordinate(row));
        }
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column) {
            const std::int32_t a = row * kSide + column;
            // One count byte, then four int32 corners counted from 0: 17 bytes a face, unpadded,
            // as the header's "list uchar int" declares.
            Put(bytes, std::uint8_t{4});
            for (std::int32_t corner : {a, a + 1, a + kSide + 1, a + kSide}) Put(bytes, corner);
        }
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// Two triangles a quad, positions then indices in one buffer.
void WriteGlb(const std::filesystem::path& path) {
    std::string bin;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            Put(bin, Coordinate(column));
            Put(bin, 0.0f);
            Put(bin, Coordinate(row));
        }
    // Marks where the indices begin: 1M points of 12 bytes put them at byte 12000000, a multiple
    // of 4 as their component type needs.
    const std::size_t positions_bytes = bin.size();
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column) {
            const std::uint32_t a = row * kSide + column;
            // Both triangles share the diagonal from a to a + kSide + 1 and keep the quad's
            // winding.
            for (std::uint32_t corner : {a, a + 1, a + kSide + 1, a, a + kSide + 1, a + kSide}) Put(bin, corner);
        }
    const std::size_t index_count = (bin.size() - positions_bytes) / 4;
    // glTF requires min and max on the POSITION accessor; the grid starts at 0 and ends at 999 *
    // 0.01, about 9.99.
    const float last = Coordinate(kSide - 1);
    char json[1024];
    std::snprintf(json, sizeof json,
                  "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                  "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},"
                  "\"indices\":1}]}],\"buffers\":[{\"byteLength\":%zu}],\"bufferViews\":["
                  "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu,\"target\":34962},"
                  "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34963}],\"accessors\":["
                  "{\"bufferView\":0,\"componentType\":5126,\"count\":%ld,\"type\":\"VEC3\","
                  "\"min\":[0,0,0],\"max\":[%.9g,0,%.9g]},"
                  "{\"bufferView\":1,\"componentType\":5125,\"count\":%zu,\"type\":\"SCALAR\"}]}",
                  bin.size(), positions_bytes, positions_bytes, bin.size() - positions_bytes, kPoints, last, last,
                  index_count);
    // A glb chunk has to end on a multiple of 4 bytes, and JSON is padded with spaces. This comes
    // before the lengths below are written, as they count the padding. The binary chunk holds only
    // 4-byte values and needs none.
    std::string text = json;
    while (text.size() % 4) text += ' ';
    std::string glb = "glTF";
    Put(glb, std::uint32_t{2});
    // The length of the whole file: a 12-byte header, then 8 bytes of length and type before each
    // of the two chunks.
    Put(glb, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    Put(glb, static_cast<std::uint32_t>(text.size()));
    glb += "JSON" + text;
    Put(glb, static_cast<std::uint32_t>(bin.size()));
    // The explicit 4 keeps the zero byte of the chunk type, at which a plain C string would end.
    glb += std::string("BIN\0", 4) + bin;
    std::ofstream(path, std::ios::binary) << glb;
}

// The benchmark's argument is an index into this list, so its DenseRange has to change along with
// it.
const char* const kFormats[] = {"obj", "ply", "glb"};

// Writes the input once, outside the timed loop, then runs the program twice per iteration, short
// and long. The sums of both give the figures after the loop.
void BM_deform_frame_1M_points(benchmark::State& state) {
    const std::string format = kFormats[state.range(0)];
    const std::filesystem::path folder = Scratch() / format;
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / ("grid." + format);
    if (format == "obj") WriteObj(input);
    if (format == "ply") WriteGridPly(input);
    if (format == "glb") WriteGlb(input);
    // The two runs differ only in their last frame, so start-up and the first frame cancel out
    // when their times are subtracted.
    auto command = [&](int frames) {
        return std::vector<std::string>{VORREL_PROGRAM_PATH, "deform", input.string(), "-o",
                                        (folder / ("out_####." + format)).string(), "--frames",
                                        "1-" + std::to_string(frames), "--jobs", "1", "--quiet",
                                        "--key", "Perlin_time=1:0", "--key", "Perlin_time=48:4.7"};
    };
    double short_run = 0, long_run = 0;
    long peak_kib = 0;
    for (auto _ : state) {
        const ProgramRun one = RunProgram(command(1));
        const ProgramRun many = RunProgram(command(kLongRun));
        if (!one.ok || !many.ok) {
            state.SkipWithError("vorrel deform failed");
            break;
        }
        short_run += one.seconds;
        long_run += many.seconds;
        peak_kib = std::max(peak_kib, many.peak_kib);
        // The library can't time the child runs apart by itself, so it is handed the long run's
        // seconds; the report's time column shows that run alone.
        state.SetIterationTime(many.seconds);
    }
    if (state.iterations() == 0) return;
    const double n = static_cast<double>(state.iterations());
    // With means of 2 s for the short run and 6 s for the long one, a frame takes (6 - 2) / 8 =
    // 0.5 s and the start-up 2 - 0.5 = 1.5 s.
    const double frame = (long_run - short_run) / n / (kLongRun - 1);
    const double start_up = short_run / n - frame;
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["start_up_ms"] = start_up * 1e3;
    // The peak is in KiB: 200000 KiB over 1M points is 204.8 bytes a point.
    state.counters["peak_bytes_per_point"] = static_cast<double>(peak_kib) * 1024.0 / static_cast<double>(kPoints);
    RowFigures<FrameFigures>()[format] = {frame, start_up,
                                          static_cast<double>(peak_kib) * 1024.0 / static_cast<double>(kPoints)};
    // Clears each format's files before the next format writes its own.
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_deform_frame_1M_points)
    ->DenseRange(0, 2)
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

const ScratchCleaner g_cleaner(Scratch());

}  // namespace
}  // namespace vorrel_bench
