/*
 * Reports a run on standard error in one of two ways, chosen at construction. On a terminal a
 * ticker thread redraws one line from the shared counters and stage, and Summary ends it with a
 * closing line; elsewhere FrameDone prints a line per frame itself. Working threads only update
 * fields under m_mutex, which the ticker also holds while it draws.
 */
#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform.h"

namespace vorrel {
namespace {

// Work shorter than this shows no progress at all.
constexpr std::chrono::milliseconds kMoment{500};
constexpr std::chrono::milliseconds kRefresh{200};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// "40 s", "3 min 05 s", "2 h 10 min".
std::string Duration(double seconds) {
    // Rounded before the unit is chosen, so 59.6 reads "1 min 00 s" and never "60 s"; anything
    // shorter than a second reads "1 s".
    const long long s = std::max(1LL, static_cast<long long>(seconds + 0.5));
    char text[64];
    if (s < 60) std::snprintf(text, sizeof text, "%lld s", s);
    else if (s < 3600) std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, s / 60 % 60);
    return text;
}

}  // namespace

std::string ProgressLine(const std::string& stage, std::size_t done, std::size_t total,
                         std::chrono::steady_clock::duration elapsed) {
    std::string line = "vorrel: " + stage + ", " + std::to_string(done) + " of " + std::to_string(total) + " frame" +
                       (total == 1 ? "" : "s") + " done";
    // 12 of 100 frames in 6 s gives 6 / 12 * 88, about 44 s. The test also prevents a division by
    // zero and an unsigned wrap of total - done.
    if (done > 0 && done < total)
        line += ", about " + Duration(Seconds(elapsed) / static_cast<double>(done) * static_cast<double>(total - done)) +
                " left";
    return line;
}

std::string SummaryLine(bool failed, std::size_t written, std::size_t skipped, std::chrono::steady_clock::duration took,
                        const std::string& output) {
    const auto frames = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); };
    return std::string("vorrel: ") + (failed ? "stopped: " : "done: ") + frames(written) + " written, " +
           std::to_string(skipped) + " skipped, " + (failed ? "1" : "0") + " failed, in " + Duration(Seconds(took)) +
           ": " + output;
}

void Progress::Summary(bool failed, std::size_t skipped, const std::string& output) {
    // Must come before the lock, since Stop takes the same mutex, and before printing, so that the
    // ticker cannot draw over the summary.
    Stop();
    if (m_quiet || !m_terminal) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(stderr, "%s\n",
                 SummaryLine(failed, m_done, skipped, std::chrono::steady_clock::now() - m_made, output).c_str());
    std::fflush(stderr);
}

void Progress::Stop() {
    {
        // Set under the mutex so that the ticker cannot miss the wake between testing m_stop and
        // going to sleep. The lock ends before the join, because the ticker needs the mutex to
        // return.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_ticker.joinable()) m_ticker.join();
    // Read without the lock, as the ticker, the one thread that sets it, has ended. A second call,
    // such as the destructor's after Summary, finds nothing left to do.
    if (m_shown) std::fprintf(stderr, "\r\033[K");
    m_shown = false;
}

Progress::Progress(std::size_t total_frames, bool quiet)
    : m_total(total_frames), m_quiet(quiet), m_terminal(StandardErrorIsTerminal()) {
    if (quiet || !m_terminal) return;
    try {
        m_ticker = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // True means Stop came within the first moment, so nothing is ever drawn.
            if (m_wake.wait_for(lock, kMoment, [this] { return m_stop; })) return;
            while (!m_stop) {
                Show();
                m_wake.wait_for(lock, kRefresh, [this] { return m_stop; });
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the run goes on without showing its progress.
    }
}

Progress::~Progress() { Stop(); }

void Progress::Stage(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stage = what;
}

void Progress::FramesStart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_started = true;
    m_start = std::chrono::steady_clock::now();
}

void Progress::FrameDone(long long frame, const std::string& written, std::chrono::steady_clock::duration took) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted even when nothing is printed here, because the progress line and the summary use it.
    ++m_done;
    if (m_quiet || m_terminal) return;
    std::fprintf(stderr, "vorrel: wrote %s (frame %lld, %.2f s)\n", written.c_str(), frame, Seconds(took));
    std::fflush(stderr);
}

// The caller must hold m_mutex, as the ticker does; locking it here would deadlock.
void Progress::Show() {
    m_shown = true;
    // Until FramesStart, m_start holds no real time, so elapsed stays zero.
    const auto elapsed = m_started ? std::chrono::steady_clock::now() - m_start : std::chrono::steady_clock::duration{};
    std::fprintf(stderr, "\r\033[K%s", ProgressLine(m_stage, m_done, m_total, elapsed).c_str());
    std::fflush(stderr);
}

}  // namespace vorrel
