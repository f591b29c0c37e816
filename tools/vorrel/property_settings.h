// A parameter plan checked against one settings property: every name must be one of
// the property's parameters and every value fit the parameter's type. The names, types
// and ranges come from the property itself.
#ifndef VORREL_TOOLS_PROPERTY_SETTINGS_H
#define VORREL_TOOLS_PROPERTY_SETTINGS_H

#include <map>
#include <string>
#include <vector>

#include "host_log.h"
#include "parameter_plan.h"
#include "xsi.h"

namespace vorrel {

class PropertySettings {
public:
    // ToolError for an unknown name (listing the valid ones) or a value of the wrong
    // kind; a warning naming the range for a value the host will clamp.
    PropertySettings(const XSI::CustomProperty& property, const ParameterPlan& plan, HostLog* warnings);

    // Puts every setting, then each animated parameter's value at frame: linear between
    // keys for floating-point parameters, held from the previous key for the others,
    // held before the first and after the last key.
    void ApplyAt(XSI::CustomProperty& property, double frame) const;


private:
    struct Key {
        double frame;
        XSI::CValue value;
    };
    struct Track {
        bool interpolate = false;
        std::vector<Key> keys;  // sorted by frame
    };

    std::vector<std::pair<std::wstring, XSI::CValue>> m_settings;
    std::map<std::wstring, Track> m_tracks;
};

}  // namespace vorrel

#endif
