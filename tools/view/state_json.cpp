/*
 * Builds the JSON that describes a property's parameters and its page layout. ParametersJson joins
 * three sources for each parameter: the shared table row, the property's current value and the
 * state's keys. PageJson turns the layout into a flat list in its own order. Both pass host values
 * through ValueJson, so a value looks the same wherever it appears.
 */
#include "state_json.h"

#include <cmath>

#include "parameter_table.h"
#include "wide_text.h"

namespace vorrel::view {
namespace {

Json ValueJson(const XSI::CValue& value) {
    switch (value.GetType()) {
        case XSI::CValue::siEmpty: return nullptr;
        case XSI::CValue::siBool: return static_cast<bool>(value);
        case XSI::CValue::siFloat:
        case XSI::CValue::siDouble: {
            const double d = static_cast<double>(value);
            // JSON has no NaN or infinity, so these go out as null, just as an empty value does.
            return std::isfinite(d) ? Json(d) : Json(nullptr);
        }
        case XSI::CValue::siString: return ToUtf8(value.GetAsText().GetWideString());
        case XSI::CValue::siInt1: case XSI::CValue::siInt2: case XSI::CValue::siInt4:
        case XSI::CValue::siUInt1: case XSI::CValue::siUInt2: case XSI::CValue::siUInt4:
            // Going through double loses nothing, as it holds every integer of up to 32 bits
            // exactly.
            return static_cast<long long>(static_cast<double>(value));
        default: return ToUtf8(value.GetAsText().GetWideString());
    }
}

const char* KindName(standin::PageItem::Kind kind) {
    switch (kind) {
        case standin::PageItem::Tab: return "tab";
        case standin::PageItem::Group: return "group";
        case standin::PageItem::EndGroup: return "end_group";
        case standin::PageItem::Row: return "row";
        case standin::PageItem::EndRow: return "end_row";
        case standin::PageItem::Item: return "item";
        case standin::PageItem::EnumControl: return "combo";
        case standin::PageItem::StaticText: return "text";
    }
    // Reached only by a kind the switch does not list; a new kind needs its case above or its
    // entries go out with an empty name.
    return "";
}

}  // namespace

// The value comes from the property but the keys from the state, so the property must already have
// been brought to that state for the two to agree.
Json ParametersJson(standin::Host& host, const XSI::CustomProperty& property, const ViewState& state) {
    Json all = Json::array();
    const XSI::CParameterRefArray parameters = property.GetParameters();
    // The rows `vorrel params` lists, so that both say the same of each parameter.
    const std::vector<ParameterRow> rows = ParameterRows(host, property);
    for (long i = 0; i < parameters.GetCount(); ++i) {
        const XSI::Parameter p(parameters[i]);
        // Rows and parameters are matched by position alone, so ParameterRows has to keep the
        // order of GetParameters. Too few rows make at() throw.
        const ParameterRow& row = rows.at(static_cast<std::size_t>(i));
        const std::string& name = row.name;
        Json choices = Json::array();
        for (const Choice& c : row.choices) choices.push_back(Json{{"label", c.label}, {"value", c.value}});
        Json keys = Json::array();
        if (const auto found = state.keys.find(name); found != state.keys.end())
            for (const auto& key : found->second) {
                // Parsed without exceptions: the text 1.5 becomes a number, while text that is not
                // valid JSON, such as a bare word, is sent as a string.
                const Json value = Json::parse(key.second, nullptr, false);
                keys.push_back(Json::array({key.first, value.is_discarded() ? Json(key.second) : value}));
            }
        all.push_back(Json{{"name", name},
                           {"label", row.label},
                           {"description", row.description},
                           {"type", TypeName(row.type)},
                           {"default", ValueJson(row.default_value)},
                           {"min", ValueJson(row.hard_min)},
                           {"max", ValueJson(row.hard_max)},
                           {"soft_min", ValueJson(row.soft_min)},
                           {"soft_max", ValueJson(row.soft_max)},
                           {"choices", choices},
                           {"tab", row.tab},
                           {"group", row.group},
                           {"value", ValueJson(p.GetValue())},
                           {"keys", keys}});
    }
    return all;
}

// Groups and rows are not nested: a "group" entry opens one and a later "end_group" closes it, so
// the order of the entries carries the structure.
Json PageJson(const standin::Page& page) {
    Json items = Json::array();
    for (const standin::PageItem& item : page.items) {
        Json entry = {{"kind", KindName(item.kind)}};
        // Empty texts and zero sizes are left out, so a reader must take a missing key as not set.
        if (!item.name.empty()) entry["name"] = ToUtf8(item.name);
        if (!item.label.empty()) entry["label"] = ToUtf8(item.label);
        if (!item.controlType.empty()) entry["control"] = ToUtf8(item.controlType);
        if (item.kind == standin::PageItem::EnumControl) {
            Json choices = Json::array();
            // Choices alternate label and value. The test on c + 1 keeps the pair within the
            // array: five elements give two pairs, and the fifth is passed over.
            for (long c = 0; c + 1 < item.choices.GetCount(); c += 2)
                choices.push_back(Json{{"label", ToUtf8(item.choices[c].GetAsText().GetWideString())},
                                       {"value", ValueJson(item.choices[c + 1])}});
            entry["choices"] = choices;
        }
        // Sent for every group, even when it is false or zero, unlike the sizes below.
        if (item.kind == standin::PageItem::Group) entry["border"] = item.border;
        if (item.width) entry["width"] = item.width;
        if (item.height) entry["height"] = item.height;
        if (!item.attributes.empty()) {
            Json attributes = Json::object();
            for (const auto& [name, value] : item.attributes) attributes[ToUtf8(name)] = ValueJson(value);
            entry["attributes"] = attributes;
        }
        items.push_back(entry);
    }
    return items;
}

}  // namespace vorrel::view
