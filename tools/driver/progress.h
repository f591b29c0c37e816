// What a long run is doing, on standard error. On a terminal, a progress line refreshed
// while the work goes on, so that even one long frame shows its stage: "vorrel: writing,
// 12 of 100 frames done, about 40 s left" (nothing at all for work shorter than a
// moment). Elsewhere (a farm's log, a pipe) one line for each frame written, naming the
// file, the frame and the time it took.
#ifndef VORREL_TOOLS_PROGRESS_H
#define VORREL_TOOLS_PROGRESS_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace vorrel {

// The progress line's text: "vorrel: writing, 12 of 100 frames done, about 40 s left",
// the time left from the rate so far (frames run side by side, so the rate says more than
// any one frame's time), none before the first frame is done.
std::string ProgressLine(const std::string& stage, std::size_t done, std::size_t total,
                         std::chrono::steady_clock::duration elapsed);

// The last line of a run on a terminal: "vorrel: done: 48 frames written, 2 skipped, 0
// failed, in 3 min 05 s: frames/sphere_####.obj" ("stopped" for a run that failed).
std::string SummaryLine(bool failed, std::size_t written, std::size_t skipped, std::chrono::steady_clock::duration took,
                        const std::string& output);

class Progress {
public:
    // quiet: nothing at all.
    Progress(std::size_t total_frames, bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Safe from any thread.
    void Stage(const std::string& what);
    // The frames begin: the time left counts from here, not from reading the input.
    void FramesStart();
    // written: what the frame's files are, for the log line.
    void FrameDone(long long frame, const std::string& written, std::chrono::steady_clock::duration took);
    // On a terminal, and unless quiet, the run's last line (SummaryLine), timed from the
    // progress's making; nothing elsewhere, where each frame has had its line.
    void Summary(bool failed, std::size_t skipped, const std::string& output);

private:
    void Show();
    // Ends the refreshing and clears the progress line.
    void Stop();

    std::size_t m_total;
    std::size_t m_done = 0;
    std::string m_stage;
    bool m_quiet;
    bool m_terminal;
    bool m_stop = false;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_made = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_start;
    bool m_started = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_ticker;  // runs only when progress can show
};

}  // namespace vorrel

#endif
