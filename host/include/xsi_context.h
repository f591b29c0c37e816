// Context: what a callback is called with; OperatorContext: an operator's evaluation.
#ifndef XSI_CONTEXT_H
#define XSI_CONTEXT_H

#include "xsi_base.h"
#include "xsi_math.h"

namespace XSI {

class SICPPSDK_API Context : public CBase {
public:
    Context();
    Context(const CRef& in_ref);  // NOLINT
    Context& operator=(const CRef& in_ref);

    // The object the callback is about: a property, a page layout, a menu, a command,
    // an operator.
    CRef GetSource() const;
    // Named attributes ("Arguments", "ReturnValue"); empty when not set.
    CValue GetAttribute(const CString& in_name) const;
    CStatus PutAttribute(const CString& in_name, const CValue& in_value);
};

class SICPPSDK_API OperatorContext : public Context {
public:
    OperatorContext();
    OperatorContext(const CRef& in_ref);  // NOLINT
    OperatorContext& operator=(const CRef& in_ref);

    // The object connected to an input port (an IO port named N has the input "InN"),
    // as a reference value; empty when no such port.
    CValue GetInputValue(const CString& in_port, const CString& in_group = L"",
                         long in_instance = 0) const;
    // The primitive that receives the operator's output.
    CRef GetOutputTarget() const;
    CTime GetTime() const;
};

}  // namespace XSI

#endif
