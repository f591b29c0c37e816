// Application and Factory.
#include "boundary.h"
#include "automation_objects.h"
#include "commands.h"
#include "host_state.h"
#include "operator_factory.h"
#include "scene_object.h"
#include "text.h"
#include "xsi_application.h"

namespace XSI {

using sdk::As;
using sdk::HostState;

namespace {

// Gives plug-ins their access to the host through Application and Factory. An Application takes
// the current host when it is constructed, and its methods then reach that host through the bound
// reference. Without one they return an empty result, false or Fail. Work that may throw goes
// through Guarded, which returns the same kind of failure value.
HostState* HostOf(const CRef& ref) {
    const sdk::SdkObject* o = As<sdk::SdkObject>(ref);
    return o ? o->Host() : nullptr;
}

}  // namespace

Factory::Factory() = default;
// A reference of another class leaves the factory empty, and CreateObject then returns an empty
// reference.
Factory::Factory(const CRef& in_ref) { Bind(in_ref, siFactoryID); }
Factory& Factory::operator=(const CRef& in_ref) {
    Bind(in_ref, siFactoryID);
    return *this;
}

CRef Factory::CreateObject(const CString& in_type) const {
    HostState* host = HostOf(m_ref);
    if (!host) return CRef();
    return sdk::Guarded(CRef(), [&]() -> CRef {
        // An unregistered type gives an empty reference, with the error recorded by
        // CreateOperator. A failing _Define still gives a usable reference.
        return sdk::CreateOperator(host, sdk::ToWstring(in_type)).ref();
    });
}

// The host is looked up only here. An Application made while no host is current stays unbound,
// even if one becomes current later.
Application::Application() {
    if (HostState* host = HostState::Current()) Bind(host->application.ref(), siApplicationID);
}

CStatus Application::LogMessage(const CString& in_message, siSeverityType in_severity) const {
    HostState* host = HostOf(m_ref);
    if (!host) return CStatus::Fail;
    return sdk::Guarded([&]() -> CStatus {
        host->recorder.Log(sdk::ToWstring(in_message), static_cast<int>(in_severity));
        return CStatus::OK;
    });
}

bool Application::IsInteractive() const {
    HostState* host = HostOf(m_ref);
    return host && host->interactive;
}

Model Application::GetActiveSceneRoot() const {
    HostState* host = HostOf(m_ref);
    return host ? Model(host->scene.root.ref()) : Model();
}

// Makes a new factory object on each call, so two results do not refer to the same object.
Factory Application::GetFactory() const {
    HostState* host = HostOf(m_ref);
    if (!host) return Factory();
    return sdk::Guarded(Factory(), [&]() -> Factory {
        return Factory(sdk::Make<sdk::FactoryObj>(host).ref());
    });
}

// Returns a copy of the selection as it is now; adding to the array does not change the scene.
CRefArray Application::GetSelection() const {
    CRefArray out;
    if (HostState* host = HostOf(m_ref))
        for (const CRef& r : host->scene.selection) out.Add(r);
    return out;
}

CStatus Application::ExecuteCommand(const CString& in_name, CValueArray& io_args, CValue& io_return) const {
    HostState* host = HostOf(m_ref);
    if (!host) return CStatus::Fail;
    return sdk::Guarded([&]() -> CStatus {
        return sdk::ExecuteCommand(host, sdk::ToWstring(in_name), io_args, io_return);
    });
}

// Adds a journal entry named "<script>" whose arguments are the code and then the language, in
// that order. OK means the entry was stored and says nothing about the script itself.
CStatus Application::ExecuteScriptCode(const CString& in_code, const CString& in_language) const {
    HostState* host = HostOf(m_ref);
    if (!host) return CStatus::Fail;
    return sdk::Guarded([&]() -> CStatus {
        CValueArray args;
        args.Add(in_code);
        args.Add(in_language);
        // Scripts are recorded, never run: the stand-in has no script engine.
        host->recorder.journal.push_back(sdk::JournalEntry{L"<script>", args, CStatus::OK});
        return CStatus::OK;
    });
}

}  // namespace XSI
