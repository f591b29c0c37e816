/*
 * Filters host messages, drops repeats and writes the rest to standard error. Show reads on from
 * positions the caller keeps, and Print holds lines back until Release. One mutex guards the seen
 * texts, the waiting lines and the holding flag, so several threads can share a log.
 */
#include "host_log.h"

#include <cstdio>

#include "platform.h"
#include "wide_text.h"

namespace vorrel {
namespace {

// As the host's script log prefixes each message.
const char* SeverityWord(int severity) {
    switch (severity) {
        case XSI::siFatalMsg: return "FATAL";
        case XSI::siErrorMsg: return "ERROR";
        case XSI::siWarningMsg: return "WARNING";
        case XSI::siVerboseMsg: return "VERBOSE";
        default: return "INFO";
    }
}

}  // namespace

void HostLog::Show(const standin::Host& host, std::size_t* shown, std::size_t* errors_shown) {
    const auto& log = host.Log();
    for (; *shown < log.size(); ++*shown) {
        const standin::LogEntry& e = log[*shown];
        const bool problem = e.severity == XSI::siFatalMsg || e.severity == XSI::siErrorMsg || e.severity == XSI::siWarningMsg;
        // The position moves past skipped entries too, so they are not looked at again.
        if (!problem && !m_verbose) continue;
        Print(std::string("// ") + SeverityWord(e.severity) + " : " + ToUtf8(e.text));
    }
    const auto& errors = host.Errors();
    for (; *errors_shown < errors.size(); ++*errors_shown) Print("// ERROR : " + ToUtf8(errors[*errors_shown]));
}

void HostLog::Warn(const std::string& text) {
    // Leaves before the lock below, because Print locks m_mutex itself and a std::mutex must not
    // be locked twice by one thread.
    if (!m_warnings) return Print("vorrel: warning: " + text);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once each, as on the command line: a frame cut over several hosts warns in each.
    if (m_seen.insert(text).second) m_warnings->push_back(text);
}

HostLog::HostLog(bool quiet, bool verbose) : m_quiet(quiet), m_verbose(verbose), m_terminal(StandardErrorIsTerminal()) {}

HostLog::HostLog(std::vector<std::string>* warnings)
    : m_quiet(true), m_verbose(false), m_terminal(false), m_warnings(warnings) {}

void HostLog::Release() {
    // Held until the waiting lines are out, so a line printed meanwhile by another thread comes
    // after them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    for (const std::string& line : m_waiting) Write(line);
    m_waiting.clear();
}

void HostLog::Print(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A line counts as seen even while it waits, so a repeat is not queued a second time.
    if (m_quiet || !m_seen.insert(line).second) return;
    if (m_holding) m_waiting.push_back(line);
    else Write(line);
}

void HostLog::Write(const std::string& line) const {
    // On a terminal, \r returns to the line's start and \033[K clears it, so no rest of a longer
    // progress line stays behind the message.
    std::fprintf(stderr, m_terminal ? "\r\033[K%s\n" : "%s\n", line.c_str());
}

}  // namespace vorrel
