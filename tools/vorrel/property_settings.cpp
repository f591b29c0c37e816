#include "property_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

// Convert takes types that are neither these nor siBool as whole numbers.
bool IsFloatType(XSI::CValue::DataType t) { return t == XSI::CValue::siDouble || t == XSI::CValue::siFloat; }

std::string Lower(std::string s) {
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Text(const XSI::CValue& v) { return ToUtf8(v.GetAsText().GetWideString()); }

XSI::Parameter FindParameter(const XSI::CustomProperty& property, const std::string& name) {
    XSI::Parameter parameter = property.GetParameter(XSI::CString(FromUtf8(name).c_str()));
    if (parameter.IsValid()) return parameter;
    std::string valid;
    const XSI::CParameterRefArray all = property.GetParameters();
    for (long i = 0; i < all.GetCount(); ++i)
        valid += (i ? ", " : "") + ToUtf8(XSI::Parameter(all[i]).GetScriptName().GetWideString());
    throw ToolError("unknown parameter '" + name + "' (valid names: " + valid + ")");
}

// The value in the parameter's kind; the host converts it to the exact type.
XSI::CValue Convert(const XSI::Parameter& parameter, const std::string& name, const std::string& text,
                    HostLog* warnings) {
    const XSI::CValue::DataType type = parameter.GetValueType();
    if (type == XSI::CValue::siBool) {
        const std::string t = Lower(text);
        if (t == "true" || t == "on" || t == "yes" || t == "1") return XSI::CValue(true);
        if (t == "false" || t == "off" || t == "no" || t == "0") return XSI::CValue(false);
        throw ToolError("parameter " + name + ": '" + text + "' is not true or false");
    }
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(number))
        throw ToolError("parameter " + name + ": '" + text + "' is not a number");
    if (!IsFloatType(type) && number != std::floor(number))
        throw ToolError("parameter " + name + ": '" + text + "' is not a whole number");
    const double low = static_cast<double>(parameter.GetMin()), high = static_cast<double>(parameter.GetMax());
    if (warnings && (number < low || number > high))
        warnings->Warn(name + "=" + text + " is outside its range " + Text(parameter.GetMin()) + ".." +
                       Text(parameter.GetMax()) + "; the host clamps it to " + Text(number < low ? parameter.GetMin()
                                                                                                 : parameter.GetMax()));
    if (IsFloatType(type)) return XSI::CValue(number);
    // Clamp before narrowing, so that a huge number reaches the host as its range's end.
    return XSI::CValue(static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, number))));
}

}  // namespace

PropertySettings::PropertySettings(const XSI::CustomProperty& property, const ParameterPlan& plan, HostLog* warnings) {
    for (const ParameterSetting& s : plan.settings) {
        const XSI::Parameter parameter = FindParameter(property, s.name);
        m_settings.emplace_back(FromUtf8(s.name), Convert(parameter, s.name, s.value, warnings));
    }
    for (const ParameterKey& k : plan.keys) {
        const XSI::Parameter parameter = FindParameter(property, k.name);
        Track& track = m_tracks[FromUtf8(k.name)];
        track.interpolate = IsFloatType(parameter.GetValueType());
        const XSI::CValue value = Convert(parameter, k.name, k.value, warnings);
        auto at = std::lower_bound(track.keys.begin(), track.keys.end(), k.frame,
                                   [](const Key& key, double f) { return key.frame < f; });
        if (at != track.keys.end() && at->frame == k.frame) at->value = value;
        else track.keys.insert(at, Key{k.frame, value});
    }
}

void PropertySettings::ApplyAt(XSI::CustomProperty& property, double frame) const {
    for (const auto& [name, value] : m_settings) property.PutParameterValue(XSI::CString(name.c_str()), value);
    for (const auto& [name, track] : m_tracks) {
        const std::vector<Key>& keys = track.keys;
        XSI::CValue value;
        if (frame <= keys.front().frame) {
            value = keys.front().value;
        } else if (frame >= keys.back().frame) {
            value = keys.back().value;
        } else {
            const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                               [](double f, const Key& key) { return f < key.frame; });
            const auto previous = next - 1;
            if (track.interpolate) {
                const double a = static_cast<double>(previous->value), b = static_cast<double>(next->value);
                const double u = (frame - previous->frame) / (next->frame - previous->frame);
                value = XSI::CValue(a + (b - a) * u);
            } else {
                value = previous->value;
            }
        }
        property.PutParameterValue(XSI::CString(name.c_str()), value);
    }
}

}  // namespace vorrel
