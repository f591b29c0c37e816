#include "frame_run.h"

#include <chrono>

#include "deformer_run.h"
#include "frame_jobs.h"

namespace vorrel {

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
            deformer.GoTo(static_cast<double>(frame));
            run.progress->Stage("deforming");
            const DeformedFrame deformed = deformer.Deformed(run.sources);
            deformer.CheckFrame();
            run.progress->Stage("writing");
            const std::string written = run.write(frame, deformed);
            // Once a frame is written the input and the outputs are good: show the host's log.
            log.Release();
            run.progress->FrameDone(frame, written, std::chrono::steady_clock::now() - started);
        } while (queue.Next(&index));
    });
}

}  // namespace vorrel
