// The settings property's parameters as a user looks them up: what each one is called,
// its type, default and ranges, its choices, and where it sits on the page. Read from
// the property and the page the loaded plug-in builds, never from a list of our own.
#ifndef VORREL_TOOLS_PARAMETER_TABLE_H
#define VORREL_TOOLS_PARAMETER_TABLE_H

#include <string>
#include <vector>

#include "page_choices.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

struct ParameterRow {
    std::string name;   // the script name, as --set takes it
    std::string label;  // as the page shows it
    std::string description;
    XSI::CValue::DataType type = XSI::CValue::siEmpty;
    XSI::CValue default_value, soft_min, soft_max, hard_min, hard_max;
    std::vector<Choice> choices;  // the combo's, when the page shows one
    std::string tab, group;  // empty when the page does not show it
};

// The property's parameters in their order.
std::vector<ParameterRow> ParameterRows(standin::Host& host, const XSI::CustomProperty& property);

// "boolean", "integer" or "number": the type names of every listing of the parameters.
const char* TypeName(XSI::CValue::DataType type);

// A value of a parameter of that type as a person writes it: "true", "3", "0.0001" (a
// single-precision value in its shortest form, as the host was given it).
std::string ParameterValueText(XSI::CValue::DataType type, const XSI::CValue& value);

}  // namespace vorrel

#endif
