// Context and OperatorContext.
#include "boundary.h"
#include "context_object.h"
#include "text.h"
#include "xsi_context.h"

namespace XSI {

using sdk::As;

// Gives callbacks access to the context object they are called with. Context reads the source and
// reads or writes named attributes; OperatorContext adds the inputs, output and time of an
// evaluation. Both look up the object on each call, and an empty wrapper gives empty results.
Context::Context() = default;
Context::Context(const CRef& in_ref) { Bind(in_ref, siContextID); }
Context& Context::operator=(const CRef& in_ref) {
    Bind(in_ref, siContextID);
    return *this;
}

CRef Context::GetSource() const {
    const sdk::ContextObj* c = As<sdk::ContextObj>(m_ref);
    return c ? c->source : CRef();
}

CValue Context::GetAttribute(const CString& in_name) const {
    const sdk::ContextObj* c = As<sdk::ContextObj>(m_ref);
    return c ? c->Attribute(sdk::ToWstring(in_name)) : CValue();
}

// An empty wrapper or an empty name is refused with InvalidArgument; a failure while storing
// becomes Fail.
CStatus Context::PutAttribute(const CString& in_name, const CValue& in_value) {
    sdk::ContextObj* c = As<sdk::ContextObj>(m_ref);
    if (!c || in_name.IsEmpty()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        c->PutAttribute(sdk::ToWstring(in_name), in_value);
        return CStatus::OK;
    });
}

OperatorContext::OperatorContext() = default;
// Needs an operator context: binding any other kind leaves this wrapper empty.
OperatorContext::OperatorContext(const CRef& in_ref) { Bind(in_ref, siOperatorContextID); }
OperatorContext& OperatorContext::operator=(const CRef& in_ref) {
    Bind(in_ref, siOperatorContextID);
    return *this;
}

// Port, group and instance together choose the input. The lookup is left to the context object.
CValue OperatorContext::GetInputValue(const CString& in_port, const CString& in_group, long in_instance) const {
    const sdk::OperatorContextObj* c = As<sdk::OperatorContextObj>(m_ref);
    return c ? c->InputValue(sdk::ToWstring(in_port), sdk::ToWstring(in_group), in_instance) : CValue();
}

CRef OperatorContext::GetOutputTarget() const {
    const sdk::OperatorContextObj* c = As<sdk::OperatorContextObj>(m_ref);
    return c ? c->output : CRef();
}

// Without an operator context this is a default CTime, which the caller cannot tell from a real
// time by the value alone.
CTime OperatorContext::GetTime() const {
    const sdk::OperatorContextObj* c = As<sdk::OperatorContextObj>(m_ref);
    return c ? c->time : CTime();
}

}  // namespace XSI
