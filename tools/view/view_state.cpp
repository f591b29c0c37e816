/*
 * Makes each next view state by copying the last one, and turns a state into a parameter plan or
 * preset text. Merged and Unkeyed leave their input untouched, so a reader still holding the older
 * state is undisturbed. Delta compares two states' settings and keys, but not their aim.
 */
#include "view_state.h"

#include <nlohmann/json.hpp>

namespace vorrel::view {
namespace {

using Json = nlohmann::ordered_json;

// Values were JSON or command-line text: numbers and true/false go back as JSON values.
Json ValueJson(const std::string& text) {
    // Parsing with exceptions off gives a discarded value for plain text, which then goes back as
    // a string. "0.5" becomes a number and "true" a boolean, while "null" and "[1,2]" parse but
    // stay strings.
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && (parsed.is_number() || parsed.is_boolean())) return parsed;
    return text;
}

Json FrameJson(double frame) {
    // A whole frame is written as an integer: 12.0 appears as 12, while 12.5 stays as it is.
    if (frame == static_cast<double>(static_cast<long long>(frame))) return static_cast<long long>(frame);
    return frame;
}

}  // namespace

ViewState Merged(const ViewState& state, const ParameterPlan& change) {
    ViewState next = state;
    ++next.version;
    for (const ParameterSetting& s : change.settings) next.settings[s.name] = s.value;
    for (const ParameterKey& k : change.keys) next.keys[k.name][k.frame] = k.value;
    return next;
}

ViewState Unkeyed(const ViewState& state, const std::string& name) {
    ViewState next = state;
    ++next.version;
    // The name's entry in settings stays, so PlanOf still passes that value on. The version rises
    // even when the parameter had no keys.
    next.keys.erase(name);
    return next;
}

ParameterPlan PlanOf(const ViewState& state) {
    ParameterPlan plan;
    for (const auto& [name, value] : state.settings) plan.settings.push_back(ParameterSetting{name, value});
    for (const auto& [name, keys] : state.keys)
        for (const auto& [frame, value] : keys) plan.keys.push_back(ParameterKey{name, frame, value});
    return plan;
}

std::optional<ParameterPlan> Delta(const ViewState& from, const ViewState& to) {
    for (const auto& [name, keys] : from.keys) {
        const auto now = to.keys.find(name);
        if (now == to.keys.end()) return std::nullopt;
        for (const auto& key : keys)
            if (!now->second.count(key.first)) return std::nullopt;
    }
    for (const auto& setting : from.settings)
        if (!to.settings.count(setting.first)) return std::nullopt;
    ParameterPlan plan;
    for (const auto& [name, value] : to.settings) {
        const auto before = from.settings.find(name);
        // Values are compared as text, so "1" turning into "1.0" counts as a change.
        if (before != from.settings.end() && before->second == value) continue;
        // A keyed parameter takes its value from its keys: putting a value on it would
        // key it at the current frame, which the preset's plan never does.
        if (from.keys.count(name)) continue;
        plan.settings.push_back(ParameterSetting{name, value});
    }
    for (const auto& [name, keys] : to.keys) {
        const auto before = from.keys.find(name);
        for (const auto& [frame, value] : keys) {
            // With keys {1: "0", 10: "5"} becoming {1: "0", 10: "7", 20: "9"}, only frames 10 and
            // 20 enter the plan. Had frame 1 gone, the check at the top would have returned
            // nothing.
            if (before != from.keys.end()) {
                const auto key = before->second.find(frame);
                if (key != before->second.end() && key->second == value) continue;
            }
            plan.keys.push_back(ParameterKey{name, frame, value});
        }
    }
    return plan;
}

std::string PresetText(const ViewState& state) {
    Json preset = {{"set", Json::object()}, {"keys", Json::object()}};
    for (const auto& [name, value] : state.settings) preset["set"][name] = ValueJson(value);
    for (const auto& [name, keys] : state.keys) {
        Json list = Json::array();
        for (const auto& [frame, value] : keys) list.push_back(Json::array({FrameJson(frame), ValueJson(value)}));
        preset["keys"][name] = list;
    }
    if (state.aim) {
        const AimChoices& c = state.aim->choices;
        Json host = Json::object();
        if (c.weights) host["weights"] = *c.weights;
        // False is left out like an unset choice, so alone it makes no "host" block.
        if (c.invert_weights.value_or(false)) host["invert_weights"] = true;
        if (c.falloff) host["falloff"] = *c.falloff;
        if (c.direction) host["direction"] = *c.direction;
        if (c.axis_scale) host["axis_scale"] = *c.axis_scale;
        if (!host.empty()) preset["host"] = host;
    }
    return preset.dump(2) + "\n";
}

}  // namespace vorrel::view
