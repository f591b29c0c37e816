// ParameterObj: one typed, possibly keyed value; ParamDefObj: the eleven values of
// "CreateParamDef" waiting to become a parameter.
#ifndef SICPPSDK_PARAMETER_OBJECT_H
#define SICPPSDK_PARAMETER_OBJECT_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk_object.h"

namespace sdk {

struct ParamDesc {
    std::wstring scriptName, displayName, description;
    XSI::CValue::DataType type = XSI::CValue::siDouble;
    long classification = 0;
    long capabilities = 0;
    XSI::CValue defaultValue, minimum, maximum, suggestedMinimum, suggestedMaximum;
};

// The definition's values are kept as handed over; they are converted to the data type
// when a parameter is made from them.
class ParamDefObj : public SdkObject {
public:
    ParamDefObj(HostState* host, ParamDesc in_desc) : SdkObject(host), desc(std::move(in_desc)) {}
    XSI::siClassID ClassID() const override { return XSI::siParamDefID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siParamDefID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"ParamDef"; }
    XSI::CString Name() const override;

    ParamDesc desc;
};

class ParameterObj : public SdkObject {
public:
    // Default and ranges are converted to the desc's data type; the value starts at
    // the default. The description is the host's one for parameters alike, when it has
    // one the same to the last bit.
    ParameterObj(HostState* host, SdkObject* owner, ParamDesc desc);

    XSI::siClassID ClassID() const override { return XSI::siParameterID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siParameterID, XSI::siProjectItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"Parameter"; }
    XSI::CString Name() const override;
    XSI::CString FullName() const override;
    XSI::CString Type() const override { return L"Parameter"; }
    XSI::CRef Parent() const override;
    std::uint64_t Stamp() const override { return m_version; }

    const ParamDesc& Desc() const { return *m_desc; }
    // The value at a frame (keys interpolated: linear for floating-point types, held from
    // the previous key for the others; held before the first and after the last key).
    XSI::CValue ValueAt(double frame) const;
    // Sets the value, or the key at frame when the parameter has keys. Fails, changing
    // nothing, when the value has no form of the parameter's type.
    XSI::CStatus Put(const XSI::CValue& value, double frame);
    XSI::CStatus PutKey(double frame, const XSI::CValue& value);
    bool IsAnimated() const { return !m_keys.empty(); }
    // The type of the last value given to Put or PutKey, before its conversion.
    XSI::CValue::DataType GivenType() const { return m_givenType; }
    // The owner no longer exists (or the parameter moved); the name loses its prefix.
    void Detach() { m_owner = nullptr; }

private:
    // The value in the parameter's type, numbers clamped to the hard range.
    bool Coerce(const XSI::CValue& in, XSI::CValue& out) const;

    SdkObject* m_owner;
    std::shared_ptr<const ParamDesc> m_desc;  // never changed: shared between parameters alike
    XSI::CValue m_value;
    std::vector<std::pair<double, XSI::CValue>> m_keys;  // sorted by frame
    std::uint64_t m_version = 1;
    XSI::CValue::DataType m_givenType = XSI::CValue::siEmpty;
};

// True for the data type numbers a parameter can hold: numbers, booleans and text.
bool IsParameterType(long type);
// Finds a parameter of a list by script name; null when there is none.
ParameterObj* FindParameter(const ParamList* params, const XSI::CString& scriptName);
// A parameter of the host's own (no classification, animatable), as on operators.
ParamDesc HostParamDesc(const std::wstring& name, XSI::CValue::DataType type, const XSI::CValue& def,
                        const XSI::CValue& min = XSI::CValue(), const XSI::CValue& max = XSI::CValue());

}  // namespace sdk

#endif
