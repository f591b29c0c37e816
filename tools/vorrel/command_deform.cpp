// vorrel deform INPUT -o OUTPUT: a mesh file through the deformer, frame by frame.
#include <cstdio>

#include "commands.h"
#include "frame_run.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "output_checks.h"
#include "output_pattern.h"
#include "preview_render.h"
#include "scene_objects.h"
#include "settings_warnings.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// The frames this run makes: its shard of the set, less those already written when asked
// to skip them. A frame's main file is renamed into place last, so its presence means the
// whole frame is there.
FrameSet FramesToMake(const Arguments& a, const FrameSet& all) {
    FrameSet frames = a.shard ? ShardOf(all, *a.shard) : all;
    if (a.skip_existing) {
        FrameSet missing;
        std::error_code ec;
        for (long long f : frames)
            if (!std::filesystem::exists(OutputForFrame(a.output, f), ec)) missing.push_back(f);
        frames.swap(missing);
    }
    return frames;
}

}  // namespace

int RunDeform(const Arguments& a, HostLog& log) {
    // Without a range the scene stays at its first frame.
    const FrameSet all = a.frames.value_or(FrameSet{1});
    try {
        CheckOutputs(a.input, a.output, all);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    const FrameSet frames = FramesToMake(a, all);
    if (frames.empty()) {
        if (!a.quiet)
            std::fprintf(stderr, "vorrel: nothing to do: %s\n",
                         a.skip_existing ? "every frame to make is written already" : "this shard has no frames of the set");
        return 0;
    }
    Progress progress(frames.size(), a.quiet);
    progress.Stage("reading " + a.input.string());
    std::unique_ptr<mesh::MeshDocument> document;
    try {
        document = mesh::ReadMeshFile(a.input, static_cast<unsigned>(a.jobs));
        if (a.keep_normals) document->SetNormalsOnWrite(mesh::NormalsOnWrite::AsRead);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    const ParameterPlan plan = MakeParameterPlan(a);
    CheckSettingsForFile(a, plan, frames, document->Objects(), log);

    FrameRun run;
    run.plugin = a.plugin;
    run.frames = frames;
    run.fps = a.fps;
    run.jobs = a.jobs;
    run.progress = &progress;
    for (const mesh::MeshObject& o : document->Objects()) {
        run.sources.push_back(&o);
        run.plans.push_back(plan);
    }
    // Built once: every worker's host shares the points, polygons and normals.
    progress.Stage("building the scene");
    std::vector<standin::Geometry> geometry;
    for (const mesh::MeshObject& o : document->Objects())
        geometry.push_back(SceneGeometry(o, static_cast<unsigned>(a.jobs)));
    run.build_scene = [&document, &geometry](standin::Host& host) {
        std::vector<XSI::X3DObject> objects;
        for (std::size_t o = 0; o < geometry.size(); ++o)
            objects.push_back(AddToScene(host, document->Objects()[o], geometry[o]));
        return objects;
    };
    const bool preview_each_frame = a.preview.filename().string().find('#') != std::string::npos;
    run.write = [&](long long frame, const DeformedFrame& deformed) {
        const std::filesystem::path output = OutputForFrame(a.output, frame);
        std::string written = output.string();
        try {
            document->Write(output, DeformedPoints(deformed));
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        if (!a.preview.empty() && (preview_each_frame || frame == all.front())) {
            std::vector<PreviewObject> picture;
            for (std::size_t o = 0; o < deformed.size(); ++o)
                picture.push_back(PreviewObject{&document->Objects()[o], deformed[o].Points()});
            WritePreview(OutputForFrame(a.preview, frame), picture);
            written += ", " + OutputForFrame(a.preview, frame).string();
        }
        return written;
    };
    RunFrames(run, log);
    return 0;
}

}  // namespace vorrel
