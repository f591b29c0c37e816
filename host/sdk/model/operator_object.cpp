// Custom operators: names, the host's own parameters, ports and disconnection.
#include "operator_object.h"

#include "layout_object.h"
#include "text.h"

namespace sdk {

// Builds a custom operator with its two host parameters and manages its name, layout and ties to a
// primitive's stack. The type serves as the first name and stays fixed when PutName changes the
// name. Disconnect drops the ties and the cached evaluation but leaves the parameters, which are
// detached only on destruction.
OperatorObj::OperatorObj(HostState* host, std::wstring type) : SdkObject(host), m_type(type), m_name(type) {
    m_params.push_back(Make<ParameterObj>(host, this, HostParamDesc(L"mute", XSI::CValue::siBool, false)));
    // A new operator evaluates on every request until told it may be cached.
    m_params.push_back(Make<ParameterObj>(host, this, HostParamDesc(L"alwaysevaluate", XSI::CValue::siBool, true)));
}

OperatorObj::~OperatorObj() {
    Disconnect();
    // Others may hold a counted reference to a parameter and outlive the operator, so each is
    // detached while its owner still exists.
    for (Counted<ParameterObj>& p : m_params) p->Detach();
}

XSI::CString OperatorObj::Name() const { return ToCString(m_name); }

XSI::CStatus OperatorObj::PutName(const XSI::CString& name) {
    if (name.IsEmpty()) return XSI::CStatus::InvalidArgument;
    m_name = ToWstring(name);
    return XSI::CStatus::OK;
}

XSI::CString OperatorObj::FullName() const {
    if (!stackOwner) return Name();
    return stackOwner->FullName() + L"." + Name();
}

XSI::CString OperatorObj::Type() const { return ToCString(m_type); }

XSI::CRef OperatorObj::Parent() const { return XSI::CRef(stackOwner); }

XSI::CRefArray OperatorObj::Nested() const {
    XSI::CRefArray out;
    for (const Counted<ParameterObj>& p : m_params) out.Add(p.ref());
    return out;
}

std::uint64_t OperatorObj::Stamp() const {
    std::uint64_t sum = 0;
    for (const Counted<ParameterObj>& p : m_params) sum += p->Stamp();
    return sum;
}

bool OperatorObj::Muted() const {
    // Read at frame 0 whatever the clock says: with keys true at 10 and false at 20, the operator
    // counts as muted, since frames before the first key take its value.
    const ParameterObj* p = FindParameter(&m_params, L"mute");
    return p && static_cast<bool>(p->ValueAt(0.0));
}

bool OperatorObj::AlwaysEvaluate() const {
    const ParameterObj* p = FindParameter(&m_params, L"alwaysevaluate");
    return p && static_cast<bool>(p->ValueAt(0.0));
}

void OperatorObj::Disconnect() {
    ports.clear();
    connected = false;
    stackOwner = nullptr;
    cache = EvaluationCache();
    // The layout points back at its owner without counting it, and someone else may still hold it,
    // so it must be detached before the reference is dropped.
    if (LayoutObj* layout = dynamic_cast<LayoutObj*>(m_layout.get())) layout->Detach();
    m_layout.reset();
}

XSI::CRef OperatorObj::Layout() {
    // Made on first request; after Disconnect, a new call makes a fresh, empty layout.
    if (!m_layout) m_layout = Make<LayoutObj>(Host(), this);
    return m_layout.ref();
}

XSI::CString PortGroupObj::Name() const { return ToCString(m_name); }

XSI::CString PortGroupObj::FullName() const { return m_op ? m_op->FullName() + L"." + Name() : Name(); }

XSI::CString PortObj::Name() const { return ToCString(m_name); }

XSI::CString PortObj::FullName() const { return m_op ? m_op->FullName() + L"." + Name() : Name(); }

}  // namespace sdk
