// Frames shared out among worker threads, each with its own host. Every frame's result
// depends only on the scene and the frame, so any split gives the same files.
#ifndef VORREL_TOOLS_FRAME_JOBS_H
#define VORREL_TOOLS_FRAME_JOBS_H

#include <atomic>
#include <cstddef>
#include <functional>

namespace vorrel {

class FrameQueue {
public:
    explicit FrameQueue(std::size_t count) : m_count(count) {}
    // The next frame index to do; false when all are taken or a worker failed.
    bool Next(std::size_t* index);
    void Stop() { m_stopped = true; }

private:
    std::size_t m_count;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopped{false};
};

// Runs worker(queue) on up to jobs threads, the calling thread among them, until the queue
// is empty: jobs is a ceiling, and threads that the system cannot make are done without.
// The first exception stops the others and is rethrown here.
void RunFrameJobs(std::size_t frames, int jobs, const std::function<void(FrameQueue&)>& worker);

}  // namespace vorrel

#endif
