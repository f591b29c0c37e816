// Properties, shared properties and making them local.
#include "property_object.h"

#include "layout_object.h"
#include "text.h"

namespace sdk {

// A property answers either from its own parameter list or, while m_shared is set, from the list
// of the property it shares. Name, type, full name and owner stay its own in both cases. MakeLocal
// ends the sharing by copying the parameters, and Detach cuts the raw back pointers before the
// owner goes away.
PropertyObj::PropertyObj(HostState* host, SdkObject* owner, std::wstring name, std::wstring type,
                         bool custom)
    : SdkObject(host), m_owner(owner), m_name(std::move(name)), m_type(std::move(type)), m_custom(custom) {}

PropertyObj::~PropertyObj() { Detach(); }

bool PropertyObj::IsA(XSI::siClassID c) const {
    if (m_custom && c == XSI::siCustomPropertyID) return true;
    return OneOf(c, {XSI::siPropertyID, XSI::siSceneItemID, XSI::siProjectItemID, XSI::siSIObjectID});
}

XSI::CString PropertyObj::Name() const { return ToCString(m_name); }

XSI::CStatus PropertyObj::PutName(const XSI::CString& name) {
    if (name.IsEmpty()) return XSI::CStatus::InvalidArgument;
    m_name = ToWstring(name);
    return XSI::CStatus::OK;
}

XSI::CString PropertyObj::FullName() const {
    if (!m_owner) return Name();
    return m_owner->FullName() + L"." + Name();
}

XSI::CString PropertyObj::Type() const { return ToCString(m_type); }

XSI::CRefArray PropertyObj::Nested() const {
    XSI::CRefArray out;
    const ParamList* params = m_shared ? m_shared->Parameters() : &m_params;
    for (const Counted<ParameterObj>& p : *params) out.Add(p.ref());
    return out;
}

ParamList* PropertyObj::Parameters() { return m_shared ? m_shared->Parameters() : &m_params; }

// The sum starts from the parameter count, so a parameter whose own stamp is 0 still changes the
// result when it is added: two parameters with stamps 3 and 5 give 2 + 3 + 5 = 10.
std::uint64_t PropertyObj::Stamp() const {
    if (m_shared) return m_shared->Stamp();
    std::uint64_t sum = m_params.size();
    for (const Counted<ParameterObj>& p : m_params) sum += p->Stamp();
    return sum;
}

void PropertyObj::Detach() {
    m_owner = nullptr;
    // Only the property's own parameters are detached; those reached through m_shared belong to
    // the master.
    for (Counted<ParameterObj>& p : m_params) p->Detach();
    if (LayoutObj* layout = dynamic_cast<LayoutObj*>(m_layout.get())) layout->Detach();
    m_layout.reset();
}

void PropertyObj::MakeLocal() {
    if (!m_shared) return;
    // The copies are built aside because the loop still reads the master; m_shared is released
    // only once they are in place. Just the value at frame 0 is carried over.
    ParamList copies;
    for (const Counted<ParameterObj>& p : *m_shared->Parameters()) {
        Counted<ParameterObj> copy = Make<ParameterObj>(Host(), this, p->Desc());
        copy->Put(p->ValueAt(0.0), 0.0);
        copies.push_back(copy);
    }
    m_params.swap(copies);
    m_shared.reset();
}

XSI::CRef PropertyObj::Layout() {
    if (!m_layout) m_layout = Make<LayoutObj>(Host(), this);
    return m_layout.ref();
}

}  // namespace sdk
