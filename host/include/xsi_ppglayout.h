// PPGLayout: the layout of a property page; PPGItem: one entry of it.
#ifndef XSI_PPGLAYOUT_H
#define XSI_PPGLAYOUT_H

#include "xsi_base.h"

namespace XSI {

class SICPPSDK_API PPGItem : public CBase {
public:
    PPGItem();
    PPGItem(const CRef& in_ref);  // NOLINT
    PPGItem& operator=(const CRef& in_ref);

    CStatus PutAttribute(const CString& in_name, const CValue& in_value);
    CValue GetAttribute(const CString& in_name) const;
    CString GetLabel() const;
    CStatus PutLabel(const CString& in_label);
    CString GetName() const;  // the parameter's script name, empty for groups and texts
};

class SICPPSDK_API PPGLayout : public CBase {
public:
    PPGLayout();
    PPGLayout(const CRef& in_ref);  // NOLINT
    PPGLayout& operator=(const CRef& in_ref);

    CStatus Clear();
    long GetCount() const;
    PPGItem GetItem(long in_index) const;
    PPGItem AddTab(const CString& in_label);
    PPGItem AddGroup(const CString& in_label = L"", bool in_border = true, long in_width = 0);
    PPGItem EndGroup();
    PPGItem AddRow();
    PPGItem EndRow();
    // An empty label shows the parameter's display name; an empty control type the
    // default control for its type.
    PPGItem AddItem(const CString& in_scriptName, const CString& in_label = L"",
                    const CString& in_controlType = L"");
    // in_items alternates labels and stored values.
    PPGItem AddEnumControl(const CString& in_scriptName, const CValueArray& in_items,
                           const CString& in_label = L"",
                           const CString& in_controlType = siControlCombo);
    PPGItem AddStaticText(const CString& in_text, long in_width = 0, long in_height = 0);
};

}  // namespace XSI

#endif
