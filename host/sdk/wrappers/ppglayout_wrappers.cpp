// PPGLayout and PPGItem: each call appends one entry to the page being built.
#include "boundary.h"
#include "layout_object.h"
#include "text.h"
#include "xsi_ppglayout.h"

namespace XSI {

using sdk::As;
using sdk::LayoutObj;
using sdk::PageItem;

namespace {

// Lets a plug-in build a property page entry by entry and edit the entries afterwards. The Add and
// End calls of PPGLayout fill a PageItem through Entry and hand it to Append, which puts it at the
// end of the page. The PPGItem returned is tied to the layout and the entry's index, so the order
// of calls is the order on the page. A wrapper with no layout or entry behind it gives empty
// results or InvalidArgument.
PPGItem Append(const CRef& layout_ref, PageItem item) {
    LayoutObj* layout = As<LayoutObj>(layout_ref);
    if (!layout) return PPGItem();
    return sdk::Guarded(PPGItem(), [&]() -> PPGItem {
        sdk::Page& page = layout->EditPage();
        page.items.push_back(std::move(item));
        const long index = static_cast<long>(page.items.size()) - 1;
        return PPGItem(sdk::Make<sdk::PPGItemObj>(layout->Host(), sdk::Counted<LayoutObj>(layout), index).ref());
    });
}

// Sets the kind and texts and leaves the rest at neutral values: no choices, no border, zero
// sizes, no attributes. Callers that need more set it before Append.
PageItem Entry(PageItem::Kind kind, const CString& name, const CString& label, const CString& control) {
    PageItem item{kind, sdk::ToWstring(name), sdk::ToWstring(label), sdk::ToWstring(control),
                  CValueArray(), false, 0, 0, {}};
    return item;
}

}  // namespace

PPGItem::PPGItem() = default;
PPGItem::PPGItem(const CRef& in_ref) { Bind(in_ref, siPPGItemID); }
PPGItem& PPGItem::operator=(const CRef& in_ref) {
    Bind(in_ref, siPPGItemID);
    return *this;
}

CStatus PPGItem::PutAttribute(const CString& in_name, const CValue& in_value) {
    const sdk::PPGItemObj* o = As<sdk::PPGItemObj>(m_ref);
    // The entry is looked up through Item before any change, so an item with no entry is refused,
    // as is an empty attribute name.
    if (!o || !o->Item() || in_name.IsEmpty()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        // Reads use Item and writes EditItem. Pages of one type can share a copy after BuildPage,
        // so a change should keep to the editing call.
        PageItem* item = o->EditItem();
        for (auto& a : item->attributes)
            if (a.first == in_name.GetWideString()) {
                // A name already present has its value replaced, so each name occurs once. Setting
                // Decimals to 2 and then 4 leaves one attribute with 4.
                a.second = in_value;
                return CStatus::OK;
            }
        item->attributes.emplace_back(sdk::ToWstring(in_name), in_value);
        return CStatus::OK;
    });
}

CValue PPGItem::GetAttribute(const CString& in_name) const {
    const sdk::PPGItemObj* o = As<sdk::PPGItemObj>(m_ref);
    const PageItem* item = o ? o->Item() : nullptr;
    if (!item) return CValue();
    for (const auto& a : item->attributes)
        if (a.first == in_name.GetWideString()) return a.second;
    return CValue();
}

CString PPGItem::GetLabel() const {
    const sdk::PPGItemObj* o = As<sdk::PPGItemObj>(m_ref);
    const PageItem* item = o ? o->Item() : nullptr;
    return item ? sdk::ToCString(item->label) : CString();
}

CStatus PPGItem::PutLabel(const CString& in_label) {
    const sdk::PPGItemObj* o = As<sdk::PPGItemObj>(m_ref);
    if (!o || !o->Item()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        o->EditItem()->label = sdk::ToWstring(in_label);
        return CStatus::OK;
    });
}

CString PPGItem::GetName() const {
    const sdk::PPGItemObj* o = As<sdk::PPGItemObj>(m_ref);
    const PageItem* item = o ? o->Item() : nullptr;
    // Only these two kinds keep a parameter's script name in the name field. A static text keeps
    // its text there, which must not be returned as a name.
    if (!item || (item->kind != PageItem::Item && item->kind != PageItem::EnumControl)) return CString();
    return sdk::ToCString(item->name);
}

PPGLayout::PPGLayout() = default;
PPGLayout::PPGLayout(const CRef& in_ref) { Bind(in_ref, siPPGLayoutID); }
PPGLayout& PPGLayout::operator=(const CRef& in_ref) {
    Bind(in_ref, siPPGLayoutID);
    return *this;
}

CStatus PPGLayout::Clear() {
    LayoutObj* layout = As<LayoutObj>(m_ref);
    if (!layout) return CStatus::InvalidArgument;
    layout->ClearPage();
    return CStatus::OK;
}

long PPGLayout::GetCount() const {
    const LayoutObj* layout = As<LayoutObj>(m_ref);
    return layout ? static_cast<long>(layout->page().items.size()) : 0;
}

PPGItem PPGLayout::GetItem(long in_index) const {
    LayoutObj* layout = As<LayoutObj>(m_ref);
    // Indices run from 0 to the count less one; others give an empty item. GetCount is 0 for a
    // missing layout, but the pointer is tested first because it is used below.
    if (!layout || in_index < 0 || in_index >= GetCount()) return PPGItem();
    return PPGItem(sdk::Make<sdk::PPGItemObj>(layout->Host(), sdk::Counted<LayoutObj>(layout), in_index).ref());
}

PPGItem PPGLayout::AddTab(const CString& in_label) { return Append(m_ref, Entry(PageItem::Tab, L"", in_label, L"")); }

// Entries added after this belong to the group until EndGroup. Nothing here checks that the two
// are paired; PrintPage copes with an EndGroup too many.
PPGItem PPGLayout::AddGroup(const CString& in_label, bool in_border, long in_width) {
    PageItem item = Entry(PageItem::Group, L"", in_label, L"");
    item.border = in_border;
    item.width = in_width;
    return Append(m_ref, item);
}

PPGItem PPGLayout::EndGroup() { return Append(m_ref, Entry(PageItem::EndGroup, L"", L"", L"")); }

PPGItem PPGLayout::AddRow() { return Append(m_ref, Entry(PageItem::Row, L"", L"", L"")); }

PPGItem PPGLayout::EndRow() { return Append(m_ref, Entry(PageItem::EndRow, L"", L"", L"")); }

PPGItem PPGLayout::AddItem(const CString& in_scriptName, const CString& in_label, const CString& in_controlType) {
    return Append(m_ref, Entry(PageItem::Item, in_scriptName, in_label, in_controlType));
}

PPGItem PPGLayout::AddEnumControl(const CString& in_scriptName, const CValueArray& in_items, const CString& in_label,
                                  const CString& in_controlType) {
    PageItem item = Entry(PageItem::EnumControl, in_scriptName, in_label, in_controlType);
    // Expected as alternating labels and values, which is how the printed combo reads them.
    item.choices = in_items;
    return Append(m_ref, item);
}

PPGItem PPGLayout::AddStaticText(const CString& in_text, long in_width, long in_height) {
    // The text goes into the name field and the label stays empty. Line breaks are kept here, and
    // PrintPage splits the text at them.
    PageItem item = Entry(PageItem::StaticText, in_text, L"", L"");
    item.width = in_width;
    item.height = in_height;
    return Append(m_ref, item);
}

}  // namespace XSI
