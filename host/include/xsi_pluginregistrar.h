// PluginRegistrar: what a plug-in tells the host about itself while it loads.
#ifndef XSI_PLUGINREGISTRAR_H
#define XSI_PLUGINREGISTRAR_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API PluginItem : public SIObject {
public:
    PluginItem();
    PluginItem(const CRef& in_ref);  // NOLINT
    PluginItem& operator=(const CRef& in_ref);
};

class SICPPSDK_API PluginRegistrar : public SIObject {
public:
    PluginRegistrar();
    PluginRegistrar(const CRef& in_ref);  // NOLINT
    PluginRegistrar& operator=(const CRef& in_ref);

    CStatus PutAuthor(const CString& in_author);
    CStatus PutEmail(const CString& in_email);
    CStatus PutURL(const CString& in_url);
    CStatus PutVersion(long in_major, long in_minor);
    CString GetAuthor() const;
    CString GetEmail() const;
    CString GetURL() const;
    void GetVersion(long& out_major, long& out_minor) const;

    // The host then finds the item's callbacks as item name + "_" + callback name.
    PluginItem RegisterCommand(const CString& in_name, const CString& in_scriptName = L"");
    PluginItem RegisterOperator(const CString& in_name);
    PluginItem RegisterProperty(const CString& in_name);
    PluginItem RegisterMenu(siMenuAnchorPoints in_anchor, const CString& in_name,
                            bool in_displayName = true, bool in_dynamic = true);
};

}  // namespace XSI

#endif
