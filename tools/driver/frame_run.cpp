#include "frame_run.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "deformer_run.h"
#include "frame_jobs.h"
#include "frame_share.h"
#include "scene_pieces.h"

namespace vorrel {
namespace {

using Clock = std::chrono::steady_clock;

// The derivative of each point's position in scene units per second at frame, from two
// exact evaluations half a frame either side: the noise's time and any keys are read at
// the host's time itself, so the half frames are no rounding of whole ones.
std::vector<std::vector<mesh::Point>> VelocitiesAt(DeformerRun& deformer, const std::vector<const mesh::MeshObject*>& sources,
                                                   long long frame) {
    std::vector<std::vector<mesh::Point>> before, velocities;
    deformer.GoTo(static_cast<double>(frame) - 0.5);
    for (std::size_t o = 0; o < sources.size(); ++o) before.push_back(deformer.Deformed(o, *sources[o]).Points());
    deformer.CheckFrame();
    deformer.GoTo(static_cast<double>(frame) + 0.5);
    const double fps = deformer.Host().FrameRate();
    for (std::size_t o = 0; o < sources.size(); ++o) {
        std::vector<mesh::Point> v = deformer.Deformed(o, *sources[o]).Points();
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = mesh::Point{(v[i].x - before[o][i].x) * fps, (v[i].y - before[o][i].y) * fps,
                               (v[i].z - before[o][i].z) * fps};
        velocities.push_back(std::move(v));
        before[o] = {};
    }
    deformer.CheckFrame();
    return velocities;
}

// A frame cut into parts: each object's runs of points as the parts give them.
struct CutFrame {
    std::vector<std::map<std::size_t, DeformedObject>> objects;  // by the first point of each run
    std::size_t parts_left = 0;
    Clock::time_point started;
};

// What the workers share: the cut scene, made by the first part to start (whole frames
// start meanwhile), and the frames being put together.
class FrameParts {
public:
    FrameParts(const FrameRun& run, std::size_t parts)
        : m_run(run), m_parts(parts), m_parts_with_pieces(PartsWithPieces(run.sources, parts)) {}

    const SceneRecipe& Recipe() {
        std::call_once(m_cut, [this] {
            m_recipe = CutScene(m_run.sources, m_run.geometry, m_parts);
            m_recipe.plugin = m_run.host.plugin;
            m_recipe.fps = m_run.host.fps;
        });
        return m_recipe;
    }
    std::size_t Parts() const { return m_parts_with_pieces; }

    // The frame, the first time a part of it starts.
    void Start(long long frame) {
        std::lock_guard<std::mutex> lock(m_mutex);
        CutFrame& f = m_frames[frame];
        if (f.parts_left > 0) return;
        f.objects.resize(m_run.sources.size());
        f.parts_left = Parts();
        f.started = Clock::now();
    }

    // Takes a part's pieces; the whole frame for the part that ends it, else nothing.
    std::unique_ptr<CutFrame> Done(long long frame, std::vector<PiecesRun::Deformed> pieces) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_frames.find(frame);
        for (PiecesRun::Deformed& piece : pieces)
            found->second.objects[piece.object].emplace(piece.first, std::move(piece.points));
        if (--found->second.parts_left > 0) return nullptr;
        auto done = std::make_unique<CutFrame>(std::move(found->second));
        m_frames.erase(found);
        return done;
    }

private:
    const FrameRun& m_run;
    const std::size_t m_parts, m_parts_with_pieces;
    std::once_flag m_cut;
    SceneRecipe m_recipe;
    std::mutex m_mutex;
    std::map<long long, CutFrame> m_frames;
};

// A cut frame's objects, each from its runs in order.
DeformedFrame Joined(std::vector<std::map<std::size_t, DeformedObject>>& objects) {
    DeformedFrame deformed;
    for (auto& runs : objects) {
        std::vector<DeformedObject> ordered;
        for (auto& [first, run] : runs) ordered.push_back(std::move(run));
        deformed.emplace_back(std::move(ordered));
    }
    return deformed;
}

// The frame as the run composes it with the rest points: the same for a frame evaluated
// whole or in parts, and before anything (files, caches, velocities) is written of it.
void ComposeFrame(const FrameRun& run, DeformedFrame& deformed) {
    for (std::size_t o = 0; o < run.compositions.size() && o < deformed.size(); ++o)
        if (!run.compositions[o].Untouched()) deformed[o] = Composed(deformed[o], *run.sources[o], run.compositions[o]);
}

void WriteFrame(const FrameRun& run, HostLog& log, long long frame, DeformedFrame deformed,
                Clock::time_point started) {
    ComposeFrame(run, deformed);
    run.progress->Stage("writing");
    const std::string written = run.write(frame, deformed);
    // Once a frame is written the input and the outputs are good: show the host's log.
    log.Release();
    run.progress->FrameDone(frame, written, Clock::now() - started);
}

}  // namespace

void RunFrames(const FrameRun& run, HostLog& log) {
    run.progress->Stage("deforming");
    FrameShare share = ShareFrames(run.frames.size(), run.jobs);
    std::unique_ptr<FrameParts> parts;
    // Velocities need the whole objects half a frame either side: such runs are not cut.
    if (share.cut > 0 && !run.velocities && run.geometry.size() == run.sources.size()) {
        parts = std::make_unique<FrameParts>(run, share.parts);
        share.parts = parts->Parts();
    }
    if (!parts || share.parts < 2) share = FrameShare{run.frames.size(), 0, 1};
    run.progress->FramesStart();
    RunFrameJobs(share.whole + share.cut * share.parts, run.jobs, [&](FrameQueue& queue) {
        // Each worker's runs, made when it first needs them: the file's objects whole, and
        // the pieces of each part of the cut scene it takes.
        std::unique_ptr<DeformerRun> whole;
        std::map<std::size_t, std::unique_ptr<PiecesRun>> pieces;
        std::size_t item = 0;
        while (queue.Next(&item)) {
            if (item < share.whole) {
                if (!whole) {
                    whole = std::make_unique<DeformerRun>(run.host, log, run.build_scene);
                    for (std::size_t o = 0; o < whole->Objects(); ++o) whole->Set(o, run.plans[o]);
                }
                const auto started = Clock::now();
                const long long frame = run.frames[item];
                run.progress->Stage("deforming");
                std::vector<std::vector<mesh::Point>> velocities;
                if (run.velocities) velocities = VelocitiesAt(*whole, run.sources, frame);
                whole->GoTo(static_cast<double>(frame));
                DeformedFrame deformed = whole->Deformed(run.sources);
                whole->CheckFrame();
                for (std::size_t o = 0; o < velocities.size(); ++o) deformed[o].SetVelocities(std::move(velocities[o]));
                WriteFrame(run, log, frame, std::move(deformed), started);
                continue;
            }
            const std::size_t part = (item - share.whole) % share.parts;
            std::unique_ptr<PiecesRun>& part_run = pieces[part];
            if (!part_run) {
                part_run = std::make_unique<PiecesRun>(parts->Recipe(), log, part);
                part_run->Set(run.plans);
            }
            const long long frame = run.frames[share.whole + (item - share.whole) / share.parts];
            parts->Start(frame);
            run.progress->Stage("deforming");
            const std::unique_ptr<CutFrame> done = parts->Done(frame, part_run->Evaluate(static_cast<double>(frame), part));
            if (done) WriteFrame(run, log, frame, Joined(done->objects), done->started);
        }
    });
}

DeformedFrame EvaluateCutFrame(const SceneRecipe& recipe, const std::vector<ParameterPlan>& plans, double frame,
                               HostLog& log) {
    const std::size_t parts = PartsWithPieces(recipe);
    std::mutex mutex;
    std::vector<std::map<std::size_t, DeformedObject>> objects(recipe.sources.size());
    RunFrameJobs(parts, static_cast<int>(parts), [&](FrameQueue& queue) {
        std::size_t part = 0;
        while (queue.Next(&part)) {
            PiecesRun run(recipe, log, part);
            run.Set(plans);
            std::vector<PiecesRun::Deformed> pieces = run.Evaluate(frame, part);
            std::lock_guard<std::mutex> lock(mutex);
            for (PiecesRun::Deformed& piece : pieces) objects[piece.object].emplace(piece.first, std::move(piece.points));
        }
    });
    return Joined(objects);
}

}  // namespace vorrel
