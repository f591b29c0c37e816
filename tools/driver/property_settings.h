// A parameter plan checked against one settings property: every name must be one of
// the property's parameters and every value fit the parameter's type. The names, types
// and ranges come from the property itself, the choices of a list-valued parameter from
// the combo on its page: such a parameter takes a choice's label or any number.
#ifndef VORREL_TOOLS_PROPERTY_SETTINGS_H
#define VORREL_TOOLS_PROPERTY_SETTINGS_H

#include <string>
#include <vector>

#include "host_log.h"
#include "page_choices.h"
#include "parameter_plan.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

class PropertySettings {
public:
    // ToolError for an unknown name (listing the valid ones) or a value of the wrong
    // kind; a warning naming the range for a value the host will clamp, or the choices
    // for a value that is none of them.
    PropertySettings(standin::Host& host, const XSI::CustomProperty& property, const ParameterPlan& plan,
                     HostLog* warnings);

    // Puts every setting, then every key, as an artist would in the host: from then on
    // the host's own animation gives each parameter its value at the current frame.
    void Apply(standin::Host& host, XSI::CustomProperty& property) const;

private:
    struct Key {
        std::wstring name;
        double frame;
        XSI::CValue value;
    };

    std::vector<std::pair<std::wstring, XSI::CValue>> m_settings;
    std::vector<Key> m_keys;
};

}  // namespace vorrel

#endif
