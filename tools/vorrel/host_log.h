// The host's log as a person at the host would read it, on standard error. Several
// hosts (one per job) log the same messages; each text is shown once.
#ifndef VORREL_TOOLS_HOST_LOG_H
#define VORREL_TOOLS_HOST_LOG_H

#include <mutex>
#include <set>
#include <string>

#include "standin.h"

namespace vorrel {

class HostLog {
public:
    explicit HostLog(bool quiet) : m_quiet(quiet) {}

    // Shows the entries of host's log past *shown (and sets *shown past them), and the
    // errors the host met calling the plug-in past *errors_shown.
    void Show(const standin::Host& host, std::size_t* shown, std::size_t* errors_shown);
    // A warning of the tool itself.
    void Warn(const std::string& text);

private:
    void Print(const std::string& line);

    bool m_quiet;
    std::mutex m_mutex;
    std::set<std::string> m_seen;
};

}  // namespace vorrel

#endif
