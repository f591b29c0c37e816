// The host's state: the scene's root and shared properties, names and registered items.
#include "host_state.h"

#include <cstdio>

#include "automation_objects.h"
#include "command_object.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "text.h"

namespace sdk {

// Builds and takes down a host's scene, keeps object names unique and looks up registered items.
// The constructor makes the root and the display property that AddObject shares with each new
// object. AddObject picks a free name, builds the object's parts, links it under its parent and
// enters it in the name index. That index is keyed by the object's name text at the time, so an
// object must leave it before its name changes.
XSI::HostObject* ResolveFullName(const XSI::CString& fullName);

namespace {

// Each thread has its own current host, null until SetCurrent is called on that thread.
thread_local HostState* t_current = nullptr;

}  // namespace

HostState::HostState() {
    XSI::SetFullNameResolver(&ResolveFullName);
    application = Make<ApplicationObj>(this);
    Counted<SceneObj>& root = scene.root;
    Counted<PropertyObj>& sharedDisplay = scene.sharedDisplay;
    root = Make<SceneObj>(this, nullptr, L"Scene_Root", L"#model");
    scene.Named(root.get());
    root->kinematics = Make<KinematicsObj>(this, root.get());
    sharedDisplay = Make<PropertyObj>(this, root.get(), L"display", L"display", false);
    ParamDesc wirecol = HostParamDesc(L"wirecol", XSI::CValue::siInt4, 0L, 0L, 1023L);
    wirecol.displayName = L"Wireframe color";
    sharedDisplay->Parameters()->push_back(Make<ParameterObj>(this, sharedDisplay.get(), wirecol));
    root->properties.push_back(sharedDisplay);
}

HostState::~HostState() {
    if (t_current == this) t_current = nullptr;
    scene.selection.clear();
    recorder.inspected.clear();
    registry.commands.clear();
    scene.root->DetachTree();
    scene.sharedDisplay->Detach();
}

HostState* HostState::Current() { return t_current; }

void HostState::SetCurrent(HostState* state) { t_current = state; }

void Recorder::Log(const std::wstring& text, int severity) {
    log.push_back(LogEntry{text, severity});
    if (echo) std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

void Recorder::Error(const std::wstring& text) { errors.push_back(text); }

// Leaves errors and inspected as they are.
void Recorder::Clear() {
    log.clear();
    journal.clear();
    automationCalls.clear();
}

// Evaluations can nest: the last frame in the list, the innermost, wins over the clock's own.
double Clock::CurrentFrame() const { return evaluationFrames.empty() ? frame : evaluationFrames.back(); }

// Any time from siCurrentTime upwards means "now", so real frames must lie below it.
double Clock::ResolveFrame(double time) const { return time >= XSI::siCurrentTime ? CurrentFrame() : time; }

std::wstring Scene::UniqueObjectName(const std::wstring& base) const {
    if (!FindObjectByName(base)) return base;
    // Remembers where the last search for this base ended, so that many objects of one base don't
    // each probe from 1. With cube and cube1 taken, n goes from 0 to 1 to 2 and the result is
    // cube2.
    unsigned long& n = m_takenBelow[base];
    if (n == 0) n = 1;
    while (FindObjectByName(base + std::to_wstring(n))) ++n;
    return base + std::to_wstring(n);
}

SceneObj* Scene::FindObjectByName(const std::wstring& name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

void Scene::Named(SceneObj* object) { m_byName[object->NameText()] = object; }

void Scene::Unnamed(SceneObj* object) {
    const auto found = m_byName.find(object->NameText());
    // Another object may have taken over the entry under the same name; it then stays.
    if (found != m_byName.end() && found->second == object) m_byName.erase(found);
    // A freed name can lie below a remembered number: with the search for cube at 5, a freed cube2
    // would not be found again.
    m_takenBelow.clear();
}

void Scene::UnnamedTree(SceneObj* object) {
    for (const Counted<SceneObj>& c : object->children) UnnamedTree(c.get());
    Unnamed(object);
}

Counted<SceneObj> HostState::AddObject(SceneObj* parent, const std::wstring& name, const std::wstring& type,
                                          GeometryData geometry) {
    if (!parent) parent = scene.root.get();
    Counted<SceneObj> object =
        Make<SceneObj>(this, parent, scene.UniqueObjectName(name.empty() ? type : name), type);
    object->primitive = Make<PrimitiveObj>(this, object.get(), type, std::move(geometry));
    object->kinematics = Make<KinematicsObj>(this, object.get());
    Counted<PropertyObj> display = Make<PropertyObj>(this, object.get(), L"display", L"display", false);
    display->ShareFrom(scene.sharedDisplay);
    object->properties.push_back(display);
    parent->children.push_back(object);
    // UniqueObjectName only checks the name; it is taken here.
    scene.Named(object.get());
    return object;
}

const RegisteredItem* Registry::FindItem(const std::wstring& name, RegisteredItem::Kind kind) const {
    // Searches from the newest, so a later registration hides an earlier one of the same name and
    // kind.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == name && it->kind == kind) return &*it;
    return nullptr;
}

}  // namespace sdk
