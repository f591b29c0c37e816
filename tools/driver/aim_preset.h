// What a preset's "host" block says of the host's side of a run, beside the plug-in's
// "set" and "keys": {"host": {"weights": NAME, "invert_weights": true,
// "falloff": "sphere:CX,CY,CZ,INNER,OUTER" (or box:, plane:), "direction": "z", "axis_scale": "1,1,0.5"}}.
// A later preset's choice wins.
#ifndef VORREL_DRIVER_AIM_PRESET_H
#define VORREL_DRIVER_AIM_PRESET_H

#include <filesystem>
#include <string>
#include <vector>

#include "aim.h"

namespace vorrel {

// ToolError naming the file and the entry that is wrong.
void AddPresetAim(const std::string& text, const std::string& file, AimChoices& aim);
AimChoices AimOfPresets(const std::vector<std::filesystem::path>& presets);

}  // namespace vorrel

#endif
