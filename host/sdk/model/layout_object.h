// LayoutObj: the page layout of a property or an operator, recorded as a sdk::Page;
// PPGItemObj: one entry of it.
#ifndef SICPPSDK_LAYOUT_OBJECT_H
#define SICPPSDK_LAYOUT_OBJECT_H

#include "sdk_object.h"
#include "records.h"

namespace sdk {

class LayoutObj : public SdkObject {
public:
    LayoutObj(HostState* host, SdkObject* owner) : SdkObject(host), m_owner(owner) {}
    XSI::siClassID ClassID() const override { return XSI::siPPGLayoutID; }
    XSI::CString ClassIDName() const override { return L"PPGLayout"; }
    XSI::CString FullName() const override;
    XSI::CRef Parent() const override { return XSI::CRef(m_owner); }

    SdkObject* Owner() const { return m_owner; }
    void Detach() { m_owner = nullptr; }
    sdk::Page page;

private:
    SdkObject* m_owner;
};

class PPGItemObj : public SdkObject {
public:
    PPGItemObj(HostState* host, const Counted<LayoutObj>& layout, long index)
        : SdkObject(host), m_layout(layout), m_index(index) {}
    XSI::siClassID ClassID() const override { return XSI::siPPGItemID; }
    XSI::CString ClassIDName() const override { return L"PPGItem"; }

    // The entry, or null when the layout was cleared since.
    sdk::PageItem* Item() const;

private:
    Counted<LayoutObj> m_layout;
    long m_index;
};

}  // namespace sdk

#endif
