// Frames written one after another over the cores (`deform`, `demo`, the view's
// writing): each worker's own deformer run, on its own copy of the scene, goes to each
// frame it takes and hands the deformed geometry to a writer. When fewer frames are left
// than jobs, each of the last frames is cut into runs of points (see scene_pieces.h),
// evaluated by several workers and written by the one that ends it: the same bits.
#ifndef VORREL_TOOLS_FRAME_RUN_H
#define VORREL_TOOLS_FRAME_RUN_H

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "frame_set.h"
#include "host_log.h"
#include "host_options.h"
#include "mesh_document.h"
#include "parameter_plan.h"
#include "point_composition.h"
#include "progress.h"
#include "scene_objects.h"
#include "scene_pieces.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

using DeformedFrame = std::vector<DeformedObject>;  // per object

struct FrameRun {
    HostOptions host;
    FrameSet frames;  // in the order they are started
    int jobs = 1;
    // Each object's velocities too, from evaluations half a frame before and after.
    bool velocities = false;
    // Puts the objects into a host's scene, one per source, in the same order.
    std::function<std::vector<XSI::X3DObject>(standin::Host&)> build_scene;
    std::vector<const mesh::MeshObject*> sources;
    // Each source's geometry as build_scene puts it in the scene; without it, no frame
    // is cut into parts.
    std::vector<standin::Geometry> geometry;
    // The parameters of each object's settings property, one plan per source.
    std::vector<ParameterPlan> plans;
    // How each source's deformed points are composed with its rest points before they are
    // written: one per source, or none (the plug-in's points as they are).
    std::vector<PointComposition> compositions;
    // Called from any worker thread, once per frame; returns what it wrote, for the log.
    std::function<std::string(long long frame, const DeformedFrame&)> write;
    Progress* progress = nullptr;  // told each stage and each frame done
};

// ToolError (or MeshError from the writer) for the first frame that fails.
void RunFrames(const FrameRun& run, HostLog& log);

// One frame of a cut scene (see scene_pieces.h), each of its parts evaluated on a thread
// of its own (the calling thread among them) by a host made for it, with each source's
// plan: every object's points, as one host gives them. ToolError when the deformer failed.
DeformedFrame EvaluateCutFrame(const SceneRecipe& recipe, const std::vector<ParameterPlan>& plans, double frame,
                               HostLog& log);

}  // namespace vorrel

#endif
