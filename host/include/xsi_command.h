// Commands and their arguments.
#ifndef XSI_COMMAND_H
#define XSI_COMMAND_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API ArgumentArray : public CBase {
public:
    ArgumentArray();
    ArgumentArray(const CRef& in_command);  // NOLINT
    ArgumentArray& operator=(const CRef& in_command);

    long GetCount() const;
    CStatus Add(const CString& in_name, const CValue& in_default = CValue());
    // in_handler "Collection": when the caller passes nothing, the argument is filled
    // with the current selection, as a value array of references.
    CStatus AddWithHandler(const CString& in_name, const CString& in_handler,
                           const CString& in_default = L"");
};

class SICPPSDK_API Command : public SIObject {
public:
    Command();
    Command(const CRef& in_ref);  // NOLINT
    Command& operator=(const CRef& in_ref);

    CStatus EnableReturnValue(bool in_enable);
    bool IsReturnValueEnabled() const;
    ArgumentArray GetArguments() const;
};

}  // namespace XSI

#endif
