// The host's state: the scene's root and shared properties, names, items and callbacks.
#include "host_state.h"

#include <algorithm>
#include <cstdio>

#include "automation_objects.h"
#include "command_object.h"
#include "context_object.h"
#include "library_loader.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "text.h"

namespace sdk {

// Declared ahead so that the constructor can pass its address to XSI::SetFullNameResolver.
XSI::HostObject* ResolveFullName(const XSI::CString& fullName);

namespace {

// Each thread has its own current host, null until SetCurrent is called on that thread.
thread_local HostState* t_current = nullptr;

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The starting node itself is not compared, so a caller that wants it included must test it.
SceneObject* FindInTree(SceneObject* node, const std::wstring& name) {
    for (const Counted<SceneObject>& c : node->children) {
        if (c->NameText() == name) return c.get();
        if (SceneObject* found = FindInTree(c.get(), name)) return found;
    }
    return nullptr;
}

}  // namespace

HostState::HostState(standin::Host* host) : owner(host) {
    XSI::SetFullNameResolver(&ResolveFullName);
    application = Make<ApplicationObj>(this);
    // The root has to exist before its kinematics and the shared display property, which are both
    // given a pointer to it.
    root = Make<SceneObject>(this, nullptr, L"Scene_Root", L"#model");
    root->kinematics = Make<KinematicsObj>(this, root.get());
    sharedDisplay = Make<PropertyObj>(this, root.get(), L"display", L"display", false);
    ParamDesc wirecol = HostParamDesc(L"wirecol", XSI::CValue::siInt4, 0L, 0L, 1023L);
    wirecol.displayName = L"Wireframe color";
    sharedDisplay->Parameters()->push_back(Make<ParameterObj>(this, sharedDisplay.get(), wirecol));
    // The same property object is held by the host and listed on the root; AddObject later lets
    // each new object's display share from it.
    root->properties.push_back(sharedDisplay);
}

HostState::~HostState() {
    // Clears only the destroying thread's pointer; another thread that made this host current must
    // reset its own.
    if (t_current == this) t_current = nullptr;
    // These references are dropped while the scene and the rest of the host still exist, before
    // the tree is detached.
    selection.clear();
    inspected.clear();
    commands.clear();
    root->DetachTree();
    sharedDisplay->Detach();
}

HostState* HostState::Current() { return t_current; }

void HostState::SetCurrent(HostState* state) { t_current = state; }

void HostState::Log(const std::wstring& text, int severity) {
    log.push_back(standin::LogEntry{text, severity});
    if (logEcho) std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

void HostState::Error(const std::wstring& text) { errors.push_back(text); }

// evaluationFrames works as a stack: the innermost evaluation's frame hides both the outer ones
// and the host's own frame.
double HostState::CurrentFrame() const { return evaluationFrames.empty() ? frame : evaluationFrames.back(); }

// siCurrentTime is a marker and not a time: that value or more means the current frame, and a
// smaller one is returned unchanged.
double HostState::ResolveFrame(double time) const { return time >= XSI::siCurrentTime ? CurrentFrame() : time; }

// Takes the lowest free number, so gaps are filled: with "cube" and "cube2" present, "cube"
// becomes "cube1". Digits already in the base are not parsed, so a taken "cube1" becomes "cube11".
std::wstring HostState::UniqueObjectName(const std::wstring& base) const {
    if (!FindObjectByName(base)) return base;
    for (unsigned long n = 1;; ++n) {
        const std::wstring candidate = base + std::to_wstring(n);
        if (!FindObjectByName(candidate)) return candidate;
    }
}

SceneObject* HostState::FindObjectByName(const std::wstring& name) const {
    // FindInTree looks only below the node it is given, so the root is compared here.
    if (name == root->NameText()) return root.get();
    return FindInTree(root.get(), name);
}

Counted<SceneObject> HostState::AddObject(SceneObject* parent, const std::wstring& name, const std::wstring& type,
                                          GeometryData geometry) {
    if (!parent) parent = root.get();
    Counted<SceneObject> object =
        Make<SceneObject>(this, parent, UniqueObjectName(name.empty() ? type : name), type);
    object->primitive = Make<PrimitiveObj>(this, object.get(), type, std::move(geometry));
    object->kinematics = Make<KinematicsObj>(this, object.get());
    Counted<PropertyObj> display = Make<PropertyObj>(this, object.get(), L"display", L"display", false);
    display->ShareFrom(sharedDisplay);
    object->properties.push_back(display);
    // Linked into the tree last, when its primitive, kinematics and display are in place, so a
    // search by name does not meet a half-built object.
    parent->children.push_back(object);
    return object;
}

const standin::RegisteredItem* HostState::FindItem(const std::wstring& name,
                                                   standin::RegisteredItem::Kind kind) const {
    // Newest first, so a later registration of the same name and kind hides the earlier one.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == name && it->kind == kind) return &*it;
    return nullptr;
}

standin::Callback HostState::FindCallback(const std::wstring& item, const std::wstring& symbol) const {
    // Test callbacks are keyed by the full symbol, such as "Item_Execute", and win over the
    // libraries without any check of who owns the item.
    auto given = testCallbacks.find(symbol);
    if (given != testCallbacks.end()) return given->second;
    // Another library's export of the same name is not this item's callback.
    for (auto lib = libraries.rbegin(); lib != libraries.rend(); ++lib) {
        const std::vector<standin::RegisteredItem>& registered = identities[lib->identity].items;
        const bool owns = std::any_of(registered.begin(), registered.end(),
                                      [&](const standin::RegisteredItem& r) { return r.name == item; });
        // The newest library that registered the item decides alone: if it lacks the symbol the
        // result is null, and older libraries are not tried.
        if (owns) return reinterpret_cast<standin::Callback>(FindSymbol(lib->handle, ToUtf8(symbol).c_str()));
    }
    return nullptr;
}

void HostState::Register(const standin::RegisteredItem& item) {
    items.push_back(item);
    if (item.kind != standin::RegisteredItem::Command) return;
    Counted<CommandObj> command = Make<CommandObj>(this, item.name, item.name);
    // Stored before Init is called, so the object that Init receives through its context is the
    // one ExecuteCommand later finds. The status of Init is not used, which lets a command do
    // without that callback.
    commands[item.name] = command;
    Counted<ContextObj> context = Make<ContextObj>(this, command.ref());
    Call(item.name, L"Init", context.ref());
}

XSI::CStatus HostState::Call(const std::wstring& item, const wchar_t* callback, const XSI::CRef& context,
                             bool* found) {
    const std::wstring symbol = item + L"_" + callback;
    const standin::Callback fn = FindCallback(item, symbol);
    // Set before the early return, so the caller can tell a missing callback from one that
    // returned NotFound.
    if (found) *found = fn != nullptr;
    if (!fn) return XSI::CStatus::NotFound;
    XSI::CRef argument(context);
    CurrentHostScope scope(this);
    try {
        return fn(argument);
    } catch (...) {
        // An exception stops here and becomes an error entry and Fail; found stays true, because
        // the callback did exist.
        Error(symbol + L" threw an exception");
        return XSI::CStatus::Fail;
    }
}

}  // namespace sdk
