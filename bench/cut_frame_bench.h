// What the one-frame benchmarks measured, by row ("frame", "program"), for the summary.
#ifndef VORREL_BENCH_CUT_FRAME_BENCH_H
#define VORREL_BENCH_CUT_FRAME_BENCH_H

#include <map>
#include <string>

namespace vorrel_bench {

struct CutFrameFigures {
    double one_job_seconds;    // fastest run
    double all_cores_seconds;  // fastest run with one job per core
    int cores;
    double load;  // one-minute load average at the end of the row
};

// Empty when the benchmarks did not run.
std::map<std::string, CutFrameFigures>& CutFrameFiguresByRow();
void RecordCutFrame(const std::string& row, const CutFrameFigures& figures);

}  // namespace vorrel_bench

#endif
