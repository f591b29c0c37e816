// A deformer run over the view's own scene (the file's objects, or pieces of them),
// brought to a view state on demand and evaluated at any frame. Used on one thread at a
// time; it makes itself current on the thread that calls it.
#ifndef VORREL_VIEW_EVALUATION_HOST_H
#define VORREL_VIEW_EVALUATION_HOST_H

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "deformer_run.h"
#include "host_log.h"
#include "mesh_document.h"
#include "standin.h"
#include "view_state.h"
#include "xsi.h"

namespace vorrel::view {

// A piece of the scene: a file's object, or a run of its points as a point cloud with
// the normals the object has in the host, so that the parts of one frame can be
// evaluated by several hosts at once and give every point the same bits.
struct ScenePiece {
    std::size_t object = 0;
    std::size_t first = 0, count = 0;  // of the object's points
    std::size_t part = 0;              // the part of a frame that evaluates it
    bool whole = true;                 // the object itself, of its own kind
    standin::Geometry geometry;
};

// What every evaluation host is made of.
struct SceneRecipe {
    std::filesystem::path plugin;
    std::optional<double> fps;
    std::vector<const mesh::MeshObject*> sources;  // the file's objects
    std::vector<std::size_t> offsets;               // each object's first point among all
    std::size_t points = 0;                         // all objects' points
    std::vector<ScenePiece> pieces;                 // none: a host that holds only settings
    std::size_t parts = 1;
};

class EvaluationHost {
public:
    EvaluationHost(const SceneRecipe& recipe, HostLog& log);

    // Checks a change against the settings property, as it would be applied: ToolError
    // for an unknown name or a value of the wrong kind.
    void Check(const ParameterPlan& change);
    // Makes the settings those of the state: by adding what changed, or from a new
    // host when something went away.
    void BringTo(const std::shared_ptr<const ViewState>& state);

    // The deformed points of the part's pieces at the frame, into their places among all
    // points: ToolError when the deformer failed.
    void Evaluate(double frame, std::size_t part, mesh::Point* all);

    // The settings property (of the first piece), with the host current.
    XSI::CustomProperty& Settings();
    standin::Host& Host();

private:
    void Start();

    const SceneRecipe& m_recipe;
    HostLog& m_log;
    std::unique_ptr<DeformerRun> m_run;  // an object per piece
    std::shared_ptr<const ViewState> m_state;
};

// The objects cut into parts: each polygon mesh and point cloud into `parts` runs of
// points, curve lists whole (their points are shared between curves).
SceneRecipe CutScene(const std::vector<const mesh::MeshObject*>& sources, const std::vector<standin::Geometry>& geometry,
                     std::size_t parts);

}  // namespace vorrel::view

#endif
