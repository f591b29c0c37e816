/*
 * Builds a scene in a plug-in host, applies the deformer and keeps objects and their settings
 * properties in two lists with one numbering. Callers set parameters, go to a frame, read points
 * and then call CheckFrame, which looks for errors beyond the count that GoTo stored.
 */
#include "deformer_run.h"

#include <cmath>

#include "noise_path_setting.h"
#include "number_text.h"
#include "property_settings.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

// Whole frames as a frame range writes them, others in their shortest form.
std::string FrameText(double frame) {
    // The bound keeps the cast within long long, which ends near 9.22e18. 12.0 gives "12", while
    // 12.5, infinity and NaN go on to ShortestText.
    if (frame == std::floor(frame) && std::fabs(frame) < 9.0e18) return std::to_string(static_cast<long long>(frame));
    return mesh::ShortestText(frame);
}

}  // namespace

DeformerRun::DeformerRun(const HostOptions& options, HostLog& log, const SceneBuilder& build)
    : m_host(options.plugin, log), m_log(&log) {
    if (options.fps) m_host.Host().SetFrameRate(*options.fps);
    if (build) {
        m_objects = build(m_host.Host());
        m_properties = m_host.ApplyDeformer(m_objects);
    } else {
        // Check and the Set for all objects take m_properties.front(), so a run without a scene
        // must hold a property too.
        m_properties.push_back(m_host.StandaloneSettings());
    }
    m_errors_before = m_host.Host().Errors().size();
}

void DeformerRun::Check(const ParameterPlan& plan, HostLog* warnings) {
    // The temporary is built but not applied: its constructor does the checking.
    PropertySettings(Host(), m_properties.front(), plan, warnings);
}

void DeformerRun::Set(const ParameterPlan& plan) {
    standin::Host& host = Host();
    const PropertySettings settings(host, m_properties.front(), plan, m_log);
    for (XSI::CustomProperty& property : m_properties) settings.Apply(host, property);
}

void DeformerRun::Set(std::size_t object, const ParameterPlan& plan) {
    standin::Host& host = Host();
    // at() throws std::out_of_range for an unknown object before anything is applied, so the plain
    // index after it is in range.
    PropertySettings(host, m_properties.at(object), plan, m_log).Apply(host, m_properties[object]);
}

void DeformerRun::GoTo(double frame) {
    // A run kept from call to call (the Python module's) runs the path VORREL_NOISE_PATH names now.
    ApplyNoisePathSetting();
    standin::Host& host = Host();
    host.SetFrame(frame);
    // Errors listed up to here, those of an earlier unchecked frame included, are not blamed on
    // this frame.
    m_errors_before = host.Errors().size();
}

std::shared_ptr<const XSI::MATH::CVector3Array> DeformerRun::Evaluated(std::size_t object) {
    return Host().EvaluatedPoints(m_objects.at(object));
}

DeformedObject DeformerRun::Deformed(std::size_t object, const mesh::MeshObject& source) {
    return DeformedObject(Host(), m_objects.at(object), source);
}

std::vector<DeformedObject> DeformerRun::Deformed(const std::vector<const mesh::MeshObject*>& sources) {
    std::vector<DeformedObject> deformed;
    for (std::size_t o = 0; o < m_objects.size(); ++o) deformed.push_back(Deformed(o, *sources.at(o)));
    return deformed;
}

void DeformerRun::CheckFrame() {
    standin::Host& host = Host();
    m_host.ShowLog();
    const std::vector<std::wstring>& errors = host.Errors();
    if (errors.size() > m_errors_before) {
        const std::string error = ToUtf8(errors[m_errors_before]);
        // Moved on before the throw, so a second check does not report the same errors. With 2
        // before and 4 now, errors[2] is thrown and errors[3] is passed over.
        m_errors_before = errors.size();
        throw ToolError("frame " + FrameText(host.Frame()) + ": " + error);
    }
}

XSI::CustomProperty& DeformerRun::Settings(std::size_t object) {
    // Called only to make the host current before the caller works with the property.
    Host();
    return m_properties.at(object);
}

void DeformerRun::UseLog(HostLog& log) {
    m_log = &log;
    m_host.UseLog(log);
}

standin::Host& DeformerRun::Host() {
    m_host.Host().MakeCurrent();
    return m_host.Host();
}

}  // namespace vorrel
