// LayoutObj: the page layout of a property or an operator, recorded as a sdk::Page that
// layouts of items alike share until one of them changes it; PPGItemObj: one entry of it.
#ifndef SICPPSDK_LAYOUT_OBJECT_H
#define SICPPSDK_LAYOUT_OBJECT_H

#include <memory>

#include "sdk_object.h"
#include "records.h"

namespace sdk {

class LayoutObj : public SdkObject {
public:
    LayoutObj(HostState* host, SdkObject* owner)
        : SdkObject(host), m_owner(owner), m_page(std::make_shared<sdk::Page>()) {}
    XSI::siClassID ClassID() const override { return XSI::siPPGLayoutID; }
    XSI::CString ClassIDName() const override { return L"PPGLayout"; }
    XSI::CString FullName() const override;
    XSI::CRef Parent() const override { return XSI::CRef(m_owner); }

    SdkObject* Owner() const { return m_owner; }
    void Detach() { m_owner = nullptr; }
    const sdk::Page& page() const { return *m_page; }
    // The page to change: the layout's own, copied first when it is shared.
    sdk::Page& EditPage();
    // The page made empty, without copying a shared one.
    void ClearPage();
    // Takes the page of another layout alike in place of its own, when they are the same
    // to the last bit; else offers its own for the next. Either way the page becomes shared.
    void ShareAlike(std::shared_ptr<sdk::Page>& alike);

private:
    SdkObject* m_owner;
    std::shared_ptr<sdk::Page> m_page;  // never null; changed only while no other holds it
};

class PPGItemObj : public SdkObject {
public:
    PPGItemObj(HostState* host, const Counted<LayoutObj>& layout, long index)
        : SdkObject(host), m_layout(layout), m_index(index) {}
    XSI::siClassID ClassID() const override { return XSI::siPPGItemID; }
    XSI::CString ClassIDName() const override { return L"PPGItem"; }

    // The entry, or null when the layout was cleared since.
    const sdk::PageItem* Item() const;
    // The entry to change (the layout's page made its own first), or null.
    sdk::PageItem* EditItem() const;

private:
    Counted<LayoutObj> m_layout;
    long m_index;
};

}  // namespace sdk

#endif
