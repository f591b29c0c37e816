/*
 * Hands out indices from an atomic counter to workers that ask until they get false. The first
 * exception caught is kept under a mutex and rethrown once the threads have joined.
 */
#include "frame_jobs.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vorrel {

bool FrameQueue::Next(std::size_t* index) {
    if (m_stopped) return false;
    // Taking and advancing are one atomic step, so no two workers get the same index.
    const std::size_t i = m_next++;
    if (i >= m_count) return false;
    *index = i;
    return true;
}

void RunFrameJobs(std::size_t frames, int jobs, const std::function<void(FrameQueue&)>& worker) {
    FrameQueue queue(frames);
    if (jobs <= 1 || frames <= 1) {
        worker(queue);
        return;
    }
    std::mutex mutex;
    std::exception_ptr first;
    auto work = [&] {
        try {
            worker(queue);
        } catch (...) {
            // Keeps the others from taking new indices; it does not interrupt a frame already
            // taken.
            queue.Stop();
            std::lock_guard<std::mutex> lock(mutex);
            if (!first) first = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // With 3 frames and 5 jobs this is 3: two new threads and the calling one.
    const std::size_t count = std::min(frames, static_cast<std::size_t>(jobs));
    // The calling thread is one of the workers; a thread that cannot be made leaves its
    // frames to the others.
    try {
        for (std::size_t t = 1; t < count; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    // The threads hold references to queue, mutex and first, so they must end before this function
    // does.
    for (std::thread& t : threads) t.join();
    if (first) std::rethrow_exception(first);
}

}  // namespace vorrel
