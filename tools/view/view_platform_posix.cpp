#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "open_temporaries.h"
#include "view_platform.h"

extern char** environ;

namespace vorrel::view {
namespace {

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// A page that sends the browser on to the address, in a folder only this user may enter:
// the opener's command line, which every local user can read, names the file and not the
// token. Both go when the program ends, as its temporaries do.
std::filesystem::path WriteRedirect(const std::string& url) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    const std::filesystem::path base =
        runtime && *runtime && std::filesystem::is_directory(runtime, ec) ? std::filesystem::path(runtime)
                                                                         : std::filesystem::temp_directory_path(ec);
    std::string folder_name = (base / "vorrel-view-XXXXXX").string();
    const auto held = mesh::HoldTemporaries();
    if (!mkdtemp(folder_name.data())) return {};
    const std::filesystem::path folder(folder_name), page = folder / "open.html";
    mesh::AddTemporary(folder);
    const int fd = open(page.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    mesh::AddTemporary(page);
    const std::string address = HtmlEscaped(url);
    const std::string html = "<!doctype html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; url=" +
                             address + "\">\n<title>vorrel view</title>\n<a href=\"" + address + "\">vorrel view</a>\n";
    const bool written = write(fd, html.data(), html.size()) == static_cast<ssize_t>(html.size());
    close(fd);
    return written ? page : std::filesystem::path();
}

}  // namespace

bool OpenInBrowser(const std::string& url) {
    if (!OnPath("xdg-open")) return false;
    const std::filesystem::path page = WriteRedirect(url);
    if (page.empty()) return false;
    pid_t child = 0;
    char program[] = "xdg-open";
    std::string file = page.string();
    char* argv[] = {program, file.data(), nullptr};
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
    // xdg-open hands the page to the browser and ends; waiting keeps no zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace vorrel::view
