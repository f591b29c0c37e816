#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform.h"

namespace vorrel {

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(argv0, ec);
}

const char* PluginFileName() { return "TQVORRELPlugin.so"; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void HandleStopSignals(StopHandler stop) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, stop] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        stop(128 + signal, signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    }).detach();
}

}  // namespace vorrel
