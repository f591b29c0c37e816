// The deformer as every face runs it: one stand-in host with the plug-in loaded, a scene
// with the deformer applied to each of its objects (or, without a scene, one settings
// property on its own), settings put on, a frame gone to, the deformed points read. Kept
// between calls, one run serves many frames and many changes of settings. Used on one
// thread at a time; every call makes its host current on the calling thread.
#ifndef VORREL_DRIVER_DEFORMER_RUN_H
#define VORREL_DRIVER_DEFORMER_RUN_H

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "host_log.h"
#include "host_options.h"
#include "parameter_plan.h"
#include "plugin_host.h"
#include "scene_objects.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

// Puts a run's objects into its host's scene, in the order the run numbers them.
using SceneBuilder = std::function<std::vector<XSI::X3DObject>(standin::Host&)>;

class DeformerRun {
public:
    // Without a builder, the run holds one settings property and no objects. ToolError
    // when the plug-in does not load, the scene cannot be built or the deformer is not
    // applied.
    DeformerRun(const HostOptions& options, HostLog& log, const SceneBuilder& build = {});

    // The scene's objects, each with its settings property.
    std::size_t Objects() const { return m_objects.size(); }

    // A plan checked against the settings, as Set would check it: ToolError for an
    // unknown name or a value of the wrong kind; its warnings to *warnings, if given.
    void Check(const ParameterPlan& plan, HostLog* warnings = nullptr);
    // Puts the plan on every object's settings, checked once (the properties are alike),
    // its warnings to the log; or on one object's settings.
    void Set(const ParameterPlan& plan);
    void Set(std::size_t object, const ParameterPlan& plan);

    // The scene's current frame: the settings' keys and the deformation follow it.
    void GoTo(double frame);

    // An object's points after the deformer at the current frame, the host's own array.
    std::shared_ptr<const XSI::MATH::CVector3Array> Evaluated(std::size_t object);
    // The same in the order of the file's object it was built from.
    DeformedObject Deformed(std::size_t object, const mesh::MeshObject& source);
    // Every object's, the sources in the objects' order.
    std::vector<DeformedObject> Deformed(const std::vector<const mesh::MeshObject*>& sources);
    // After a frame's points are read: shows the log, and throws ToolError naming the
    // frame and the first error the host met calling the plug-in since GoTo, for the
    // points of a failed update are not the ones asked for.
    void CheckFrame();

    // The settings property of an object (the run's own, without a scene).
    XSI::CustomProperty& Settings(std::size_t object = 0);
    standin::Host& Host();
    // Shows what the host logged since the last call.
    void ShowLog() { m_host.ShowLog(); }
    // The log from now on, for a run kept beyond the log it was made with.
    void UseLog(HostLog& log);

private:
    PluginHost m_host;
    HostLog* m_log;
    std::vector<XSI::X3DObject> m_objects;
    std::vector<XSI::CustomProperty> m_properties;
    std::size_t m_errors_before = 0;
};

}  // namespace vorrel

#endif
