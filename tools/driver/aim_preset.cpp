#include "aim_preset.h"

#include <nlohmann/json.hpp>

#include "file_io.h"
#include "mesh_error.h"
#include "point_composition.h"
#include "tool_error.h"

namespace vorrel {

void AddPresetAim(const std::string& text, const std::string& file, AimChoices& aim) {
    using Json = nlohmann::ordered_json;
    const Json preset = Json::parse(text, nullptr, false);
    if (preset.is_discarded() || !preset.is_object() || !preset.contains("host")) return;  // AddPreset says why
    const Json& host = preset["host"];
    if (!host.is_object()) throw ToolError(file + ": \"host\" must be an object");
    for (const auto& [name, value] : host.items()) {
        const std::string where = file + ": host." + name;
        if (name == "weights") {
            if (!value.is_string() || value.get<std::string>().empty())
                throw ToolError(where + ": expected the name of a vertex property or attribute");
            aim.weights = value.get<std::string>();
        } else if (name == "invert_weights") {
            if (!value.is_boolean()) throw ToolError(where + ": expected true or false");
            aim.invert_weights = value.get<bool>();
        } else if (name == "falloff") {
            if (!value.is_string()) throw ToolError(where + ": expected \"sphere:CX,CY,CZ,INNER,OUTER\"");
            try {
                ParseFalloff(value.get<std::string>());
            } catch (const ToolError& e) {
                throw ToolError(where + ": " + e.what());
            }
            aim.falloff = value.get<std::string>();
        } else {
            throw ToolError(where + ": unknown (expected weights, invert_weights or falloff)");
        }
    }
}

AimChoices AimOfPresets(const std::vector<std::filesystem::path>& presets) {
    AimChoices aim;
    for (const auto& preset : presets) {
        try {
            AddPresetAim(mesh::ReadWholeFile(preset), preset.string(), aim);
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
    }
    return aim;
}

}  // namespace vorrel
