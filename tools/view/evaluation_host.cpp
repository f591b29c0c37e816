#include "evaluation_host.h"

#include "number_text.h"
#include "property_settings.h"
#include "scene_objects.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel::view {

EvaluationHost::EvaluationHost(const SceneRecipe& recipe, HostLog& log) : m_recipe(recipe), m_log(log) { Start(); }

void EvaluationHost::Start() {
    m_properties.clear();
    m_objects.clear();
    m_host.reset();
    m_host = std::make_unique<PluginHost>(m_recipe.plugin, m_log);
    if (m_recipe.fps) m_host->Host().SetFrameRate(*m_recipe.fps);
    if (m_recipe.build_scene) {
        m_objects = m_recipe.build_scene(m_host->Host());
        m_properties = m_host->ApplyDeformer(m_objects);
    } else {
        m_properties.push_back(m_host->StandaloneSettings());
    }
    m_state.reset();
}

void EvaluationHost::Check(const ParameterPlan& change) {
    Host();
    PropertySettings(m_properties.front(), change, nullptr);
}

void EvaluationHost::BringTo(const std::shared_ptr<const ViewState>& state) {
    Host();
    if (m_state && m_state->version == state->version) return;
    std::optional<ParameterPlan> change = m_state ? Delta(*m_state, *state) : PlanOf(*state);
    if (!change) {
        Start();
        change = PlanOf(*state);
    }
    for (XSI::CustomProperty& property : m_properties)
        PropertySettings(property, *change, &m_log).Apply(m_host->Host(), property);
    m_host->ShowLog();
    m_state = state;
}

std::vector<mesh::Point> EvaluationHost::Evaluate(double frame) {
    standin::Host& host = Host();
    host.SetFrame(frame);
    const std::size_t errors_before = host.Errors().size();
    std::vector<mesh::Point> points;
    for (std::size_t o = 0; o < m_objects.size(); ++o) {
        const DeformedObject deformed(host, m_objects[o], *m_recipe.sources[o]);
        const std::size_t at = points.size();
        points.resize(at + deformed.Count());
        deformed.Get(0, deformed.Count(), points.data() + at);
    }
    m_host->ShowLog();
    if (host.Errors().size() > errors_before)
        throw ToolError("frame " + mesh::ShortestText(frame) + ": " + ToUtf8(host.Errors()[errors_before]));
    return points;
}

XSI::CustomProperty& EvaluationHost::Settings() {
    Host();
    return m_properties.front();
}

standin::Host& EvaluationHost::Host() {
    m_host->Host().MakeCurrent();
    return m_host->Host();
}

}  // namespace vorrel::view
