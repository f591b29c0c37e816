// HostState: everything one stand-in host holds (scene, registered items, loaded
// libraries, log, journal, selection, time). XSI wrappers address the current thread's host.
#ifndef SICPPSDK_HOST_STATE_H
#define SICPPSDK_HOST_STATE_H

#include <map>
#include <string>
#include <vector>

#include "counted.h"
#include "geometry_data.h"
#include "records.h"

namespace sdk {

class SceneObject;
class PropertyObj;
class ApplicationObj;
class CommandObj;

struct LoadedLibrary {
    std::wstring path;
    void* handle = nullptr;
    XSI::CRef registrar;
    std::vector<std::wstring> items;  // the names of the items it registered
    std::size_t identity = 0;  // index into HostState::identities
};

// Only the stand-in's host makes one, as a part of itself.
class HostState {
public:
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    static HostState* Current();
    static void SetCurrent(HostState* state);

    // --- application -------------------------------------------------------------
    bool interactive = false;
    bool logEcho = false;
    std::vector<sdk::LogEntry> log;
    std::vector<sdk::JournalEntry> journal;
    std::vector<sdk::AutomationCall> automationCalls;
    std::vector<std::wstring> errors;
    void Log(const std::wstring& text, int severity);
    void Error(const std::wstring& text);
    Counted<ApplicationObj> application;

    // --- time ------------------------------------------------------------------
    double frame = 0.0;
    double frameRate = 30.0;
    // The frame that "the current time" means: the evaluation's frame while a stack is
    // evaluated, the host's frame otherwise.
    double CurrentFrame() const;
    // Resolves the time argument of a read or write (siCurrentTime means now).
    double ResolveFrame(double time) const;
    std::vector<double> evaluationFrames;

    // --- scene ------------------------------------------------------------------
    Counted<SceneObject> root;
    Counted<PropertyObj> sharedDisplay;  // shared by every object until made local
    // A scene-wide unique object name made from base ("sphere", "sphere1", ...).
    std::wstring UniqueObjectName(const std::wstring& base) const;
    SceneObject* FindObjectByName(const std::wstring& name) const;
    // Adds a new object of that type under parent (the root when null): primitive,
    // kinematics and the shared display property.
    Counted<SceneObject> AddObject(SceneObject* parent, const std::wstring& name, const std::wstring& type,
                                   GeometryData geometry);
    std::vector<XSI::CRef> selection;
    std::vector<std::wstring> marking;
    std::uint64_t NextBufferId() { return ++m_bufferIds; }

    // --- plug-ins ------------------------------------------------------------------
    std::vector<LoadedLibrary> libraries;
    std::vector<sdk::PluginIdentity> identities;
    std::map<std::wstring, sdk::Callback> testCallbacks;
    std::vector<sdk::RegisteredItem> items;
    std::map<std::wstring, Counted<CommandObj>> commands;
    const sdk::RegisteredItem* FindItem(const std::wstring& name, sdk::RegisteredItem::Kind kind) const;
    // The callback of that exported name: one given by the test API, else the export of
    // the library that registered the item (the newest such library).
    sdk::Callback FindCallback(const std::wstring& item, const std::wstring& symbol) const;
    // Registers an item; a command is made and its _Init run.
    void Register(const sdk::RegisteredItem& item);
    // Calls item_callback with a context. NotFound when no such callback exists (and
    // *found is false); an exception from the callback is reported as Fail.
    XSI::CStatus Call(const std::wstring& item, const wchar_t* callback, const XSI::CRef& context,
                      bool* found = nullptr);

    // --- pages, evaluation, faults ------------------------------------------------------
    std::vector<std::vector<XSI::CRef>> inspected;
    long updateCount = 0;
    bool positionWriteFailure = false;
    XSI::CStatus positionWriteStatus = XSI::CStatus::Fail;
    long normalShortfall = 0;

protected:
    HostState();
    ~HostState();

private:
    std::uint64_t m_bufferIds = 0;
};

// Makes a host current on the calling thread for as long as it lives, so that the
// wrappers a callback makes reach the host that called it, whichever host was current.
class CurrentHostScope {
public:
    explicit CurrentHostScope(HostState* host) : m_previous(HostState::Current()) { HostState::SetCurrent(host); }
    ~CurrentHostScope() { HostState::SetCurrent(m_previous); }
    CurrentHostScope(const CurrentHostScope&) = delete;
    CurrentHostScope& operator=(const CurrentHostScope&) = delete;

private:
    HostState* m_previous;
};

}  // namespace sdk

#endif
