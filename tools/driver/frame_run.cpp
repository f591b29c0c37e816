#include "frame_run.h"

#include <chrono>

#include "deformer_run.h"
#include "frame_jobs.h"

namespace vorrel {
namespace {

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

}  // namespace

void RunFrames(const FrameRun& run, HostLog& log) {
    run.progress->Stage("deforming");
    run.progress->FramesStart();
    RunFrameJobs(run.frames.size(), run.jobs, [&](FrameQueue& queue) {
        std::size_t index = 0;
        if (!queue.Next(&index)) return;
        DeformerRun deformer(run.host, log, run.build_scene);
        for (std::size_t o = 0; o < deformer.Objects(); ++o) deformer.Set(o, run.plans[o]);
        do {
            const auto started = std::chrono::steady_clock::now();
            const long long frame = run.frames[index];
            run.progress->Stage("deforming");
            std::vector<std::vector<mesh::Point>> velocities;
            if (run.velocities) velocities = VelocitiesAt(deformer, run.sources, frame);
            deformer.GoTo(static_cast<double>(frame));
            DeformedFrame deformed = deformer.Deformed(run.sources);
            deformer.CheckFrame();
            for (std::size_t o = 0; o < velocities.size(); ++o) deformed[o].SetVelocities(std::move(velocities[o]));
            run.progress->Stage("writing");
            const std::string written = run.write(frame, deformed);
            // Once a frame is written the input and the outputs are good: show the host's log.
            log.Release();
            run.progress->FrameDone(frame, written, std::chrono::steady_clock::now() - started);
        } while (queue.Next(&index));
    });
}

}  // namespace vorrel
