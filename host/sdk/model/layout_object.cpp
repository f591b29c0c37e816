// Page layouts and their entries.
#include "layout_object.h"

namespace sdk {

XSI::CString LayoutObj::FullName() const {
    return m_owner ? m_owner->FullName() + L".PPGLayout" : XSI::CString(L"PPGLayout");
}

// The pointer goes into the page's item vector, so don't hold it while entries are added or
// removed.
sdk::PageItem* PPGItemObj::Item() const {
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= m_layout->page.items.size()) return nullptr;
    return &m_layout->page.items[static_cast<std::size_t>(m_index)];
}

}  // namespace sdk
