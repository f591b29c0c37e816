// A running `vorrel view`, started by the test on a free loopback port and stopped by
// its process id: the page's address from its first line of output, and an HTTP client.
#ifndef VORREL_TESTS_VIEW_VIEW_PROCESS_H
#define VORREL_TESTS_VIEW_VIEW_PROCESS_H

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

class ViewProcess {
public:
    // Runs `vorrel view args... --no-open` in folder; Running() is false (and Error()
    // says why) when it printed no address. With opener_path, the page is opened, with
    // that folder first on PATH.
    ViewProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                const std::filesystem::path& opener_path = {});
    ~ViewProcess();

    bool Running() const { return m_port > 0; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    const std::string& Token() const { return m_token; }
    const std::string& Url() const { return m_url; }
    // The path with the token added to its query.
    std::string WithToken(const std::string& path) const;
    httplib::Client& Client() { return *m_client; }
    // Ctrl-C; the exit status (-1 when it did not exit by itself).
    int Interrupt();
    // What it wrote on standard error so far.
    std::string ErrorOutput() const;

private:
    pid_t m_pid = -1;
    int m_port = -1;
    std::string m_token, m_url, m_error;
    std::filesystem::path m_stderr;
    std::unique_ptr<httplib::Client> m_client;
};

#endif
