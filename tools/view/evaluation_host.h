// A deformer run over the view's own scene (the file's objects, or pieces of them),
// brought to a view state on demand and evaluated at any frame. Used on one thread at a
// time; it makes itself current on the thread that calls it.
#ifndef VORREL_VIEW_EVALUATION_HOST_H
#define VORREL_VIEW_EVALUATION_HOST_H

#include <memory>

#include "deformer_run.h"
#include "host_log.h"
#include "mesh_document.h"
#include "scene_pieces.h"
#include "standin.h"
#include "view_state.h"
#include "xsi.h"

namespace vorrel::view {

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
    std::unique_ptr<PiecesRun> m_run;  // every piece
    std::shared_ptr<const ViewState> m_state;
};

}  // namespace vorrel::view

#endif
