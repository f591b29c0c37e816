#include "frame_pool.h"

#include <algorithm>

#include "point_composition.h"

namespace vorrel::view {
namespace {

// As deform composes each object of a frame (point_composition.h), so the bits are its.
void ComposeFrame(const SceneRecipe& recipe, const std::vector<PointComposition>& compositions,
                  std::vector<mesh::Point>& all) {
    for (std::size_t o = 0; o < compositions.size() && o < recipe.sources.size(); ++o) {
        if (compositions[o].Untouched()) continue;
        const mesh::MeshObject& rest = *recipe.sources[o];
        mesh::Point* first = all.data() + recipe.offsets[o];
        const DeformedObject composed =
            Composed(DeformedObject(std::vector<mesh::Point>(first, first + rest.positions.size())), rest, compositions[o]);
        composed.Get(0, rest.positions.size(), first);
    }
}

}  // namespace

// One frame under way: its parts fill the points, the last one to end hands them on.
struct FramePool::Frame {
    double frame = 0.0;
    bool kept = false;          // a single-precision frame for m_kept
    std::shared_ptr<const ViewState> state;  // the settings it is made under, every part alike
    std::size_t remaining = 0;  // parts not ended yet
    bool stale = false;         // the settings changed before a part began
    std::exception_ptr error;
    std::vector<mesh::Point> points;                // made when its first part begins
    std::promise<std::vector<mesh::Point>> exact;  // !kept
    std::promise<Frame32> rounded;                  // kept; null when the settings changed first
};

FramePool::FramePool(const SceneRecipe& recipe, HostLog& log, FrameSpan frames, std::size_t cache_bytes)
    : m_recipe(recipe), m_log(log), m_frames(frames),
      m_most_kept(std::max<std::size_t>(1, cache_bytes / std::max<std::size_t>(1, recipe.points * 3 * sizeof(float)))),
      m_state(std::make_shared<ViewState>()) {
    for (std::size_t w = 0; w < recipe.parts; ++w) m_workers.emplace_back([this] { Work(); });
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
    // The frames queued ahead are dropped as their parts come up.
    m_kept.clear();
    m_pending.clear();
}

std::shared_ptr<FramePool::Frame> FramePool::Queue(double frame, bool kept, std::deque<Task>& queue) {
    auto f = std::make_shared<Frame>();
    f->frame = frame;
    f->kept = kept;
    f->state = m_state;
    f->remaining = m_recipe.parts;
    for (std::size_t part = 0; part < m_recipe.parts; ++part) queue.push_back(Task{f, part});
    return f;
}

std::vector<mesh::Point> FramePool::Points(double frame) {
    std::future<std::vector<mesh::Point>> result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        result = Queue(frame, false, m_urgent)->exact.get_future();
    }
    m_wake.notify_all();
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
                const auto f = Queue(static_cast<double>(frame), true, m_urgent);
                kept = m_kept.emplace(frame, f->rounded.get_future().share()).first;
                m_pending[frame] = f;
            } else if (const auto pending = m_pending.find(frame); pending != m_pending.end()) {
                // Asked for now: ahead of the frames queued for later.
                const auto later = std::stable_partition(m_ahead.begin(), m_ahead.end(),
                                                         [&](const Task& t) { return t.frame != pending->second; });
                m_urgent.insert(m_urgent.end(), later, m_ahead.end());
                m_ahead.erase(later, m_ahead.end());
            }
            result = kept->second;
            if (look_ahead) QueueAhead(frame);
        }
        m_wake.notify_all();
        if (Frame32 points = result.get()) return points;
        // The settings changed while it was under way: ask again under the new ones.
    }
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
        const auto f = Queue(static_cast<double>(frame), true, m_ahead);
        m_kept.emplace(frame, f->rounded.get_future().share());
        m_pending[frame] = f;
    }
}

// With the lock held, when the frame's last part has ended.
void FramePool::Finish(Frame& f) {
    const auto pending = m_pending.find(static_cast<long long>(f.frame));
    const bool mine = pending != m_pending.end() && pending->second.get() == &f;
    if (mine) m_pending.erase(pending);
    if (f.error) {
        // A failed frame is not kept: the next request tries it again.
        if (mine) m_kept.erase(static_cast<long long>(f.frame));
        if (f.kept) f.rounded.set_exception(f.error);
        else f.exact.set_exception(f.error);
        return;
    }
    if (!f.kept) return f.exact.set_value(std::move(f.points));
    // Made under settings that have changed since: whoever waits asks again.
    if (f.stale || f.state != m_state) return f.rounded.set_value(nullptr);
    auto rounded = std::make_shared<std::vector<float>>(f.points.size() * 3);
    float* out = rounded->data();
    for (const mesh::Point& p : f.points) {
        *out++ = static_cast<float>(p.x);
        *out++ = static_cast<float>(p.y);
        *out++ = static_cast<float>(p.z);
    }
    f.points = {};
    f.rounded.set_value(std::move(rounded));
}

void FramePool::Work() {
    std::unique_ptr<EvaluationHost> host;
    for (;;) {
        Task task;
        std::shared_ptr<const ViewState> state;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_urgent.empty() || !m_ahead.empty(); });
            if (m_stop) break;
            std::deque<Task>& queue = m_urgent.empty() ? m_ahead : m_urgent;
            task = queue.front();
            queue.pop_front();
            Frame& f = *task.frame;
            state = f.state;
            // A kept frame of settings that have changed is not wanted any more.
            if (f.kept && f.state != m_state) f.stale = true;
            if (f.stale || f.error) {
                if (--f.remaining == 0) Finish(f);
                continue;
            }
            if (f.points.empty()) f.points.resize(m_recipe.points);
        }
        // Each part writes its own points of the frame; the lock guards the rest.
        std::exception_ptr error;
        try {
            if (!host) host = std::make_unique<EvaluationHost>(m_recipe, m_log);
            host->BringTo(state);
            host->Evaluate(task.frame->frame, task.part, task.frame->points.data());
        } catch (...) {
            error = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        Frame& f = *task.frame;
        if (error && !f.error) f.error = error;
        if (--f.remaining != 0) continue;
        // Every part has ended: the host composes the whole frame, outside the lock.
        const bool wanted = !f.kept || f.state == m_state;
        if (!f.error && wanted && f.state->aim && !f.state->aim->compositions.empty()) {
            lock.unlock();
            try {
                ComposeFrame(m_recipe, f.state->aim->compositions, f.points);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error) f.error = error;
        }
        Finish(f);
    }
}

}  // namespace vorrel::view
