#include "parameter_plan.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "file_io.h"
#include "json_error_words.h"
#include "mesh_error.h"
#include "platform.h"
#include "tool_error.h"

namespace vorrel {
namespace {

using Json = nlohmann::ordered_json;

// Values keep their JSON text, so that a preset and a command line say the same thing.
std::string ValueText(const Json& value, const std::string& where) {
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    if (value.is_string()) return value.get<std::string>();
    throw ToolError(where + ": expected a number or true/false");
}

}  // namespace

bool operator==(const ParameterSetting& a, const ParameterSetting& b) { return a.name == b.name && a.value == b.value; }

bool operator==(const ParameterKey& a, const ParameterKey& b) {
    return a.name == b.name && a.frame == b.frame && a.value == b.value;
}

bool operator==(const ParameterPlan& a, const ParameterPlan& b) { return a.settings == b.settings && a.keys == b.keys; }

void AddPreset(const std::string& text, const std::string& file, ParameterPlan& plan) {
    Json preset;
    try {
        preset = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ToolError(file + ": byte " + std::to_string(e.byte) + ": not valid JSON");
    } catch (const Json::exception& e) {
        throw ToolError(file + ": not valid JSON: " + mesh::JsonErrorWords(e));  // a number past a double's range
    }
    if (!preset.is_object()) throw ToolError(file + ": expected an object with \"set\" and \"keys\"");
    // "host" is the host's side of the run, read apart (aim_preset.h).
    for (const auto& [section, content] : preset.items()) {
        if (section != "set" && section != "keys" && section != "host")
            throw ToolError(file + ": unknown section \"" + section + "\" (expected \"set\", \"keys\" or \"host\")");
        if (!content.is_object()) throw ToolError(file + ": \"" + section + "\" must be an object");
    }
    if (preset.contains("set"))
        for (const auto& [name, value] : preset["set"].items())
            plan.settings.push_back(ParameterSetting{name, ValueText(value, file + ": set." + name)});
    if (preset.contains("keys"))
        for (const auto& [name, keys] : preset["keys"].items()) {
            const std::string where = file + ": keys." + name;
            if (!keys.is_array()) throw ToolError(where + ": expected a list of [FRAME, VALUE] pairs");
            for (const Json& key : keys) {
                if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                    throw ToolError(where + ": expected a list of [FRAME, VALUE] pairs");
                plan.keys.push_back(ParameterKey{name, key[0].get<double>(), ValueText(key[1], where)});
            }
        }
}

std::filesystem::path ShippedPresetFolder(const char* argv0) {
    return ProgramPath(argv0).parent_path().parent_path() / "share" / "vorrel" / "presets";
}

std::filesystem::path PresetFile(const std::string& given, const std::filesystem::path& shipped) {
    const std::filesystem::path path(given);
    std::error_code ec;
    if (given.empty() || path.has_parent_path() || path.extension() == ".json" || std::filesystem::exists(path, ec))
        return path;
    const std::filesystem::path named = shipped / (given + ".json");
    if (std::filesystem::is_regular_file(named, ec)) return named;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw ToolError("--preset " + given + ": no such file, and no preset of that name is shipped (" +
                    (names.empty() ? "none is, in " + shipped.string() : "shipped: " + list) + ")");
}

ParameterPlan MakeParameterPlan(const std::vector<std::filesystem::path>& presets,
                                const std::vector<ParameterSetting>& settings, const std::vector<ParameterKey>& keys) {
    ParameterPlan plan;
    for (const auto& preset : presets) {
        try {
            AddPreset(mesh::ReadWholeFile(preset), preset.string(), plan);
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
    }
    plan.settings.insert(plan.settings.end(), settings.begin(), settings.end());
    plan.keys.insert(plan.keys.end(), keys.begin(), keys.end());
    return plan;
}

}  // namespace vorrel
