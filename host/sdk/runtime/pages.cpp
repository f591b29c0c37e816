// Building and printing property pages.
#include "pages.h"

#include <cstdio>

#include "context_object.h"
#include "host_state.h"
#include "layout_object.h"
#include "operator_object.h"
#include "plugin_calls.h"
#include "property_object.h"
#include "text.h"

namespace sdk {

namespace {

using sdk::PageItem;

// Builds the page of a property or operator by running its plug-in's _DefineLayout, and turns such
// a page into text. BuildPage picks the layout and type name from the item, calls the plug-in, and
// falls back to one entry per parameter when there is no callback. PrintPage starts from
// BuildPage, so each print runs the callback again, and then walks the entries in order, looking
// up each parameter's value at the host's current frame. The small helpers format numbers and
// combos.
void DefaultLayout(SdkObject& owner, sdk::Page& page) {
    page.items.clear();
    if (ParamList* params = owner.Parameters())
        for (const Counted<ParameterObj>& p : *params)
            page.items.push_back(
                PageItem{PageItem::Item, ToWstring(p->Name()), L"", L"", XSI::CValueArray(), false, 0, 0, {}});
}

// Only floating-point values with a decimals attribute are formatted here; an integer keeps its
// own text even when the attribute is set.
std::wstring NumberText(const XSI::CValue& value, const XSI::CValue& decimals) {
    const XSI::CValue::DataType t = value.GetType();
    if (decimals.IsEmpty() || (t != XSI::CValue::siDouble && t != XSI::CValue::siFloat))
        return ToWstring(value.GetAsText());
    long digits = static_cast<long>(decimals);
    // Keeps the precision within 0 to 17: -2 gives 0 and 40 gives 17. With 2, the value 1.5 prints
    // as 1.50.
    digits = digits < 0 ? 0 : (digits > 17 ? 17 : digits);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(digits), static_cast<double>(value));
    return FromUtf8(buffer);
}

XSI::CValue Attribute(const PageItem& item, const wchar_t* name) {
    for (const auto& a : item.attributes)
        if (a.first == name) return a.second;
    return XSI::CValue();
}

// The choices are a flat list of label and value pairs. For Low, 0, High, 1 and the value 1 the
// result is "High (Low | High)"; a value that matches no choice shows its own text instead of a
// label.
std::wstring ComboText(const PageItem& item, const XSI::CValue& value) {
    std::wstring chosen = ToWstring(value.GetAsText()), all;
    // The test on i + 1 skips a last label that has no value after it.
    for (long i = 0; i + 1 < item.choices.GetCount(); i += 2) {
        const std::wstring label = ToWstring(item.choices[i].GetAsText());
        if (!all.empty()) all += L" | ";
        all += label;
        // Works on a copy, since ChangeType converts in place and the page must keep the stored
        // type. Comparing as doubles lets an integer 1 match a stored 1.0.
        XSI::CValue stored(item.choices[i + 1]);
        if (stored.ChangeType(XSI::CValue::siDouble).Succeeded() && !value.IsEmpty() &&
            static_cast<double>(stored) == static_cast<double>(value))
            chosen = label;
    }
    return chosen + L" (" + all + L")";
}

}  // namespace

sdk::Page BuildPage(HostState* host, const XSI::CRef& item) {
    XSI::CRef layoutRef;
    std::wstring type;
    SdkObject* owner = As<SdkObject>(item);
    if (PropertyObj* p = As<PropertyObj>(item)) {
        layoutRef = p->Layout();
        type = ToWstring(p->Type());
    } else if (OperatorObj* op = As<OperatorObj>(item)) {
        layoutRef = op->Layout();
        type = op->TypeName();
    } else {
        return sdk::Page();
    }
    LayoutObj* layout = As<LayoutObj>(layoutRef);
    Counted<ContextObj> context = Make<ContextObj>(host, layoutRef);
    bool found = false;
    const XSI::CStatus status = CallPlugin(*host, type, L"DefineLayout", context.ref(), &found);
    // Only a missing callback leads to the default page. One that ran and failed keeps whatever
    // entries it had added, with the error recorded.
    if (!found) DefaultLayout(*owner, layout->EditPage());
    else if (status != XSI::CStatus::OK) host->recorder.Error(type + L"_DefineLayout failed");
    // Every item of a type mostly gets the same page: one copy of it for them all.
    layout->ShareAlike(host->alike.pages[type]);
    return layout->page();
}

std::wstring PrintPage(HostState* host, const XSI::CRef& item) {
    const sdk::Page page = BuildPage(host, item);
    SdkObject* owner = As<SdkObject>(item);
    ParamList* params = owner ? owner->Parameters() : nullptr;
    std::wstring out;
    std::wstring indent;
    for (const PageItem& e : page.items) {
        switch (e.kind) {
            case PageItem::Tab:
                // A tab starts again at the left margin, even if groups before it were not ended.
                indent.clear();
                out += L"[" + e.label + L"]\n";
                break;
            case PageItem::Group:
                out += indent + e.label + L"\n";
                indent += L"  ";
                break;
            case PageItem::EndGroup:
                // An EndGroup with no open group leaves the indent empty instead of shrinking it
                // below zero.
                if (indent.size() >= 2) indent.resize(indent.size() - 2);
                break;
            case PageItem::Item:
            case PageItem::EnumControl: {
                const ParameterObj* p = FindParameter(params, ToCString(e.name));
                std::wstring label = e.label;
                if (label.empty()) label = p && !p->Desc().displayName.empty() ? p->Desc().displayName : e.name;
                if (!p) {
                    out += indent + label + L": (no such parameter)\n";
                    break;
                }
                const XSI::CValue value = p->ValueAt(host->clock.CurrentFrame());
                out += indent + label + L": " +
                       (e.kind == PageItem::EnumControl ? ComboText(e, value)
                                                        : NumberText(value, Attribute(e, XSI::siUIDecimals))) +
                       L"\n";
                break;
            }
            case PageItem::StaticText: {
                std::wstring::size_type start = 0;
                // With "a\nb\n" this prints "a" and "b", then start reaches 4, the size, and the
                // loop stops without an empty third line. An empty text still prints one pair of
                // quotes, because start is 0.
                while (start <= e.name.size()) {
                    std::wstring::size_type end = e.name.find(L'\n', start);
                    if (end == std::wstring::npos) end = e.name.size();
                    if (start == end && start != 0 && end == e.name.size()) break;  // a final line break
                    out += indent + L"\"" + e.name.substr(start, end - start) + L"\"\n";
                    start = end + 1;
                }
                break;
            }
            case PageItem::Row:
            case PageItem::EndRow:
                break;
        }
    }
    return out;
}

bool Page::operator==(const Page& other) const {
    if (items.size() != other.items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PageItem& a = items[i];
        const PageItem& b = other.items[i];
        if (a.kind != b.kind || a.name != b.name || a.label != b.label || a.controlType != b.controlType ||
            !(a.choices == b.choices) || a.border != b.border || a.width != b.width || a.height != b.height ||
            a.attributes.size() != b.attributes.size())
            return false;
        // Attributes are compared by position, so the same set in another order makes the pages
        // differ. The sizes were found equal above, which keeps k in range for both.
        for (std::size_t k = 0; k < a.attributes.size(); ++k)
            if (a.attributes[k].first != b.attributes[k].first || a.attributes[k].second != b.attributes[k].second)
                return false;
    }
    return true;
}

}  // namespace sdk
