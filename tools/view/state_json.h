// The settings property as the page draws it: every parameter with its names, type,
// value, default and ranges, and the page that the plug-in's layout callback builds,
// entry by entry. Nothing here names a parameter: it all comes from the property.
#ifndef VORREL_VIEW_STATE_JSON_H
#define VORREL_VIEW_STATE_JSON_H

#include <nlohmann/json.hpp>

#include "standin.h"
#include "view_state.h"
#include "xsi.h"

namespace vorrel::view {

using Json = nlohmann::ordered_json;

// [{the fields of `vorrel params --json` ("name", "label", "description", "type":
// "boolean"|"integer"|"number", "default", "min", "max", "soft_min", "soft_max",
// "choices", "tab", "group"), "value" (at the host's current frame), "keys"}, ...]
Json ParametersJson(standin::Host& host, const XSI::CustomProperty& property, const ViewState& state);

// [{"kind": "tab"|"group"|"end_group"|"row"|"end_row"|"item"|"combo"|"text", ...}, ...]
Json PageJson(const standin::Page& page);

}  // namespace vorrel::view

#endif
