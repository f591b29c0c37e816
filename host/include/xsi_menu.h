// Menus and their items.
#ifndef XSI_MENU_H
#define XSI_MENU_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API MenuItem : public SIObject {
public:
    MenuItem();
    MenuItem(const CRef& in_ref);  // NOLINT
    MenuItem& operator=(const CRef& in_ref);

    CString GetCommand() const;
};

class SICPPSDK_API Menu : public MenuItem {
public:
    Menu();
    Menu(const CRef& in_ref);  // NOLINT
    Menu& operator=(const CRef& in_ref);

    // Adds an entry that runs in_command; out_item receives the new entry.
    CStatus AddCommandItem(const CString& in_label, const CString& in_command, MenuItem& out_item);
};

}  // namespace XSI

#endif
