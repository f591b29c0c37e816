// MenuObj: a menu being built by its _Init callback; MenuItemObj: one of its entries.
#ifndef SICPPSDK_MENU_OBJECT_H
#define SICPPSDK_MENU_OBJECT_H

#include <string>
#include <vector>

#include "sdk_object.h"

namespace sdk {

class MenuItemObj : public SdkObject {
public:
    // A new item has no name until PutName gives it one; the label is only what it shows.
    MenuItemObj(HostState* host, std::wstring in_label, std::wstring in_name, std::wstring in_command)
        : SdkObject(host), label(std::move(in_label)), name(std::move(in_name)), command(std::move(in_command)) {}
    XSI::siClassID ClassID() const override { return XSI::siMenuItemID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siMenuItemID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"MenuItem"; }
    XSI::CString Name() const override { return name.c_str(); }
    XSI::CStatus PutName(const XSI::CString& n) override {
        name = n.GetWideString();
        return XSI::CStatus::OK;
    }

    std::wstring label, name, command;
};

class MenuObj : public MenuItemObj {
public:
    MenuObj(HostState* host, const std::wstring& in_name) : MenuItemObj(host, in_name, in_name, L"") {}
    XSI::siClassID ClassID() const override { return XSI::siMenuID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siMenuID, XSI::siMenuItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"Menu"; }

    std::vector<Counted<MenuItemObj>> entries;
};

}  // namespace sdk

#endif
