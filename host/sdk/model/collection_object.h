// CollectionObj: the host's list of references, as scripts and plug-ins walk it.
#ifndef SICPPSDK_COLLECTION_OBJECT_H
#define SICPPSDK_COLLECTION_OBJECT_H

#include <string>
#include <vector>

#include "sdk_object.h"

namespace sdk {

// A list of references: "Count", "Item"(index), "AddItems"(values or references),
// "FindObjectsByMarkingAndCapabilities"(markings "a,b", capabilities); also "Filter" for
// construction histories.
class CollectionObj : public SdkObject {
public:
    CollectionObj(HostState* host, std::wstring kind = L"Collection") : SdkObject(host), m_kind(std::move(kind)) {}
    XSI::siClassID ClassID() const override { return XSI::siAutomationObjectID; }
    XSI::CString ClassIDName() const override { return m_kind.c_str(); }
    XSI::CString Name() const override { return m_kind.c_str(); }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;

    std::vector<XSI::CRef> items;

private:
    std::wstring m_kind;
};

}  // namespace sdk

#endif
