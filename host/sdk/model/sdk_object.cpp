// The automation members every object answers.
#include "sdk_object.h"

namespace sdk {

XSI::CStatus SdkObject::Automation(const XSI::CString& member, long, const XSI::CValueArray& args, XSI::CValue& out) {
    return CommonAutomation(*this, member, args, out);
}

XSI::CStatus CommonAutomation(const SdkObject& object, const XSI::CString& member, const XSI::CValueArray& args,
                              XSI::CValue& out) {
    const bool known = member == L"Name" || member == L"FullName" || member == L"Type" || member == L"Parent";
    if (!known) return XSI::CStatus::NotFound;
    if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
    if (member == L"Name") out = XSI::CValue(object.Name());
    else if (member == L"FullName") out = XSI::CValue(object.FullName());
    else if (member == L"Type") out = XSI::CValue(object.Type());
    else out = XSI::CValue(object.Parent());
    return XSI::CStatus::OK;
}

}  // namespace sdk
