// What the end-to-end frame benchmark measured, by format, for vorrel_bench's summary
// (RowFigures<FrameFigures>), and the grid that the benchmarks read.
#ifndef VORREL_BENCH_FRAME_BENCH_H
#define VORREL_BENCH_FRAME_BENCH_H

#include <filesystem>

#include "row_figures.h"

namespace vorrel_bench {

// The height of the grid's point at a row and column.
using GridHeight = float (*)(int row, int column);
float FlatGrid(int row, int column);

// The benchmarks' 1000 x 1000 grid of quads (1M points) as a binary PLY of float points.
void WriteGridPly(const std::filesystem::path& path, GridHeight height = FlatGrid);

struct FrameFigures {
    double frame_seconds;     // one more frame of a running `vorrel deform`
    double start_up_seconds;  // reading, normals and scene, before the first frame
    double peak_bytes_per_point;
};

}  // namespace vorrel_bench

#endif
