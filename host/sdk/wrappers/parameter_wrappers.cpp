// Parameter.
#include "boundary.h"
#include "host_state.h"
#include "parameter_object.h"
#include "text.h"
#include "xsi_parameter.h"

namespace XSI {

using sdk::As;
using sdk::ParameterObj;

Parameter::Parameter() = default;
Parameter::Parameter(const CRef& in_ref) { Bind(in_ref, siParameterID); }
Parameter& Parameter::operator=(const CRef& in_ref) {
    Bind(in_ref, siParameterID);
    return *this;
}

// The script name and the other descriptive values below come from the parameter's description, so
// they take no time and do not evaluate the parameter.
CString Parameter::GetScriptName() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? sdk::ToCString(p->Desc().scriptName) : CString();
}

// The host clock turns the given time into a frame before the value is looked up. An unbound
// parameter gives an empty CValue, not a zero.
CValue Parameter::GetValue(double in_time) const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    if (!p) return CValue();
    return sdk::Guarded(CValue(), [&]() -> CValue {
        return p->ValueAt(p->Host()->clock.ResolveFrame(in_time));
    });
}

// Time is resolved by the same clock call as in GetValue, so a value is written and read back at
// the same frame when both are given the same time. The parameter object decides whether the value
// is accepted, and its status is returned.
CStatus Parameter::PutValue(const CValue& in_value, double in_time) {
    ParameterObj* p = As<ParameterObj>(m_ref);
    if (!p) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        return p->Put(in_value, p->Host()->clock.ResolveFrame(in_time));
    });
}

// This is the declared type from the description, not the type of the value currently held.
CValue::DataType Parameter::GetValueType() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().type : CValue::siEmpty;
}

CValue Parameter::GetDefault() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().defaultValue : CValue();
}

// An empty result lets the caller tell an unbound parameter from one whose limit really is 0.
CValue Parameter::GetMin() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().minimum : CValue();
}

CValue Parameter::GetMax() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().maximum : CValue();
}

// The suggested range is kept apart from the minimum and maximum, so the two pairs may differ and
// neither is derived from the other here.
CValue Parameter::GetSuggestedMin() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().suggestedMinimum : CValue();
}

CValue Parameter::GetSuggestedMax() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().suggestedMaximum : CValue();
}

// An unbound parameter reports 0, which is to say no capability bits.
long Parameter::GetCapabilities() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().capabilities : 0;
}

long Parameter::GetClassification() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? p->Desc().classification : 0;
}

CString Parameter::GetDescription() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? sdk::ToCString(p->Desc().description) : CString();
}

CString Parameter::GetDisplayName() const {
    const ParameterObj* p = As<ParameterObj>(m_ref);
    return p ? sdk::ToCString(p->Desc().displayName) : CString();
}

}  // namespace XSI
