// The HTTP library's workers: a thread for each connection being served, made when every
// worker is busy and ended after a while idle, up to a bound. A fixed pool as small as the
// machine's cores would let a few idle or slow connections hold every worker.
#ifndef VORREL_VIEW_WORKER_POOL_H
#define VORREL_VIEW_WORKER_POOL_H

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vorrel::view {

class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t most_workers) : m_most(most_workers) {}
    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then waits for every worker to end.
    void shutdown() override;

private:
    void Work();

    const std::size_t m_most;
    std::mutex m_mutex;
    std::condition_variable m_jobs_or_stop, m_ended;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_workers = 0, m_idle = 0;
    bool m_stopping = false;
};

}  // namespace vorrel::view

#endif
