/*
 * Evaluates a range of frames through the plug-in and hands each result to the run's write
 * callback. Each call of the job builds its own host, scene and settings once, then reuses them
 * for every index it draws from the shared queue.
 */
#include "frame_run.h"

#include "frame_jobs.h"
#include "plugin_host.h"
#include "progress.h"
#include "property_settings.h"
#include "scene_objects.h"

namespace vorrel {

void RunFrames(const FrameRun& run, HostLog& log) {
    const std::size_t count = static_cast<std::size_t>(run.frames.last - run.frames.first + 1);
    Progress progress(count, run.quiet);
    RunFrameJobs(count, run.jobs, [&](FrameQueue& queue) {
        std::size_t index = 0;
        // Drawing an index first spares a job that finds the queue empty the cost of building a
        // host.
        if (!queue.Next(&index)) return;
        PluginHost host(run.plugin, log);
        if (run.fps) host.Host().SetFrameRate(*run.fps);
        const std::vector<XSI::X3DObject> objects = run.build_scene(host.Host());
        std::vector<XSI::CustomProperty> properties = host.ApplyDeformer(objects);
        std::vector<PropertySettings> settings;
        for (std::size_t o = 0; o < properties.size(); ++o) settings.emplace_back(properties[o], run.plans[o], &log);
        do {
            // Indices count from zero: with first 5, index 2 is frame 7.
            const long long frame = run.frames.first + static_cast<long long>(index);
            host.Host().SetFrame(static_cast<double>(frame));
            for (std::size_t o = 0; o < properties.size(); ++o) settings[o].ApplyAt(properties[o], static_cast<double>(frame));
            DeformedFrame deformed;
            for (std::size_t o = 0; o < objects.size(); ++o) deformed.push_back(DeformedPositions(objects[o], *run.sources[o]));
            // Shown before the write, so the frame's messages still appear if writing throws.
            host.ShowLog();
            run.write(frame, deformed);
            progress.Done();
        } while (queue.Next(&index));
    });
}

}  // namespace vorrel
