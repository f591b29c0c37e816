/*
 * Keeps one run together with the state last applied to it, so that a repeated version costs
 * nothing and a small change only its difference.
 */
#include "evaluation_host.h"


namespace vorrel::view {

EvaluationHost::EvaluationHost(const SceneRecipe& recipe, HostLog& log) : m_recipe(recipe), m_log(log) { Start(); }

void EvaluationHost::Start() {
    // The old run is destroyed before the new one is built, so the two never exist together.
    m_run.reset();
    m_run = std::make_unique<PiecesRun>(m_recipe, m_log);
    // With no state on record, the next BringTo applies a full plan.
    m_state.reset();
}

void EvaluationHost::Check(const ParameterPlan& change) { m_run->Run().Check(change); }

void EvaluationHost::BringTo(const std::shared_ptr<const ViewState>& state) {
    if (m_state && m_state->version == state->version) return;
    std::optional<ParameterPlan> change = m_state ? Delta(*m_state, *state) : PlanOf(*state);
    if (!change) {
        Start();
        change = PlanOf(*state);
    }
    m_run->Run().Set(*change);
    m_run->Run().ShowLog();
    m_state = state;
}

void EvaluationHost::Evaluate(double frame, std::size_t part, mesh::Point* all) {
    m_run->Evaluate(frame, part, all);
}

XSI::CustomProperty& EvaluationHost::Settings() { return m_run->Run().Settings(); }

standin::Host& EvaluationHost::Host() { return m_run->Run().Host(); }

}  // namespace vorrel::view
