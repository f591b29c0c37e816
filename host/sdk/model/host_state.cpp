// The host's state: its log, clock, names and registered items.
#include "host_state.h"

#include <cstdio>

#include "text.h"

namespace sdk {

namespace {

// Keeps each thread's current host and does the bookkeeping of its recorder, clock, name index and
// registry. UniqueObjectName reads the index that Named and Unnamed maintain, and Unnamed also
// resets its memory of taken suffixes. ResolveFrame goes through CurrentFrame, so the innermost
// evaluation under way decides what the current time means.
thread_local HostState* t_current = nullptr;

}  // namespace

HostState* HostState::Current() { return t_current; }

void HostState::SetCurrent(HostState* state) { t_current = state; }

void Recorder::Log(const std::wstring& text, int severity) {
    log.push_back(LogEntry{text, severity});
    if (echo) std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

void Recorder::Error(const std::wstring& text) { errors.push_back(text); }

void Recorder::Automation(AutomationCall call) {
    automationCalls.push_back(std::move(call));
    if (automationCalls.size() > kAutomationCallsKept) automationCalls.pop_front();
}

void Recorder::Clear() {
    log.clear();
    journal.clear();
    automationCalls.clear();
}

double Clock::CurrentFrame() const { return evaluationFrames.empty() ? frame : evaluationFrames.back(); }

double Clock::ResolveFrame(double time) const { return time >= XSI::siCurrentTime ? CurrentFrame() : time; }

std::wstring Scene::UniqueObjectName(const std::wstring& base) const {
    if (!FindObjectByName(base)) return base;
    unsigned long& n = m_takenBelow[base];
    // With sphere, sphere1 and sphere2 taken, n runs from 1 to 3 and sphere3 is returned. It stays
    // at 3, since only Named claims the name.
    if (n == 0) n = 1;
    while (FindObjectByName(base + std::to_wstring(n))) ++n;
    return base + std::to_wstring(n);
}

SceneObj* Scene::FindObjectByName(const std::wstring& name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

void Scene::Named(const std::wstring& name, SceneObj* object) { m_byName[name] = object; }

void Scene::Unnamed(const std::wstring& name, const SceneObj* object) {
    const auto found = m_byName.find(name);
    // Named may have given the name to another object since; that object's entry must stay.
    if (found != m_byName.end() && found->second == object) m_byName.erase(found);
    m_takenBelow.clear();
}

const RegisteredItem* Registry::FindItem(const std::wstring& name, RegisteredItem::Kind kind) const {
    // Searched from the back, so the latest registration of a name and kind wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == name && it->kind == kind) return &*it;
    return nullptr;
}

}  // namespace sdk
