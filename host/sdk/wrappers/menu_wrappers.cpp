// Menu and MenuItem.
#include "boundary.h"
#include "menu_object.h"
#include "text.h"
#include "xsi_menu.h"

namespace XSI {

using sdk::As;

MenuItem::MenuItem() = default;
MenuItem::MenuItem(const CRef& in_ref) { Bind(in_ref, siMenuItemID); }
MenuItem& MenuItem::operator=(const CRef& in_ref) {
    Bind(in_ref, siMenuItemID);
    return *this;
}

// An unbound item and an item added with an empty command both give an empty string.
CString MenuItem::GetCommand() const {
    const sdk::MenuItemObj* m = As<sdk::MenuItemObj>(m_ref);
    return m ? sdk::ToCString(m->command) : CString();
}

Menu::Menu() = default;
Menu::Menu(const CRef& in_ref) { Bind(in_ref, siMenuID); }
Menu& Menu::operator=(const CRef& in_ref) {
    Bind(in_ref, siMenuID);
    return *this;
}

// A label is required, but the command text is accepted even when empty.
CStatus Menu::AddCommandItem(const CString& in_label, const CString& in_command, MenuItem& out_item) {
    sdk::MenuObj* menu = As<sdk::MenuObj>(m_ref);
    if (!menu || in_label.IsEmpty()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        sdk::Counted<sdk::MenuItemObj> item =
            sdk::Make<sdk::MenuItemObj>(menu->Host(), sdk::ToWstring(in_label), L"", sdk::ToWstring(in_command));
        // The menu's list and the caller's wrapper refer to the same item object. The wrapper is
        // assigned last, so out_item keeps its old value if an earlier step fails.
        menu->entries.push_back(item);
        out_item = MenuItem(item.ref());
        return CStatus::OK;
    });
}

}  // namespace XSI
