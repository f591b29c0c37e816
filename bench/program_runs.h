// What the benchmarks that time `vorrel` as a whole program share: a scratch folder on
// memory-backed storage where there is some, so that the disk does not set the pace, and
// one run of a program with its wall time and peak memory.
#ifndef VORREL_BENCH_PROGRAM_RUNS_H
#define VORREL_BENCH_PROGRAM_RUNS_H

#include <filesystem>
#include <string>
#include <vector>

namespace vorrel_bench {

// A folder of this benchmark program's own, named after `name` (not made here).
std::filesystem::path ScratchFolder(const std::string& name);

struct ProgramRun {
    bool ok;             // started, and exited with status 0
    double seconds;      // wall time from start to exit
    double cpu_seconds;  // the child's user and system time, all its threads together
    long peak_kib;       // the child's peak resident memory
};

// Runs arguments[0] with the arguments, and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& arguments);

}  // namespace vorrel_bench

#endif
