// The automation members every object answers.
#include "sdk_object.h"

#include "automation_members.h"

namespace sdk {

// Answers the late-bound members common to all objects by looking the name up in a table and
// running the entry found. An override such as SceneObj's handles its own members first and passes
// the rest here; the flags are not used at this level.
XSI::CStatus SdkObject::Automation(const XSI::CString& member, long, const XSI::CValueArray& args, XSI::CValue& out) {
    return CommonAutomation(*this, member, args, out);
}

namespace {

// The entries call virtual methods through the base reference, so a derived class that overrides
// Name or Parent needs no entry of its own.
const AutomationMember<const SdkObject> c_common_members[] = {
    {L"Name", 0, 0, [](const SdkObject& o, const XSI::CValueArray&, XSI::CValue& out) {
         out = XSI::CValue(o.Name());
         return XSI::CStatus(XSI::CStatus::OK);
     }},
    {L"FullName", 0, 0, [](const SdkObject& o, const XSI::CValueArray&, XSI::CValue& out) {
         out = XSI::CValue(o.FullName());
         return XSI::CStatus(XSI::CStatus::OK);
     }},
    {L"Type", 0, 0, [](const SdkObject& o, const XSI::CValueArray&, XSI::CValue& out) {
         out = XSI::CValue(o.Type());
         return XSI::CStatus(XSI::CStatus::OK);
     }},
    {L"Parent", 0, 0, [](const SdkObject& o, const XSI::CValueArray&, XSI::CValue& out) {
         out = XSI::CValue(o.Parent());
         return XSI::CStatus(XSI::CStatus::OK);
     }},
};

}  // namespace

XSI::CStatus CommonAutomation(const SdkObject& object, const XSI::CString& member, const XSI::CValueArray& args,
                              XSI::CValue& out) {
    const AutomationMember<const SdkObject>* found = FindMember(c_common_members, member);
    // An unknown name gives NotFound and leaves out as the caller passed it.
    return found ? found->Answer(object, args, out) : XSI::CStatus(XSI::CStatus::NotFound);
}

}  // namespace sdk
