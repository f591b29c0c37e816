#include "frame_pool.h"

#include <algorithm>

namespace vorrel::view {

struct FramePool::Job {
    double frame = 0.0;
    bool kept = false;                              // a single-precision frame for m_kept
    std::uint64_t version = 0;                      // kept: the state its frame belongs to
    std::promise<std::vector<mesh::Point>> exact;  // !kept
    std::promise<Frame32> rounded;                  // kept; null when the state changed first
};

FramePool::FramePool(const SceneRecipe& recipe, HostLog& log, int workers, FrameRange frames, std::size_t points,
                     std::size_t cache_bytes)
    : m_recipe(recipe), m_log(log), m_frames(frames),
      m_most_kept(std::max<std::size_t>(1, cache_bytes / std::max<std::size_t>(1, points * 3 * sizeof(float)))),
      m_state(std::make_shared<ViewState>()) {
    for (int w = 0; w < std::max(1, workers); ++w) m_workers.emplace_back([this] { Work(); });
}

FramePool::~FramePool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
}

void FramePool::SetState(std::shared_ptr<const ViewState> state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = std::move(state);
    for (const auto& job : m_ahead) job->rounded.set_value(nullptr);
    m_ahead.clear();
    m_kept.clear();
    m_pending.clear();
}

std::vector<mesh::Point> FramePool::Points(double frame) {
    auto job = std::make_shared<Job>();
    job->frame = frame;
    std::future<std::vector<mesh::Point>> result = job->exact.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_urgent.push_back(job);
    }
    m_wake.notify_one();
    return result.get();
}

Frame32 FramePool::Points32(long long frame, bool look_ahead) {
    for (;;) {
        std::shared_future<Frame32> result;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto kept = m_kept.find(frame);
            if (kept == m_kept.end()) {
                if (m_kept.size() >= m_most_kept) Evict(frame);
                auto job = std::make_shared<Job>();
                job->frame = static_cast<double>(frame);
                job->kept = true;
                job->version = m_state->version;
                kept = m_kept.emplace(frame, job->rounded.get_future().share()).first;
                m_pending[frame] = job;
                m_urgent.push_back(job);
            } else if (const auto pending = m_pending.find(frame); pending != m_pending.end()) {
                // Asked for now: ahead of the frames queued for later.
                const auto queued = std::find(m_ahead.begin(), m_ahead.end(), pending->second);
                if (queued != m_ahead.end()) {
                    m_ahead.erase(queued);
                    m_urgent.push_back(pending->second);
                }
            }
            result = kept->second;
            if (look_ahead) QueueAhead(frame);
        }
        m_wake.notify_all();
        if (Frame32 points = result.get()) return points;
        // The settings changed while it was under way: ask again under the new ones.
    }
}

std::size_t FramePool::CachedFrames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept.size() - m_pending.size();
}

// Drops the kept frame that playing from `playing` would reach last.
void FramePool::Evict(long long playing) {
    const long long count = m_frames.last - m_frames.first + 1;
    auto last = m_kept.end();
    long long farthest = -1;
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (m_pending.count(it->first)) continue;
        const long long distance = ((it->first - playing) % count + count) % count;
        if (distance > farthest) {
            farthest = distance;
            last = it;
        }
    }
    if (last != m_kept.end()) m_kept.erase(last);
}

void FramePool::QueueAhead(long long playing) {
    const long long count = m_frames.last - m_frames.first + 1;
    if (playing < m_frames.first || playing > m_frames.last) return;
    for (long long step = 1; step < count && m_kept.size() < m_most_kept; ++step) {
        const long long frame = m_frames.first + (playing - m_frames.first + step) % count;
        if (m_kept.count(frame)) continue;
        auto job = std::make_shared<Job>();
        job->frame = static_cast<double>(frame);
        job->kept = true;
        job->version = m_state->version;
        m_kept.emplace(frame, job->rounded.get_future().share());
        m_pending[frame] = job;
        m_ahead.push_back(job);
    }
}

void FramePool::Work() {
    std::unique_ptr<EvaluationHost> host;
    for (;;) {
        std::shared_ptr<Job> job;
        std::shared_ptr<const ViewState> state;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_urgent.empty() || !m_ahead.empty(); });
            if (m_stop) break;
            std::deque<std::shared_ptr<Job>>& queue = m_urgent.empty() ? m_ahead : m_urgent;
            job = queue.front();
            queue.pop_front();
            state = m_state;
            if (job->kept && job->version != state->version) {
                job->rounded.set_value(nullptr);
                continue;
            }
        }
        try {
            if (!host) host = std::make_unique<EvaluationHost>(m_recipe, m_log);
            host->BringTo(state);
            const std::vector<mesh::Point> points = host->Evaluate(job->frame);
            if (!job->kept) {
                job->exact.set_value(points);
                continue;
            }
            auto rounded = std::make_shared<std::vector<float>>(points.size() * 3);
            float* out = rounded->data();
            for (const mesh::Point& p : points) {
                *out++ = static_cast<float>(p.x);
                *out++ = static_cast<float>(p.y);
                *out++ = static_cast<float>(p.z);
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto pending = m_pending.find(static_cast<long long>(job->frame));
            if (pending != m_pending.end() && pending->second == job) m_pending.erase(pending);
            // Made under settings that have changed since: whoever waits asks again.
            job->rounded.set_value(job->version == m_state->version ? std::move(rounded) : nullptr);
        } catch (...) {
            if (job->kept) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // A failed frame is not kept: the next request tries it again.
                const auto kept = m_pending.find(static_cast<long long>(job->frame));
                if (kept != m_pending.end() && kept->second == job) {
                    m_pending.erase(kept);
                    m_kept.erase(static_cast<long long>(job->frame));
                }
                job->rounded.set_exception(std::current_exception());
            } else {
                job->exact.set_exception(std::current_exception());
            }
        }
    }
}

}  // namespace vorrel::view
