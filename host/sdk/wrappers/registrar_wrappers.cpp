// PluginRegistrar and PluginItem.
#include "boundary.h"
#include "plugin_calls.h"
#include "registrar_object.h"
#include "text.h"
#include "xsi_pluginregistrar.h"

namespace XSI {

using sdk::As;
using sdk::RegistrarObj;

namespace {

// The shared end of the four Register methods. A ref that holds no registrar, or an empty name,
// gives an empty PluginItem before anything is recorded. The same empty item is what Guarded gets
// as its fallback result.
PluginItem Register(const CRef& registrar, const wchar_t* call, sdk::RegisteredItem item) {
    RegistrarObj* r = As<RegistrarObj>(registrar);
    if (!r || item.name.empty()) return PluginItem();
    return sdk::Guarded(PluginItem(), [&]() -> PluginItem {
        // The item goes in twice: into the identity of the plug-in that is registering, then into
        // the host through RegisterItem. The pushed entry is a copy, so item can still be used
        // below.
        r->Identity(call).items.push_back(item);
        sdk::RegisterItem(*r->Host(), item);
        return PluginItem(sdk::Make<sdk::PluginItemObj>(r->Host(), item.name).ref());
    });
}

}  // namespace

PluginItem::PluginItem() = default;
// The constructor and the assignment from a CRef both go through Bind with the same class ID; keep
// the two alike, or a ref would be treated differently depending on how it came in.
PluginItem::PluginItem(const CRef& in_ref) { Bind(in_ref, siPluginItemID); }
PluginItem& PluginItem::operator=(const CRef& in_ref) {
    Bind(in_ref, siPluginItemID);
    return *this;
}

PluginRegistrar::PluginRegistrar() = default;
PluginRegistrar::PluginRegistrar(const CRef& in_ref) { Bind(in_ref, siPluginRegistrarID); }
PluginRegistrar& PluginRegistrar::operator=(const CRef& in_ref) {
    Bind(in_ref, siPluginRegistrarID);
    return *this;
}

// As gives null when m_ref holds no registrar, hence the test before any use. A later call
// replaces the author stored by an earlier one; email, URL and version work the same way.
CStatus PluginRegistrar::PutAuthor(const CString& in_author) {
    RegistrarObj* r = As<RegistrarObj>(m_ref);
    if (!r) return CStatus::InvalidArgument;
    r->Identity(L"PutAuthor").author = sdk::ToWstring(in_author);
    return CStatus::OK;
}

CStatus PluginRegistrar::PutEmail(const CString& in_email) {
    RegistrarObj* r = As<RegistrarObj>(m_ref);
    if (!r) return CStatus::InvalidArgument;
    r->Identity(L"PutEmail").email = sdk::ToWstring(in_email);
    return CStatus::OK;
}

CStatus PluginRegistrar::PutURL(const CString& in_url) {
    RegistrarObj* r = As<RegistrarObj>(m_ref);
    if (!r) return CStatus::InvalidArgument;
    r->Identity(L"PutURL").url = sdk::ToWstring(in_url);
    return CStatus::OK;
}

CStatus PluginRegistrar::PutVersion(long in_major, long in_minor) {
    RegistrarObj* r = As<RegistrarObj>(m_ref);
    if (!r) return CStatus::InvalidArgument;
    // One Identity call serves both numbers, so major and minor land in the same record.
    sdk::PluginIdentity& identity = r->Identity(L"PutVersion");
    identity.versionMajor = in_major;
    identity.versionMinor = in_minor;
    return CStatus::OK;
}

CString PluginRegistrar::GetAuthor() const {
    const RegistrarObj* r = As<RegistrarObj>(m_ref);
    return r ? sdk::ToCString(r->Identity().author) : CString();
}

CString PluginRegistrar::GetEmail() const {
    const RegistrarObj* r = As<RegistrarObj>(m_ref);
    return r ? sdk::ToCString(r->Identity().email) : CString();
}

CString PluginRegistrar::GetURL() const {
    const RegistrarObj* r = As<RegistrarObj>(m_ref);
    return r ? sdk::ToCString(r->Identity().url) : CString();
}

// Both outputs are written in every case, so callers need not initialise them. An invalid
// registrar reads as 0 and 0, which looks the same as a stored version 0.0.
void PluginRegistrar::GetVersion(long& out_major, long& out_minor) const {
    const RegistrarObj* r = As<RegistrarObj>(m_ref);
    out_major = r ? r->Identity().versionMajor : 0;
    out_minor = r ? r->Identity().versionMinor : 0;
}

PluginItem PluginRegistrar::RegisterCommand(const CString& in_name, const CString&) {
    return Register(m_ref, L"RegisterCommand",
                    sdk::RegisteredItem{sdk::RegisteredItem::Command, sdk::ToWstring(in_name)});
}

PluginItem PluginRegistrar::RegisterOperator(const CString& in_name) {
    return Register(m_ref, L"RegisterOperator",
                    sdk::RegisteredItem{sdk::RegisteredItem::Operator, sdk::ToWstring(in_name)});
}

PluginItem PluginRegistrar::RegisterProperty(const CString& in_name) {
    return Register(m_ref, L"RegisterProperty",
                    sdk::RegisteredItem{sdk::RegisteredItem::Property, sdk::ToWstring(in_name)});
}

// The anchor is kept as an int because Host::Menu compares it with the plain int it is given. The
// other kinds of item pass no anchor.
PluginItem PluginRegistrar::RegisterMenu(siMenuAnchorPoints in_anchor, const CString& in_name, bool, bool) {
    return Register(m_ref, L"RegisterMenu",
                    sdk::RegisteredItem{sdk::RegisteredItem::Menu, sdk::ToWstring(in_name),
                                        static_cast<int>(in_anchor)});
}

}  // namespace XSI
