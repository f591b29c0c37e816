// The registrar's identity record.
#include "registrar_object.h"

#include "text.h"

namespace sdk {

// Finds one entry of the host registry's identities anew on each call; the overload taking a call
// name also appends it to that entry's calls, so PutName is recorded and Name is not.
XSI::CString RegistrarObj::Name() const { return ToCString(Identity().name); }

XSI::CStatus RegistrarObj::PutName(const XSI::CString& name) {
    Identity(L"PutName").name = ToWstring(name);
    return XSI::CStatus::OK;
}

sdk::PluginIdentity& RegistrarObj::Identity(const wchar_t* call) {
    sdk::PluginIdentity& identity = Host()->registry.identities[m_identity];
    identity.calls.push_back(call);
    return identity;
}

const sdk::PluginIdentity& RegistrarObj::Identity() const { return Host()->registry.identities[m_identity]; }

}  // namespace sdk
