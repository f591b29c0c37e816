/*
 * Runs a program to its end and reports whether it succeeded, its wall time, its CPU time and its
 * peak memory. RunProgram passes the arguments through a pipe to a helper process, which forks and
 * execs the program, waits for it and sends the figures back through a second pipe. The exchange
 * is strictly one request and then one reply, so calls must not overlap. If the helper could not
 * be set up, the calling process starts the program itself.
 */
#include "program_runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace vorrel_bench {
namespace {

// Whole reads and writes on a pipe; false when it closed or failed.
bool ReadAll(int fd, void* data, std::size_t size) {
    // A pipe may hand over fewer bytes than asked for, hence the loop. A size of zero succeeds
    // without touching the pipe, which is how an empty argument passes.
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

ProgramRun RunHere(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which must stay alive and unchanged until the
    // exec; execv also needs the closing null.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return {false, 0, 0, 0};
    if (child == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the static destructors and buffered output
        // copied from the parent, and the status of 127 makes the run count as failed.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this child alone, whereas the total over all children would carry
    // an earlier run's larger peak into this one.
    const bool waited = wait4(child, &status, 0, &usage) == child;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {waited && WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds,
            Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss};
}

// Programs are started by a small process forked when the benchmark program begins. A
// process forked from the benchmark later, after it has built its meshes, starts with the
// benchmark's resident memory, and the system counts that in the program's peak even
// after it execs: the peak of a program smaller than the benchmark would read as the
// benchmark's own.
class Launcher {
public:
    Launcher() {
        int requests[2], replies[2];
        if (pipe(requests) != 0) return;
        if (pipe(replies) != 0) {
            close(requests[0]);
            close(requests[1]);
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            // Each side must close the ends it does not use: if the helper kept the writing end of
            // its own requests, it would never see them end, and the destructor would wait
            // forever.
            close(requests[1]);
            close(replies[0]);
            Serve(requests[0], replies[1]);
            _exit(0);
        }
        close(requests[0]);
        close(replies[1]);
        // Without a helper m_pid stays -1, which sends Run to RunHere and leaves the destructor
        // nothing to do.
        if (pid < 0) {
            close(requests[1]);
            close(replies[0]);
            return;
        }
        m_pid = pid;
        m_requests = requests[1];
        m_replies = replies[0];
    }
    ~Launcher() {
        if (m_pid <= 0) return;
        close(m_requests);  // the launcher ends when its requests do
        close(m_replies);
        waitpid(m_pid, nullptr, 0);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Sends the number of arguments, then each one's length and bytes, so "deform" goes as 6 and
    // six characters. Serve must read in the same order.
    ProgramRun Run(const std::vector<std::string>& arguments) {
        if (m_pid <= 0) return RunHere(arguments);
        std::uint64_t count = arguments.size();
        bool sent = WriteAll(m_requests, &count, sizeof count);
        for (const std::string& a : arguments) {
            const std::uint64_t size = a.size();
            sent = sent && WriteAll(m_requests, &size, sizeof size) && WriteAll(m_requests, a.data(), a.size());
        }
        ProgramRun run{false, 0, 0, 0};
        // The reply is the struct's raw bytes. Both processes run the same program, so the layout
        // agrees, but ProgramRun must hold plain values only, with no strings or pointers.
        if (!sent || !ReadAll(m_replies, &run, sizeof run)) return {false, 0, 0, 0};
        return run;
    }

private:
    static void Serve(int requests, int replies) {
        std::uint64_t count = 0;
        // Ends quietly when the requests close, after which the constructor's child branch calls
        // _exit and never reaches main.
        while (ReadAll(requests, &count, sizeof count)) {
            std::vector<std::string> arguments(count);
            for (std::string& a : arguments) {
                std::uint64_t size = 0;
                if (!ReadAll(requests, &size, sizeof size)) return;
                a.resize(size);
                if (!ReadAll(requests, a.data(), size)) return;
            }
            const ProgramRun run = RunHere(arguments);
            if (!WriteAll(replies, &run, sizeof run)) return;
        }
    }

    pid_t m_pid = -1;
    int m_requests = -1, m_replies = -1;
};

// Has to stay a namespace-scope object: made on first use, it would fork after the meshes were
// built.
Launcher g_launcher;

}  // namespace

// Only names the folder; callers create and remove it. The process id keeps simultaneous runs
// apart, and the error code turns a failed check into the temporary directory.
std::filesystem::path ScratchFolder(const std::string& name) {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory(memory, ec) ? memory
                                                                                : std::filesystem::temp_directory_path();
    return base / ("vorrel-" + name + "-" + std::to_string(getpid()));
}

ProgramRun RunProgram(const std::vector<std::string>& arguments) { return g_launcher.Run(arguments); }

}  // namespace vorrel_bench
