#include "program_runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace vorrel_bench {

std::filesystem::path ScratchFolder(const std::string& name) {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory(memory, ec) ? memory
                                                                                : std::filesystem::temp_directory_path();
    return base / ("vorrel-" + name + "-" + std::to_string(getpid()));
}

ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return {false, 0, 0, 0};
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = wait4(child, &status, 0, &usage) == child;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto as_seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return {waited && WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds,
            as_seconds(usage.ru_utime) + as_seconds(usage.ru_stime), usage.ru_maxrss};
}

}  // namespace vorrel_bench
