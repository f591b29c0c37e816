#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "view_platform.h"

extern char** environ;

namespace vorrel::view {
namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);  // the watch's own end
    return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> on_interrupt) {
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([set, on_interrupt] {
        int signal = 0;
        sigwait(&set, &signal);
        if (signal != SIGUSR1) on_interrupt();
    });
}

InterruptWatch::~InterruptWatch() {
    pthread_kill(m_thread.native_handle(), SIGUSR1);
    m_thread.join();
}

bool OpenInBrowser(const std::string& url) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    bool found = false;
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / "xdg-open").c_str(), X_OK) == 0) found = true;
    if (!found) return false;
    pid_t child = 0;
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
    // The browser must not inherit the signals this program leaves to its watch.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int failed = posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed) return false;
    // xdg-open hands the address to the browser and ends; waiting keeps no zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace vorrel::view
