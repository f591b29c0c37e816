// What the benchmarks that time `vorrel` as a whole program share: a scratch folder on
// memory-backed storage where there is some, so that the disk does not set the pace, and
// one run of a program with its wall time and peak memory.
#ifndef VORREL_BENCH_PROGRAM_RUNS_H
#define VORREL_BENCH_PROGRAM_RUNS_H

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vorrel_bench {

// A folder of this benchmark program's own, named after `name` (not made here).
std::filesystem::path ScratchFolder(const std::string& name);

// Removes a scratch folder when the program ends: one at namespace scope per folder.
class ScratchCleaner {
public:
    explicit ScratchCleaner(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    ~ScratchCleaner() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchCleaner(const ScratchCleaner&) = delete;
    ScratchCleaner& operator=(const ScratchCleaner&) = delete;

private:
    std::filesystem::path m_folder;
};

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
