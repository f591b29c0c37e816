// What a long run is doing, on standard error when it is a terminal: "vorrel: writing,
// 12 of 100 frames done", refreshed while the work goes on, so that even one long frame
// shows its stage. Nothing at all for work shorter than a moment, nor when standard
// error is a file or a pipe, so that logs and pipelines stay clean.
#ifndef VORREL_TOOLS_PROGRESS_H
#define VORREL_TOOLS_PROGRESS_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace vorrel {

class Progress {
public:
    Progress(std::size_t total_frames, bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Safe from any thread.
    void Stage(const std::string& what);
    void FrameDone();

private:
    void Show();

    std::size_t m_total;
    std::size_t m_done = 0;
    std::string m_stage;
    bool m_stop = false;
    bool m_shown = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_ticker;  // runs only when progress can show
};

}  // namespace vorrel

#endif
