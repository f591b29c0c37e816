// One stand-in host with the deformer applied to its own scene, brought to a view state
// on demand and evaluated at any frame. Used on one thread at a time; it makes itself
// current on the thread that calls it.
#ifndef VORREL_VIEW_EVALUATION_HOST_H
#define VORREL_VIEW_EVALUATION_HOST_H

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host_log.h"
#include "mesh_document.h"
#include "plugin_host.h"
#include "view_state.h"
#include "xsi.h"

namespace vorrel::view {

// What every evaluation host is made of: the plug-in, the frame rate, and the scene.
struct SceneRecipe {
    std::filesystem::path plugin;
    std::optional<double> fps;
    // Puts the objects into a host's scene (shared geometry); empty for a host that only
    // holds settings.
    std::function<std::vector<XSI::X3DObject>(standin::Host&)> build_scene;
    std::vector<const mesh::MeshObject*> sources;  // one per object, in order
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

    // Every object's deformed points at the frame, one after the other: ToolError when
    // the deformer failed.
    std::vector<mesh::Point> Evaluate(double frame);

    // The settings property (of the first object), with the host current.
    XSI::CustomProperty& Settings();
    standin::Host& Host();

private:
    void Start();

    const SceneRecipe& m_recipe;
    HostLog& m_log;
    std::unique_ptr<PluginHost> m_host;
    std::vector<XSI::X3DObject> m_objects;
    std::vector<XSI::CustomProperty> m_properties;
    std::shared_ptr<const ViewState> m_state;
};

}  // namespace vorrel::view

#endif
