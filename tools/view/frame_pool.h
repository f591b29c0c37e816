// Frames evaluated on worker threads, each with its own host over the shared geometry
// (as `deform --jobs` does), each frame cut into as many parts as there are workers so
// that one frame uses them all; and the viewport's single-precision frames, kept until
// the settings change. While the page plays, the frames after the one it asks for are
// evaluated ahead on the idle workers.
#ifndef VORREL_VIEW_FRAME_POOL_H
#define VORREL_VIEW_FRAME_POOL_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "evaluation_host.h"
#include "view_state.h"

namespace vorrel::view {

using Frame32 = std::shared_ptr<const std::vector<float>>;  // x y z per point

// The frames of the time bar, first to last.
struct FrameSpan {
    long long first = 1;
    long long last = 1;
};

class FramePool {
public:
    // One worker per part of the recipe; cache_bytes bounds the frames kept (at least
    // one is).
    FramePool(const SceneRecipe& recipe, HostLog& log, FrameSpan frames, std::size_t cache_bytes);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // Every evaluation from now on uses this state; kept frames are dropped.
    void SetState(std::shared_ptr<const ViewState> state);

    // The deformed points at any frame, evaluated for this call. Rethrows the worker's
    // ToolError.
    std::vector<mesh::Point> Points(double frame);
    // A frame of the range in single precision, kept for the next call; with look_ahead,
    // the frames that follow it (wrapping round the range) are queued on idle workers.
    Frame32 Points32(long long frame, bool look_ahead);

private:
    struct Frame;
    struct Task {
        std::shared_ptr<Frame> frame;
        std::size_t part;
    };
    std::shared_ptr<Frame> Queue(double frame, bool kept, std::deque<Task>& queue);
    void Work();
    void Finish(Frame& frame);
    void Evict(long long playing);
    void QueueAhead(long long playing);

    const SceneRecipe& m_recipe;
    HostLog& m_log;
    FrameSpan m_frames;
    std::size_t m_most_kept;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::shared_ptr<const ViewState> m_state;
    std::deque<Task> m_urgent, m_ahead;
    std::map<long long, std::shared_future<Frame32>> m_kept;  // frames done or under way
    std::map<long long, std::shared_ptr<Frame>> m_pending;    // of m_kept, not done yet
    std::vector<std::thread> m_workers;
};

}  // namespace vorrel::view

#endif
