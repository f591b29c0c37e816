// The host's log as a person at the host would read it, on standard error. Several
// hosts (one per job) log the same messages; each text is shown once. Warnings and
// errors always show; INFO and VERBOSE lines (the plug-in's "loaded." and "unloaded.")
// only when asked for.
#ifndef VORREL_TOOLS_HOST_LOG_H
#define VORREL_TOOLS_HOST_LOG_H

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "standin.h"

namespace vorrel {

class HostLog {
public:
    // quiet: nothing at all; verbose: INFO and VERBOSE lines too.
    HostLog(bool quiet, bool verbose);
    // Shows nothing; the tool's warnings go to *warnings (without the "vorrel: warning: "),
    // for a caller that reports them its own way.
    explicit HostLog(std::vector<std::string>* warnings);

    // Until Release, lines wait: a run that fails while it checks its input shows its
    // one error line and nothing else. Release shows what waited.
    void Release();

    // Shows the entries of host's log past *shown (and sets *shown past them), and the
    // errors the host met calling the plug-in past *errors_shown.
    void Show(const standin::Host& host, std::size_t* shown, std::size_t* errors_shown);
    // A warning of the tool itself.
    void Warn(const std::string& text);

private:
    void Print(const std::string& line);
    void Write(const std::string& line) const;

    bool m_quiet;
    bool m_verbose;
    bool m_terminal;  // a progress line may stand where the next line goes
    bool m_holding = true;
    std::vector<std::string>* m_warnings = nullptr;
    std::mutex m_mutex;
    std::set<std::string> m_seen;
    std::vector<std::string> m_waiting;
};

}  // namespace vorrel

#endif
