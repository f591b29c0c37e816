/*
 * Checks a whole parameter plan against a property and then puts it there, in two separate steps.
 * The constructor finds each name with FindParameter and turns each text into a host value with
 * Convert, so a bad name or value throws before Apply can be called. Apply then works from the
 * stored wide names and converted values and does no checking of its own beyond the host's answer
 * to a key.
 */
#include "property_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "number_text.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

// Every other type except siBool is handled by Convert as a whole number.
bool IsFloatType(XSI::CValue::DataType t) { return t == XSI::CValue::siDouble || t == XSI::CValue::siFloat; }

// The lambda takes unsigned char because tolower is undefined for negative values, which the bytes
// of non-ASCII text can be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Looked up in the property's own list: asking the host for a missing name would log a
// host error besides ours.
XSI::Parameter FindParameter(const XSI::CustomProperty& property, const std::string& name) {
    // Names must match exactly, case included. The list of valid names grows during the search and
    // is used only when nothing matches.
    const std::wstring wanted = FromUtf8(name);
    std::string valid;
    const XSI::CParameterRefArray all = property.GetParameters();
    for (long i = 0; i < all.GetCount(); ++i) {
        const XSI::Parameter parameter(all[i]);
        const std::wstring script_name = parameter.GetScriptName().GetWideString();
        if (script_name == wanted) return parameter;
        valid += (i ? ", " : "") + ToUtf8(script_name);
    }
    throw ToolError("unknown parameter '" + name + "' (valid names: " + valid + ")");
}

// A range's end as the host was given it: single-precision ends in their shortest form.
std::string RangeEnd(const XSI::CValue& v) {
    const double d = static_cast<double>(v);
    // 0.1f widened to double is 0.10000000149011612; it survives the round trip through float and
    // so prints as 0.1 in a warning.
    return static_cast<double>(static_cast<float>(d)) == d ? mesh::ShortestText(static_cast<float>(d))
                                                           : mesh::ShortestText(d);
}

// The value in the parameter's kind; the host converts it to the exact type.
XSI::CValue Convert(const XSI::Parameter& parameter, const std::string& name, const std::string& text,
                    const PageChoices& page_choices, HostLog* warnings) {
    const XSI::CValue::DataType type = parameter.GetValueType();
    if (type == XSI::CValue::siBool) {
        const std::string t = Lower(text);
        if (t == "true" || t == "on" || t == "yes" || t == "1") return XSI::CValue(true);
        if (t == "false" || t == "off" || t == "no" || t == "0") return XSI::CValue(false);
        throw ToolError("parameter " + name + ": '" + text + "' is not true or false");
    }
    const auto listed = page_choices.find(name);
    const std::vector<Choice>* choices = listed == page_choices.end() ? nullptr : &listed->second;
    // Labels are tried before numbers, so a choice labelled "2" with the value 5 gives 5. A label
    // must match exactly, and its value skips the number and range checks below.
    if (choices)
        for (const Choice& c : *choices)
            if (c.label == text) return XSI::CValue(c.value);
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    // The whole text must be used up, so "3x" and "3 " are refused. The finite test is needed
    // because from_chars also accepts "inf" and "nan".
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(number))
        throw ToolError("parameter " + name + ": '" + text + "' is not a number" +
                        (choices ? " or one of its choices (" + ChoiceList(*choices) + ")" : std::string()));
    // "2.0" passes for a whole-number parameter, "2.5" does not.
    if (!IsFloatType(type) && number != std::floor(number))
        throw ToolError("parameter " + name + ": '" + text + "' is not a whole number");
    const double low = static_cast<double>(parameter.GetMin()), high = static_cast<double>(parameter.GetMax());
    // Only warns; the number goes on unchanged. A null warnings silences both messages but none of
    // the errors, and a number out of range gets the range message alone, even if it is also none
    // of the choices.
    if (warnings && (number < low || number > high))
        warnings->Warn(name + "=" + text + " is outside its range " + RangeEnd(parameter.GetMin()) + ".." +
                       RangeEnd(parameter.GetMax()) + "; the host clamps it to " +
                       RangeEnd(number < low ? parameter.GetMin() : parameter.GetMax()));
    else if (warnings && choices &&
             std::none_of(choices->begin(), choices->end(), [number](const Choice& c) { return c.value == number; }))
        warnings->Warn(name + "=" + text + " is none of its choices (" + ChoiceList(*choices) + ")");
    // Casting a double beyond int's range is undefined, so a whole number such as 3e9 becomes
    // 2147483647 below.
    if (IsFloatType(type)) return XSI::CValue(number);
    // Clamp before narrowing, so that a huge number reaches the host as its range's end.
    return XSI::CValue(static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, number))));
}

}  // namespace

PropertySettings::PropertySettings(standin::Host& host, const XSI::CustomProperty& property, const ParameterPlan& plan,
                                   HostLog* warnings) {
    // Read once and shared by all the settings and keys.
    const PageChoices choices = ChoicesOfPage(host, property);
    // Plan order is kept and a repeated name is stored again, so Apply puts both values in that
    // order.
    for (const ParameterSetting& s : plan.settings) {
        const XSI::Parameter parameter = FindParameter(property, s.name);
        m_settings.emplace_back(FromUtf8(s.name), Convert(parameter, s.name, s.value, choices, warnings));
    }
    for (const ParameterKey& k : plan.keys) {
        const XSI::Parameter parameter = FindParameter(property, k.name);
        m_keys.push_back(Key{FromUtf8(k.name), k.frame, Convert(parameter, k.name, k.value, choices, warnings)});
    }
}

// The property needs the same parameters as the one checked at construction, because names are not
// looked up again. When a key is refused, the settings and keys already put stay in place.
void PropertySettings::Apply(standin::Host& host, XSI::CustomProperty& property) const {
    for (const auto& [name, value] : m_settings) property.PutParameterValue(XSI::CString(name.c_str()), value);
    for (const Key& key : m_keys) {
        const XSI::Parameter parameter = property.GetParameter(XSI::CString(key.name.c_str()));
        if (!host.SetKey(parameter, key.frame, key.value))
            throw ToolError("the host refused the key " + ToUtf8(key.name) + " at frame " + std::to_string(key.frame));
    }
}

}  // namespace vorrel
