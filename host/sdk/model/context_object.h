// ContextObj: what a callback is called with (a source and named attributes);
// OperatorContextObj: one operator's evaluation.
#ifndef SICPPSDK_CONTEXT_OBJECT_H
#define SICPPSDK_CONTEXT_OBJECT_H

#include <string>
#include <utility>
#include <vector>

#include "sdk_object.h"
#include "xsi_math.h"

namespace sdk {

class OperatorObj;

class ContextObj : public SdkObject {
public:
    ContextObj(HostState* host, XSI::CRef in_source) : SdkObject(host), source(std::move(in_source)) {}
    XSI::siClassID ClassID() const override { return XSI::siContextID; }
    XSI::CString ClassIDName() const override { return L"Context"; }

    XSI::CRef source;
    XSI::CValue Attribute(const std::wstring& name) const;
    void PutAttribute(const std::wstring& name, const XSI::CValue& value);

private:
    std::vector<std::pair<std::wstring, XSI::CValue>> m_attributes;
};

class OperatorContextObj : public ContextObj {
public:
    OperatorContextObj(HostState* host, const Counted<OperatorObj>& op, XSI::CRef input, XSI::CRef output,
                       XSI::CTime time);
    XSI::siClassID ClassID() const override { return XSI::siOperatorContextID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siOperatorContextID, XSI::siContextID}); }
    XSI::CString ClassIDName() const override { return L"OperatorContext"; }

    // The object at an input port: the evaluation's input for the IO port's input side,
    // the connected object for the others. Empty when there is no such port.
    XSI::CValue InputValue(const std::wstring& port, const std::wstring& group, long instance) const;
    XSI::CRef output;
    XSI::CTime time;

private:
    Counted<OperatorObj> m_op;
    XSI::CRef m_input;
};

}  // namespace sdk

#endif
