/*
 * Spawns the program's view command as a child, with its standard output on a pipe and its
 * standard error in a file beside the folder. The constructor waits for the first line of output,
 * takes port and token from it and points an HTTP client at them; a failure on the way leaves a
 * message in m_error and the port at -1. Interrupt and the destructor share m_pid, which is
 * positive only while there is a child still to be reaped.
 */
#include "view_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

ViewProcess::ViewProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                         const std::filesystem::path& opener_path)
    : m_stderr(folder.string() + ".view-stderr") {
    int out[2];
    if (pipe(out) != 0) {
        m_error = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {VORREL_PROGRAM, "view"};
    all.insert(all.end(), args.begin(), args.end());
    if (opener_path.empty()) all.push_back("--no-open");
    std::vector<char*> argv;
    // The pointers borrow the strings' own storage, so the list has to be complete before the
    // first one is taken.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    // With an opener folder the inherited PATH is left out, since a new one is appended below and
    // two would be ambiguous.
    for (char** e = environ; *e; ++e)
        if (opener_path.empty() || std::string(*e).rfind("PATH=", 0) != 0) environment.push_back(*e);
    if (!opener_path.empty()) {
        const char* path = std::getenv("PATH");
        environment.push_back("PATH=" + opener_path.string() + ":" + (path ? path : "/usr/bin:/bin"));
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int failed = posix_spawn(&m_pid, VORREL_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would never report the end of output from a child
    // that has exited.
    close(out[1]);
    if (failed) {
        m_pid = -1;
        close(out[0]);
        m_error = "cannot start " VORREL_PROGRAM;
        return;
    }
    // The first line is the address; a failed start ends the output instead.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Waiting in slices of 200 ms lets the loop look at the 60 second deadline even when the
        // child prints nothing.
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    std::smatch match;
    // The newline is part of the pattern, so an address cut off halfway does not match.
    const std::regex address(R"(^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})\n)");
    if (!std::regex_search(line, match, address)) {
        m_error = "no address on the first line: '" + line + "'; standard error: " + ErrorOutput();
        return;
    }
    m_url = line.substr(0, line.find('\n'));
    m_port = std::stoi(match[1]);
    m_token = match[2];
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    m_client->set_read_timeout(120, 0);
}

ViewProcess::~ViewProcess() {
    // A pid of -1 must not reach kill, which would then signal every process it may.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(m_stderr, ignored);
}

std::string ViewProcess::WithToken(const std::string& path) const {
    // "/a" becomes "/a?token=...", "/a?b=1" becomes "/a?b=1&token=...".
    return path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + m_token;
}

int ViewProcess::Interrupt() {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGINT);
    int status = 0;
    // 300 rounds of 100 ms give it about 30 seconds; after that m_pid stays set and the destructor
    // kills it.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

std::string ViewProcess::ErrorOutput() const {
    std::ifstream in(m_stderr);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
