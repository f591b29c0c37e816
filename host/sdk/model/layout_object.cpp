// Page layouts, their shared pages and their entries.
#include "layout_object.h"

#include "same_values.h"

namespace sdk {

// Implements copy-on-write for layout pages: ShareAlike lets equal layouts hold one page, and
// EditPage and ClearPage give a layout its own before anything changes. Entries address the page
// by index, so they survive such a swap.
XSI::CString LayoutObj::FullName() const {
    return m_owner ? m_owner->FullName() + L".PPGLayout" : XSI::CString(L"PPGLayout");
}

sdk::Page& LayoutObj::EditPage() {
    if (m_page.use_count() > 1) m_page = std::make_shared<sdk::Page>(*m_page);
    return *m_page;
}

void LayoutObj::ClearPage() {
    if (m_page.use_count() > 1) m_page = std::make_shared<sdk::Page>();
    else m_page->items.clear();
}

void LayoutObj::ShareAlike(std::shared_ptr<sdk::Page>& alike) {
    if (alike && SamePage(*alike, *m_page)) m_page = alike;
    else alike = m_page;
}

const sdk::PageItem* PPGItemObj::Item() const {
    const sdk::Page& page = m_layout->page();
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= page.items.size()) return nullptr;
    return &page.items[static_cast<std::size_t>(m_index)];
}

// The index is checked first, so an entry that is gone does not make the layout copy a shared
// page.
sdk::PageItem* PPGItemObj::EditItem() const {
    if (!Item()) return nullptr;
    return &m_layout->EditPage().items[static_cast<std::size_t>(m_index)];
}

}  // namespace sdk
