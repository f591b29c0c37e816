// CComAPIHandler: late-bound access to the host's automation objects by member name.
#ifndef XSI_COMAPIHANDLER_H
#define XSI_COMAPIHANDLER_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API CComAPIHandler {
public:
    enum InvokeFlags { Method = 0, PropertyGet = 1, PropertyPut = 2 };

    CComAPIHandler();
    // Wraps an automation object or scene object held in a value (or a reference).
    CComAPIHandler(const CValue& in_object);  // NOLINT
    CComAPIHandler(const CComAPIHandler& in_other);
    ~CComAPIHandler();
    CComAPIHandler& operator=(const CComAPIHandler& in_other);

    // Binds to a new instance of the named object ("XSI.Factory", "XSI.Collection",
    // "XSI.Utils"). Fails for an unknown name.
    CStatus CreateInstance(const CString& in_progId);
    CValue GetRef() const;
    bool IsValid() const;

    // An unknown member, or a wrong number of arguments, fails and leaves io_return empty.
    CValue GetProperty(const CString& in_name) const;
    CStatus PutProperty(const CString& in_name, const CValue& in_value);
    CStatus Call(const CString& in_method, CValue& io_return, const CValueArray& in_args);
    CStatus Call(const CString& in_method, CValue& io_return);
    CStatus Invoke(const CString& in_name, long in_flags, CValue& io_return,
                   const CValueArray& in_args);
    CStatus Invoke(const CString& in_name, long in_flags, CValue& io_return);

private:
    CRef m_object;
};

}  // namespace XSI

#endif
