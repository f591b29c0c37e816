// Parameter values: conversion to the declared type, hard-range clamping and keys.
#include "parameter_object.h"

#include <algorithm>
#include <cmath>

#include "host_state.h"
#include "same_values.h"
#include "text.h"

namespace sdk {

namespace {

// Stores parameter values in their declared type and reads them back at a frame, either from one
// constant or from a list of keys. Writes pass through Coerce, which converts and clamps, before
// Put or PutKey stores the result; ValueAt relies on PutKey keeping the keys sorted with one per
// frame. Descriptions are converted first and then shared through the host, so parameters alike
// hold one copy.
bool IsNumericType(XSI::CValue::DataType t) {
    switch (t) {
        case XSI::CValue::siInt1: case XSI::CValue::siInt2: case XSI::CValue::siInt4:
        case XSI::CValue::siUInt1: case XSI::CValue::siUInt2: case XSI::CValue::siUInt4:
        case XSI::CValue::siFloat: case XSI::CValue::siDouble:
            return true;
        default:
            return false;
    }
}

bool IsFloatType(XSI::CValue::DataType t) {
    return t == XSI::CValue::siFloat || t == XSI::CValue::siDouble;
}

// The value in type t when it has such a form; empty values stay empty.
XSI::CValue Converted(const XSI::CValue& v, XSI::CValue::DataType t) {
    if (v.IsEmpty()) return v;
    XSI::CValue c(v);
    // The change is made on a copy, so a value that cannot take the type is returned as it was
    // given.
    if (!c.ChangeType(t).Succeeded()) return v;
    return c;
}

bool SameDesc(const ParamDesc& a, const ParamDesc& b) {
    return a.scriptName == b.scriptName && a.displayName == b.displayName && a.description == b.description &&
           a.type == b.type && a.classification == b.classification && a.capabilities == b.capabilities &&
           SameValue(a.defaultValue, b.defaultValue) && SameValue(a.minimum, b.minimum) &&
           SameValue(a.maximum, b.maximum) && SameValue(a.suggestedMinimum, b.suggestedMinimum) &&
           SameValue(a.suggestedMaximum, b.suggestedMaximum);
}

// The host's description alike, else this one, kept by the host for the next.
std::shared_ptr<const ParamDesc> Shared(HostState* host, ParamDesc desc) {
    if (!host) return std::make_shared<const ParamDesc>(std::move(desc));
    // A reference into the map, null on the first use of a script name, so the assignment below
    // also updates the host's entry. When a differing description replaces it, parameters made
    // earlier keep theirs through their own shared pointer.
    std::shared_ptr<const ParamDesc>& alike = host->alike.parameters[desc.scriptName];
    if (!alike || !SameDesc(*alike, desc)) alike = std::make_shared<const ParamDesc>(std::move(desc));
    return alike;
}

// Done before sharing, so that descriptions are compared in the declared type: for a double
// parameter, defaults given as 0L and 0.0 can then match.
ParamDesc ConvertedDesc(ParamDesc desc) {
    desc.defaultValue = Converted(desc.defaultValue, desc.type);
    desc.minimum = Converted(desc.minimum, desc.type);
    desc.maximum = Converted(desc.maximum, desc.type);
    desc.suggestedMinimum = Converted(desc.suggestedMinimum, desc.type);
    desc.suggestedMaximum = Converted(desc.suggestedMaximum, desc.type);
    return desc;
}

}  // namespace

XSI::CString ParamDefObj::Name() const { return ToCString(desc.scriptName); }

ParameterObj::ParameterObj(HostState* host, SdkObject* owner, ParamDesc desc)
    : SdkObject(host), m_owner(owner), m_desc(Shared(host, ConvertedDesc(std::move(desc)))) {
    m_value = m_desc->defaultValue;
}

XSI::CString ParameterObj::Name() const { return ToCString(m_desc->scriptName); }

XSI::CString ParameterObj::FullName() const {
    if (!m_owner) return Name();
    return m_owner->FullName() + L"." + Name();
}

XSI::CRef ParameterObj::Parent() const { return XSI::CRef(m_owner); }

bool ParameterObj::Coerce(const XSI::CValue& in, XSI::CValue& out) const {
    const XSI::CValue::DataType t = m_desc->type;
    if (IsNumericType(t)) {
        XSI::CValue probe(in);
        if (!probe.ChangeType(XSI::CValue::siDouble).Succeeded()) return false;
        double d = static_cast<double>(probe);
        // NaN compares false with both limits and would pass through the clamping unchanged.
        if (std::isnan(d)) return false;
        // Clamped as a double before the change to the declared type. With limits 0 and 1023, 2000
        // becomes 1023 and -5 becomes 0; an empty limit leaves that side open.
        if (!m_desc->minimum.IsEmpty()) d = std::max(d, static_cast<double>(m_desc->minimum));
        if (!m_desc->maximum.IsEmpty()) d = std::min(d, static_cast<double>(m_desc->maximum));
        out = XSI::CValue(d);
        return out.ChangeType(t).Succeeded();
    }
    if (t == XSI::CValue::siEmpty) {
        out = in;
        return true;
    }
    out = in;
    return out.ChangeType(t).Succeeded();
}

XSI::CValue ParameterObj::ValueAt(double frame) const {
    if (m_keys.empty()) return m_value;
    // A frame that is not a number lies between no two keys: it takes the first.
    if (!(frame > m_keys.front().first)) return m_keys.front().second;
    if (frame >= m_keys.back().first) return m_keys.back().second;
    // The two tests above leave the frame strictly between the first and last keys, so next is
    // neither the beginning nor the end and both neighbours exist.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), frame,
                                 [](double f, const std::pair<double, XSI::CValue>& k) { return f < k.first; });
    auto prev = next - 1;
    // Types other than float and double hold the earlier key's value: integer keys 1 at frame 10
    // and 5 at frame 20 give 1 at frame 19.
    if (!IsFloatType(m_desc->type)) return prev->second;
    const double a = static_cast<double>(prev->second);
    const double b = static_cast<double>(next->second);
    // For double keys 2.0 at frame 10 and 4.0 at frame 20, frame 15 gives u = 0.5 and the value
    // 3.0. The divisor is not zero because no two keys share a frame.
    double u = (frame - prev->first) / (next->first - prev->first);
    // Keys at frames far apart (-1e308 and 1e308) span more than a double holds: halved,
    // both differences are exact and their ratio the same.
    if (!std::isfinite(next->first - prev->first)) u = (frame / 2 - prev->first / 2) / (next->first / 2 - prev->first / 2);
    // The weighted form avoids computing b - a when that difference overflows, as between -1e308
    // and 1e308.
    XSI::CValue v(std::isfinite(b - a) ? a + (b - a) * u : a * (1 - u) + b * u);
    v.ChangeType(m_desc->type);
    return v;
}

XSI::CStatus ParameterObj::Put(const XSI::CValue& value, double frame) {
    // An animated parameter takes the write as a key at this frame; otherwise the frame is ignored
    // and the constant is replaced.
    if (IsAnimated()) return PutKey(frame, value);
    XSI::CValue v;
    if (!Coerce(value, v)) return XSI::CStatus::InvalidArgument;
    m_value = v;
    m_givenType = value.GetType();
    ++m_version;
    return XSI::CStatus::OK;
}

XSI::CStatus ParameterObj::PutKey(double frame, const XSI::CValue& value) {
    XSI::CValue v;
    // A NaN frame has no place in the sorted order that the searches here and in ValueAt depend
    // on.
    if (!std::isfinite(frame) || !Coerce(value, v)) return XSI::CStatus::InvalidArgument;
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), frame,
                               [](const std::pair<double, XSI::CValue>& k, double f) { return k.first < f; });
    // An existing key at exactly this frame is overwritten, which keeps frames unique; otherwise
    // the insertion point found above preserves the order.
    if (at != m_keys.end() && at->first == frame)
        at->second = v;
    else
        m_keys.insert(at, std::make_pair(frame, v));
    // Records the type the caller passed, not the declared type it was converted to.
    m_givenType = value.GetType();
    ++m_version;
    return XSI::CStatus::OK;
}

bool IsParameterType(long type) {
    switch (type) {
        case XSI::CValue::siInt1: case XSI::CValue::siInt2: case XSI::CValue::siInt4:
        case XSI::CValue::siUInt1: case XSI::CValue::siUInt2: case XSI::CValue::siUInt4:
        case XSI::CValue::siFloat: case XSI::CValue::siDouble: case XSI::CValue::siBool:
        case XSI::CValue::siString:
            return true;
        default:
            return false;
    }
}

ParameterObj* FindParameter(const ParamList* params, const XSI::CString& scriptName) {
    // Null is accepted so that an object's Parameters() can be passed on unchecked. The pointer
    // returned is not counted: it is valid only while the list or another holder keeps the
    // parameter.
    if (!params) return nullptr;
    for (const Counted<ParameterObj>& p : *params)
        if (p->Name() == scriptName) return p.get();
    return nullptr;
}

ParamDesc HostParamDesc(const std::wstring& name, XSI::CValue::DataType type, const XSI::CValue& def,
                        const XSI::CValue& min, const XSI::CValue& max) {
    ParamDesc s;
    s.scriptName = name;
    s.displayName = name;
    s.description = name;
    s.type = type;
    s.capabilities = 1;  // animatable
    s.defaultValue = def;
    // The hard limits double as the suggested ones; a caller may adjust the result before making a
    // parameter from it, as the host does with the display name of wirecol.
    s.minimum = s.suggestedMinimum = min;
    s.maximum = s.suggestedMaximum = max;
    return s;
}

}  // namespace sdk
