// RegistrarObj: what a loading plug-in tells the host, written into its identity;
// PluginItemObj: one registered item.
#ifndef SICPPSDK_REGISTRAR_OBJECT_H
#define SICPPSDK_REGISTRAR_OBJECT_H

#include <string>

#include "host_state.h"
#include "sdk_object.h"

namespace sdk {

// Two kinds of host object serve plug-in registration: one writes into an identity held by the
// host's registry, the other just carries an item's name. The registrar stores no identity data
// itself, so what it is told stays in the registry after the registrar is gone.
class RegistrarObj : public SdkObject {
public:
    RegistrarObj(HostState* host, std::size_t identity, std::wstring path)
        : SdkObject(host), m_identity(identity), m_path(std::move(path)) {}
    XSI::siClassID ClassID() const override { return XSI::siPluginRegistrarID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siPluginRegistrarID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"PluginRegistrar"; }
    XSI::CString Name() const override;
    // Replaces the base class's AccessDenied answer, since naming the plug-in is a write to the
    // identity.
    XSI::CStatus PutName(const XSI::CString& name) override;
    XSI::CString Type() const override { return L"PluginRegistrar"; }

    // The identity being filled; the call is recorded in its list of calls.
    sdk::PluginIdentity& Identity(const wchar_t* call);
    const sdk::PluginIdentity& Identity() const;
    const std::wstring& Path() const { return m_path; }

private:
    // Subscript into the registry's identities, used at each access instead of a kept pointer to
    // the entry.
    std::size_t m_identity;
    std::wstring m_path;
};

// The name is fixed at construction: PutName is not overridden, so renaming an item gives
// AccessDenied.
class PluginItemObj : public SdkObject {
public:
    PluginItemObj(HostState* host, std::wstring name) : SdkObject(host), m_name(std::move(name)) {}
    XSI::siClassID ClassID() const override { return XSI::siPluginItemID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siPluginItemID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"PluginItem"; }
    XSI::CString Name() const override { return m_name.c_str(); }

private:
    std::wstring m_name;
};

}  // namespace sdk

#endif
