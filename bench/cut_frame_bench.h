// What the one-frame benchmarks measured, by row ("frame", "program", "kept"), for the
// summary (RowFigures<CutFrameFigures>).
#ifndef VORREL_BENCH_CUT_FRAME_BENCH_H
#define VORREL_BENCH_CUT_FRAME_BENCH_H

#include "row_figures.h"

namespace vorrel_bench {

struct CutFrameFigures {
    double one_job_seconds;    // fastest run
    double all_cores_seconds;  // fastest run with one job per core
    int cores;
    double load;  // one-minute load average at the end of the row
};

}  // namespace vorrel_bench

#endif
