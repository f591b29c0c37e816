#include "frame_run.h"

#include <chrono>

#include "frame_jobs.h"
#include "plugin_host.h"
#include "property_settings.h"
#include "scene_objects.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {

void RunFrames(const FrameRun& run, HostLog& log) {
    run.progress->Stage("deforming");
    run.progress->FramesStart();
    RunFrameJobs(run.frames.size(), run.jobs, [&](FrameQueue& queue) {
        std::size_t index = 0;
        if (!queue.Next(&index)) return;
        PluginHost host(run.plugin, log);
        if (run.fps) host.Host().SetFrameRate(*run.fps);
        const std::vector<XSI::X3DObject> objects = run.build_scene(host.Host());
        std::vector<XSI::CustomProperty> properties = host.ApplyDeformer(objects);
        for (std::size_t o = 0; o < properties.size(); ++o)
            PropertySettings(host.Host(), properties[o], run.plans[o], &log).Apply(host.Host(), properties[o]);
        do {
            const auto started = std::chrono::steady_clock::now();
            const long long frame = run.frames[index];
            host.Host().SetFrame(static_cast<double>(frame));
            run.progress->Stage("deforming");
            const std::size_t errors_before = host.Host().Errors().size();
            DeformedFrame deformed;
            for (std::size_t o = 0; o < objects.size(); ++o)
                deformed.emplace_back(host.Host(), objects[o], *run.sources[o]);
            host.ShowLog();
            // Geometry that the deformer failed to update is not what was asked for.
            if (host.Host().Errors().size() > errors_before)
                throw ToolError("frame " + std::to_string(frame) + ": " + ToUtf8(host.Host().Errors()[errors_before]));
            run.progress->Stage("writing");
            const std::string written = run.write(frame, deformed);
            // Once a frame is written the input and the outputs are good: show the host's log.
            log.Release();
            run.progress->FrameDone(frame, written, std::chrono::steady_clock::now() - started);
        } while (queue.Next(&index));
    });
}

}  // namespace vorrel
