// What the end-to-end frame benchmark measured, by format, for vorrel_bench's summary.
#ifndef VORREL_BENCH_FRAME_BENCH_H
#define VORREL_BENCH_FRAME_BENCH_H

#include <filesystem>
#include <map>
#include <string>

namespace vorrel_bench {

// The benchmarks' 1000 x 1000 grid of quads (1M points) as a binary PLY of float points.
void WriteGridPly(const std::filesystem::path& path);

struct FrameFigures {
    double frame_seconds;     // one more frame of a running `vorrel deform`
    double start_up_seconds;  // reading, normals and scene, before the first frame
    double peak_bytes_per_point;
};

// Empty when the benchmark did not run (filtered out, or no `vorrel` in this build).
std::map<std::string, FrameFigures>& FrameFiguresByFormat();
void RecordFrame(const std::string& format, const FrameFigures& figures);

}  // namespace vorrel_bench

#endif
