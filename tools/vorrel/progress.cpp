/*
 * Keeps one status line on a terminal, redrawn by a ticker thread while other threads update the
 * stage and count under the shared mutex. When quiet or not on a terminal no thread starts, and
 * the updates print nothing.
 */
#include "progress.h"

#include <cstdio>

#include "platform.h"

namespace vorrel {
namespace {

// Work shorter than this shows no progress at all.
constexpr std::chrono::milliseconds kMoment{500};
constexpr std::chrono::milliseconds kRefresh{200};

}  // namespace

Progress::Progress(std::size_t total_frames, bool quiet) : m_total(total_frames) {
    if (quiet || !StandardErrorIsTerminal()) return;
    m_ticker = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waiting on the stop flag lets short work end at once, with nothing drawn.
        if (m_wake.wait_for(lock, kMoment, [this] { return m_stop; })) return;
        while (!m_stop) {
            Show();
            m_wake.wait_for(lock, kRefresh, [this] { return m_stop; });
        }
    });
}

Progress::~Progress() {
    {
        // The lock must be released before the join, since the ticker needs it to wake and see the
        // flag.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_ticker.joinable()) m_ticker.join();
    if (m_shown) std::fprintf(stderr, "\r\033[K");
}

void Progress::Stage(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stage = what;
}

void Progress::FrameDone() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_done;
}

void Progress::Show() {
    // Runs with the mutex held by the ticker; the destructor reads this flag only after joining.
    m_shown = true;
    std::fprintf(stderr, "\r\033[Kvorrel: %s, %zu of %zu frame%s done", m_stage.c_str(), m_done, m_total,
                 m_total == 1 ? "" : "s");
    std::fflush(stderr);
}

}  // namespace vorrel
