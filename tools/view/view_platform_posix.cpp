#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "view_platform.h"

extern char** environ;

namespace vorrel::view {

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
    // The browser must not inherit the stop signals that this program blocks (they go to
    // the thread that waits for them).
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
