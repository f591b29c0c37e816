#include "parameter_table.h"

#include <map>

#include "number_text.h"
#include "wide_text.h"

namespace vorrel {
namespace {

std::string Text(const XSI::CString& s) { return ToUtf8(s.GetWideString()); }

// Where each control of the page is: its tab, group and own label.
struct Placement {
    std::string tab, group, label;
};

std::map<std::wstring, Placement> PlacementsOnPage(const standin::Page& page) {
    std::map<std::wstring, Placement> placements;
    std::string tab, group;
    for (const standin::PageItem& item : page.items) {
        switch (item.kind) {
            case standin::PageItem::Tab: tab = ToUtf8(item.label); group.clear(); break;
            case standin::PageItem::Group: group = ToUtf8(item.label); break;
            case standin::PageItem::EndGroup: group.clear(); break;
            case standin::PageItem::Item:
            case standin::PageItem::EnumControl:
                placements.try_emplace(item.name, Placement{tab, group, ToUtf8(item.label)});
                break;
            default: break;
        }
    }
    return placements;
}

}  // namespace

const char* TypeName(XSI::CValue::DataType type) {
    switch (type) {
        case XSI::CValue::siBool: return "boolean";
        case XSI::CValue::siDouble:
        case XSI::CValue::siFloat: return "number";
        default: return "integer";
    }
}

std::string ParameterValueText(XSI::CValue::DataType type, const XSI::CValue& value) {
    if (type == XSI::CValue::siBool) return static_cast<bool>(value) ? "true" : "false";
    const double d = static_cast<double>(value);
    if (type != XSI::CValue::siDouble && type != XSI::CValue::siFloat) return std::to_string(static_cast<long long>(d));
    return static_cast<double>(static_cast<float>(d)) == d ? mesh::ShortestText(static_cast<float>(d)) : mesh::ShortestText(d);
}

std::vector<ParameterRow> ParameterRows(standin::Host& host, const XSI::CustomProperty& property) {
    const std::map<std::wstring, Placement> placements = PlacementsOnPage(host.BuildPage(property));
    const PageChoices choices = ChoicesOfPage(host, property);
    std::vector<ParameterRow> rows;
    const XSI::CParameterRefArray all = property.GetParameters();
    for (long i = 0; i < all.GetCount(); ++i) {
        const XSI::Parameter parameter(all[i]);
        ParameterRow row;
        row.name = Text(parameter.GetScriptName());
        row.label = Text(parameter.GetDisplayName());
        row.description = Text(parameter.GetDescription());
        row.type = parameter.GetValueType();
        row.default_value = parameter.GetDefault();
        row.soft_min = parameter.GetSuggestedMin();
        row.soft_max = parameter.GetSuggestedMax();
        row.hard_min = parameter.GetMin();
        row.hard_max = parameter.GetMax();
        const auto placed = placements.find(parameter.GetScriptName().GetWideString());
        if (placed != placements.end()) {
            const Placement& p = placed->second;
            if (!p.label.empty()) row.label = p.label;  // a control's own label wins, as on the page
            row.tab = p.tab;
            row.group = p.group;
        }
        const auto listed = choices.find(row.name);
        if (listed != choices.end()) row.choices = listed->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vorrel
