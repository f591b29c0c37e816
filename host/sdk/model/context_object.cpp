// Callback contexts and operator contexts.
#include "context_object.h"

#include "operator_object.h"

namespace sdk {

// Keeps a callback's attributes as a name/value list searched in order, and finds the object at an
// operator's input port. PutAttribute overwrites a name already there, so names stay unique and
// Attribute's first match is the only one. An unknown name gives an empty value.
XSI::CValue ContextObj::Attribute(const std::wstring& name) const {
    for (const auto& a : m_attributes)
        if (a.first == name) return a.second;
    return XSI::CValue();
}

void ContextObj::PutAttribute(const std::wstring& name, const XSI::CValue& value) {
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

OperatorContextObj::OperatorContextObj(HostState* host, const Counted<OperatorObj>& op, XSI::CRef input,
                                       XSI::CRef out, XSI::CTime t)
    : ContextObj(host, op.ref()), output(std::move(out)), time(t), m_op(op), m_input(std::move(input)) {}

XSI::CValue OperatorContextObj::InputValue(const std::wstring& port, const std::wstring& group,
                                           long instance) const {
    // One instance per group is all that groups of at most one connection hold.
    if (instance != 0) return XSI::CValue();
    for (const Port& p : m_op->ports) {
        if (p.kind == Port::Output || p.InputName() != port) continue;
        if (!group.empty()) {
            // A port's group is an index into the operator's groups, and one out of range matches
            // no named group. With an empty group name the test is skipped and the first port of
            // that name wins.
            if (p.group < 0 || static_cast<std::size_t>(p.group) >= m_op->groups.size()) continue;
            if (m_op->groups[static_cast<std::size_t>(p.group)].name != group) continue;
        }
        return XSI::CValue(p.kind == Port::InputOutput ? m_input : p.target);
    }
    return XSI::CValue();
}

}  // namespace sdk
