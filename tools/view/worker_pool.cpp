#include "worker_pool.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace vorrel::view {

void WorkerPool::enqueue(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (m_idle < m_jobs.size() && m_workers < m_most) {
        // Where no thread can be made now (threads or memory run short), the job waits
        // for a worker that ends its connection.
        try {
            std::thread([this] { Work(); }).detach();
            ++m_workers;
        } catch (const std::system_error&) {
        }
    }
    m_jobs_or_stop.notify_one();
}

void WorkerPool::shutdown() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_jobs_or_stop.notify_all();
    m_ended.wait(lock, [this] { return m_workers == 0; });
}

void WorkerPool::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        const bool woken = m_jobs_or_stop.wait_for(lock, std::chrono::seconds(30), [this] { return !m_jobs.empty() || m_stopping; });
        --m_idle;
        if (!woken || m_jobs.empty()) break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
    --m_workers;
    m_ended.notify_all();
}

}  // namespace vorrel::view
