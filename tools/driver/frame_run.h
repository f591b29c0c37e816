// The work shared by `deform` and `demo`: for each frame, each worker's own host with
// the plug-in applied to its own copy of the scene sets the parameters for the frame,
// evaluates the deformed geometry and hands it to a writer.
#ifndef VORREL_TOOLS_FRAME_RUN_H
#define VORREL_TOOLS_FRAME_RUN_H

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "frame_set.h"
#include "host_log.h"
#include "mesh_document.h"
#include "parameter_plan.h"
#include "progress.h"
#include "scene_objects.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

using DeformedFrame = std::vector<DeformedObject>;  // per object

struct FrameRun {
    std::filesystem::path plugin;
    FrameSet frames;  // in the order they are started
    std::optional<double> fps;
    int jobs = 1;
    // Puts the objects into a host's scene, one per source, in the same order.
    std::function<std::vector<XSI::X3DObject>(standin::Host&)> build_scene;
    std::vector<const mesh::MeshObject*> sources;
    // The parameters of each object's settings property, one plan per source.
    std::vector<ParameterPlan> plans;
    // Called from any worker thread, once per frame; returns what it wrote, for the log.
    std::function<std::string(long long frame, const DeformedFrame&)> write;
    Progress* progress = nullptr;  // told each stage and each frame done
};

// ToolError (or MeshError from the writer) for the first frame that fails.
void RunFrames(const FrameRun& run, HostLog& log);

}  // namespace vorrel

#endif
