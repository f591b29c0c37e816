// HostState: everything one stand-in host holds, in named parts: the recorder, the clock,
// the scene, the registry of plug-ins and the faults. XSI wrappers address the current
// thread's host. The objects of the model stand on it; what makes objects (the scene's
// root, a new object) lives above them, and what calls the plug-ins in the runtime.
#ifndef SICPPSDK_HOST_STATE_H
#define SICPPSDK_HOST_STATE_H

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "counted.h"
#include "records.h"

namespace sdk {

class SceneObj;
class PropertyObj;
class ApplicationObj;
class CommandObj;
struct ParamDesc;

struct LoadedLibrary {
    std::wstring path;
    void* handle = nullptr;
    XSI::CRef registrar;
    std::vector<std::wstring> items;  // the names of the items it registered
    std::size_t identity = 0;  // index into Registry::identities
};

// What the host has been told and asked, for the stand-in to hand out: the log, the
// command journal, the automation calls, the errors met calling plug-ins, the pages
// opened and the number of updates run.
struct Recorder {
    bool echo = false;  // log messages also go to standard error
    std::vector<LogEntry> log;
    std::vector<JournalEntry> journal;
    std::deque<AutomationCall> automationCalls;  // the latest kAutomationCallsKept
    std::vector<std::wstring> errors;
    std::vector<std::vector<XSI::CRef>> inspected;  // the items of each InspectObj
    long updates = 0;
    void Log(const std::wstring& text, int severity);
    void Error(const std::wstring& text);
    // A scene of many objects makes tens of calls for each: only the latest are kept.
    static constexpr std::size_t kAutomationCallsKept = 4096;
    void Automation(AutomationCall call);
    // Clears the log, the journal and the automation calls.
    void Clear();
};

// The host's time, and the frames of the evaluations under way.
struct Clock {
    double frame = 0.0;
    double frameRate = 30.0;
    std::vector<double> evaluationFrames;
    // The frame that "the current time" means: the evaluation's frame while a stack is
    // evaluated, the host's frame otherwise.
    double CurrentFrame() const;
    // Resolves the time argument of a read or write (siCurrentTime means now).
    double ResolveFrame(double time) const;
};

struct Scene {
    Counted<SceneObj> root;
    Counted<PropertyObj> sharedDisplay;  // shared by every object until made local
    std::vector<XSI::CRef> selection;
    std::vector<std::wstring> marking;
    // A scene-wide unique object name made from base ("sphere", "sphere1", ...): the
    // lowest free suffix, as if every candidate were tried from 1.
    std::wstring UniqueObjectName(const std::wstring& base) const;
    SceneObj* FindObjectByName(const std::wstring& name) const;
    // The name index follows the tree: an object is named when it joins the tree or takes
    // a new name, unnamed (see UnnameTree for everything below it) when it leaves the tree
    // or its name.
    void Named(const std::wstring& name, SceneObj* object);
    void Unnamed(const std::wstring& name, const SceneObj* object);
    std::uint64_t NextBufferId() { return ++m_bufferIds; }

private:
    std::uint64_t m_bufferIds = 0;
    // Object names are unique, so one index finds any object in logarithmic time: a scene
    // of tens of thousands of objects is built and resolved in about linear time, not
    // quadratic. (An ordered map: the MSVC build's runtime has no hash-table primes.)
    std::map<std::wstring, SceneObj*> m_byName;
    // For each base of UniqueObjectName, a suffix below which every candidate is taken;
    // forgotten whenever a name is freed, since a lower one may then be free again.
    mutable std::map<std::wstring, unsigned long> m_takenBelow;
};

// The loaded plug-ins and what they registered.
struct Registry {
    std::vector<LoadedLibrary> libraries;
    std::vector<PluginIdentity> identities;
    std::map<std::wstring, Callback> testCallbacks;  // given by the stand-in's API
    std::vector<RegisteredItem> items;
    std::map<std::wstring, Counted<CommandObj>> commands;
    const RegisteredItem* FindItem(const std::wstring& name, RegisteredItem::Kind kind) const;
};

// What objects alike share instead of a copy each, never changed while shared: the last
// page built for each item type, the last parameter description of each script name.
struct Alike {
    std::map<std::wstring, std::shared_ptr<Page>> pages;
    std::map<std::wstring, std::shared_ptr<const ParamDesc>> parameters;
};

// The faults a test may inject.
struct Faults {
    bool positionWrite = false;  // PutPositionArray on an operator's output fails
    XSI::CStatus positionWriteStatus = XSI::CStatus::Fail;
    long normalShortfall = 0;  // GetNormalArray hands out that many fewer normals
};

// Everything one stand-in host holds, in its parts. Only the stand-in's host makes one,
// as a part of itself.
class HostState {
public:
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    static HostState* Current();
    static void SetCurrent(HostState* state);

    bool interactive = false;
    Counted<ApplicationObj> application;
    Recorder recorder;
    Clock clock;
    Scene scene;
    Registry registry;
    Alike alike;
    Faults faults;

protected:
    // Made and taken apart above every object of the model (host_assembly.cpp): a host's
    // state holds the objects, which know it only as their host.
    HostState();
    ~HostState();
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
