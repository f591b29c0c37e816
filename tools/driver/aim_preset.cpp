/*
 * Reads the "host" block of preset files into one set of choices. Each entry is checked as it is
 * met, the text ones by running their parser, but it is the text that is stored, to be parsed
 * again by AimOf. A preset that is not a JSON object or has no such block adds nothing here.
 */
#include "aim_preset.h"

#include <nlohmann/json.hpp>

#include "file_io.h"
#include "mesh_error.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// The choices written as text, each checked by the parser the run will read it with.
struct TextChoice {
    const char* name;
    const char* expected;
    // Called only for the ToolError it may throw; the parsed result is dropped.
    void (*check)(const std::string&);
    // A pointer to the field, so that one branch of AddPresetAim can store any of the table's
    // choices.
    std::optional<std::string> AimChoices::*member;
};

const TextChoice kTextChoices[] = {
    {"falloff", "\"sphere:...\", \"box:...\" or \"plane:...\"", [](const std::string& t) { ParseFalloff(t); }, &AimChoices::falloff},
    {"direction", "normal, x, y, z, radial:CX,CY,CZ or attribute:NAME", [](const std::string& t) { ParseDirection(t); },
     &AimChoices::direction},
    {"axis_scale", "\"SX,SY,SZ\"", [](const std::string& t) { ParseAxisScale(t); }, &AimChoices::axis_scale},
};

const TextChoice* TextChoiceNamed(const std::string& name) {
    for (const TextChoice& choice : kTextChoices)
        if (name == choice.name) return &choice;
    return nullptr;
}

}  // namespace

void AddPresetAim(const std::string& text, const std::string& file, AimChoices& aim) {
    using Json = nlohmann::ordered_json;
    // With exceptions off, malformed text gives a discarded value, which the next line tests.
    const Json preset = Json::parse(text, nullptr, false);
    if (preset.is_discarded() || !preset.is_object() || !preset.contains("host")) return;  // AddPreset says why
    const Json& host = preset["host"];
    if (!host.is_object()) throw ToolError(file + ": \"host\" must be an object");
    for (const auto& [name, value] : host.items()) {
        const std::string where = file + ": host." + name;
        if (name == "weights") {
            // The type is tested first because get would throw the library's own exception on a
            // value that is not a string.
            if (!value.is_string() || value.get<std::string>().empty())
                throw ToolError(where + ": expected the name of a vertex property or attribute");
            aim.weights = value.get<std::string>();
        } else if (name == "invert_weights") {
            if (!value.is_boolean()) throw ToolError(where + ": expected true or false");
            aim.invert_weights = value.get<bool>();
        } else if (const TextChoice* choice = TextChoiceNamed(name)) {
            if (!value.is_string()) throw ToolError(where + ": expected " + choice->expected);
            try {
                choice->check(value.get<std::string>());
            } catch (const ToolError& e) {
                throw ToolError(where + ": " + e.what());
            }
            aim.*choice->member = value.get<std::string>();
        } else {
            throw ToolError(where + ": unknown (expected weights, invert_weights, falloff, direction or axis_scale)");
        }
    }
}

AimChoices AimOfPresets(const std::vector<std::filesystem::path>& presets) {
    AimChoices aim;
    for (const auto& preset : presets) {
        try {
            // The same aim goes through each file in order, so presets merge entry by entry: if
            // the first sets falloff and direction and the second only direction, the first's
            // falloff stays.
            AddPresetAim(mesh::ReadWholeFile(preset), preset.string(), aim);
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
    }
    return aim;
}

}  // namespace vorrel
