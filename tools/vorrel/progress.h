// "frame 12 of 100" on standard error while a long run works, when standard error is
// a terminal; nothing otherwise, so logs and pipelines stay clean.
#ifndef VORREL_TOOLS_PROGRESS_H
#define VORREL_TOOLS_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <mutex>

namespace vorrel {

class Progress {
public:
    Progress(std::size_t total, bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One more frame done; safe from any thread.
    void Done();

private:
    std::size_t m_total;
    std::size_t m_done = 0;
    bool m_enabled;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
};

}  // namespace vorrel

#endif
