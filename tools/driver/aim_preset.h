// What a preset's "host" block says of the host's side of a run, beside the plug-in's
// "set" and "keys": {"host": {"weights": NAME, "invert_weights": true,
// "falloff": "sphere:CX,CY,CZ,INNER,OUTER"}}. A later preset's choice wins.
#ifndef VORREL_DRIVER_AIM_PRESET_H
#define VORREL_DRIVER_AIM_PRESET_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorrel {

struct AimChoices {
    std::optional<std::string> weights;
    std::optional<bool> invert_weights;
    std::optional<std::string> falloff;
};

// ToolError naming the file and the entry that is wrong.
void AddPresetAim(const std::string& text, const std::string& file, AimChoices& aim);
AimChoices AimOfPresets(const std::vector<std::filesystem::path>& presets);

}  // namespace vorrel

#endif
