// SdkObject: the base of every object of the stand-in's scene and machinery. It knows
// its host, and answers the questions that SIObject and CComAPIHandler ask of any object.
#ifndef SICPPSDK_SDK_OBJECT_H
#define SICPPSDK_SDK_OBJECT_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "counted.h"
#include "host_object.h"
#include "xsi_value.h"

namespace sdk {

class HostState;
class ParameterObj;
using ParamList = std::vector<Counted<ParameterObj>>;

class SdkObject : public XSI::HostObject {
public:
    explicit SdkObject(HostState* host) : m_host(host) {}
    HostState* Host() const { return m_host; }

    XSI::CString FullName() const override { return Name(); }
    virtual XSI::CString Name() const { return XSI::CString(); }
    virtual XSI::CStatus PutName(const XSI::CString&) { return XSI::CStatus::AccessDenied; }
    virtual XSI::CString Type() const { return ClassIDName(); }
    virtual XSI::CRef Parent() const { return XSI::CRef(); }
    virtual XSI::CRefArray Nested() const { return XSI::CRefArray(); }
    // The object's parameters, or null when it has none.
    virtual ParamList* Parameters() { return nullptr; }
    // Changes whenever anything an operator could read from the object changes.
    virtual std::uint64_t Stamp() const { return 0; }
    // A late-bound member (CComAPIHandler). NotFound for a member the object lacks,
    // InvalidArgument for a wrong argument count; out is left empty on failure.
    virtual XSI::CStatus Automation(const XSI::CString& member, long flags,
                                    const XSI::CValueArray& args, XSI::CValue& out);

private:
    HostState* m_host;
};

inline bool OneOf(XSI::siClassID c, std::initializer_list<XSI::siClassID> ids) {
    for (XSI::siClassID id : ids)
        if (c == id) return true;
    return false;
}

// The members every SIObject answers by automation: "Name", "FullName", "Type", "Parent".
XSI::CStatus CommonAutomation(const SdkObject& object, const XSI::CString& member,
                              const XSI::CValueArray& args, XSI::CValue& out);

}  // namespace sdk

#endif
