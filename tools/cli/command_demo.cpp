// vorrel demo: the built-in scene through the deformer, as an artist would do it at the
// host: select the four objects, click "Vorrel", animate the noise's time, and write
// every object's frames and a preview picture.
#include <cstdio>

#include "demo_scene.h"
#include "file_io.h"
#include "frame_run.h"
#include "mesh_error.h"
#include "output_pattern.h"
#include "preview_render.h"
#include "subcommands.h"
#include "tool_error.h"

namespace vorrel {
namespace {

const long long kDemoFirst = 1, kDemoLast = 24;
const double kDemoFps = 24.0;

// What every object's property gets: a displacement that suits the unit-sized objects,
// and the noise's time running from 0 to 2 over the frames.
ParameterPlan DemoPlan(const DemoObject& object) {
    ParameterPlan plan;
    plan.settings.push_back(ParameterSetting{"Displacement", "0.35"});
    plan.settings.insert(plan.settings.end(), object.settings.begin(), object.settings.end());
    plan.keys.push_back(ParameterKey{"Perlin_time", static_cast<double>(kDemoFirst), "0"});
    plan.keys.push_back(ParameterKey{"Perlin_time", static_cast<double>(kDemoLast), "2"});
    return plan;
}

std::filesystem::path FramePattern(const std::filesystem::path& folder, const DemoObject& object) {
    return folder / (object.name + "_####" + object.extension);
}

}  // namespace

int RunDemo(const Arguments& a, HostLog& log) {
    const std::vector<DemoObject> scene = MakeDemoScene();
    std::error_code ec;
    std::filesystem::create_directories(a.out_folder, ec);
    if (ec) throw ToolError(a.out_folder.string() + ": cannot make the folder: " + ec.message());
    const std::filesystem::path preview = a.preview.empty() ? a.out_folder / "preview.png" : a.preview;

    FrameRun run;
    run.host = HostOptions{a.plugin, kDemoFps};
    for (long long f = kDemoFirst; f <= kDemoLast; ++f) run.frames.push_back(f);
    run.jobs = a.jobs;
    Progress progress(run.frames.size(), a.quiet);
    run.progress = &progress;
    for (const DemoObject& object : scene) {
        run.sources.push_back(&object.document->Objects().front());
        run.plans.push_back(DemoPlan(object));
    }
    run.build_scene = [&scene](standin::Host& host) {
        std::vector<XSI::X3DObject> objects;
        for (const DemoObject& object : scene) objects.push_back(AddDemoObject(host, object));
        return objects;
    };
    // A frame's files are put in place together or none of them.
    run.write = [&](long long frame, const DeformedFrame& deformed) {
        std::string written;
        std::string picture;
        if (frame == kDemoFirst) {
            std::vector<PreviewObject> objects;
            for (std::size_t o = 0; o < scene.size(); ++o)
                objects.push_back(PreviewObject{&scene[o].document->Objects().front(), deformed[o].Points()});
            picture = PreviewPng(preview, objects);
        }
        try {
            mesh::PendingFiles pending;
            for (std::size_t o = 0; o < scene.size(); ++o) {
                const std::filesystem::path output = OutputForFrame(FramePattern(a.out_folder, scene[o]), frame);
                written += (o > 0 ? ", " : "") + output.string();
                scene[o].document->Stage(output, DeformedPoints(deformed, o, 1), pending);
            }
            if (frame == kDemoFirst) pending.Add(mesh::EncodedFile{preview, std::move(picture)});
            pending.Commit();
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        return frame == kDemoFirst ? written + ", " + preview.string() : written;
    };
    RunFrames(run, log);

    std::printf("vorrel demo: frames %lld to %lld of each object in %s:\n", kDemoFirst, kDemoLast,
                a.out_folder.string().c_str());
    for (const DemoObject& object : scene)
        std::printf("  %s\n", FramePattern(a.out_folder, object).string().c_str());
    std::printf("preview of frame %lld: %s\n", kDemoFirst, preview.string().c_str());
    return 0;
}

}  // namespace vorrel
