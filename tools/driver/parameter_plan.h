// The parameter values and keys a run asks for: from preset files first, then the
// settings and keys given one by one, in the order given. Nothing here knows the
// parameters; the plan is checked against the property when it is applied.
#ifndef VORREL_TOOLS_PARAMETER_PLAN_H
#define VORREL_TOOLS_PARAMETER_PLAN_H

#include <filesystem>
#include <string>
#include <vector>

namespace vorrel {

// NAME=VALUE, the value as written.
struct ParameterSetting {
    std::string name;
    std::string value;
};

// NAME=FRAME:VALUE.
struct ParameterKey {
    std::string name;
    double frame = 0.0;
    std::string value;
};

struct ParameterPlan {
    std::vector<ParameterSetting> settings;
    std::vector<ParameterKey> keys;
};

// The same names, frames and values as written, in the same order.
bool operator==(const ParameterSetting& a, const ParameterSetting& b);
bool operator==(const ParameterKey& a, const ParameterKey& b);
bool operator==(const ParameterPlan& a, const ParameterPlan& b);

// Reads every preset file (ToolError naming the file and what is wrong) and adds the
// settings and keys after them. A preset holds
//   {"set": {"NAME": VALUE, ...}, "keys": {"NAME": [[FRAME, VALUE], ...], ...}}
ParameterPlan MakeParameterPlan(const std::vector<std::filesystem::path>& presets,
                                const std::vector<ParameterSetting>& settings, const std::vector<ParameterKey>& keys);

// Adds a preset's settings and keys to the plan; text is the preset, file names it in
// the ToolError.
void AddPreset(const std::string& text, const std::string& file, ParameterPlan& plan);

// The folder of the presets shipped with the tools: share/vorrel/presets beside the
// program's bin folder, where the install puts them and the build copies them.
std::filesystem::path ShippedPresetFolder(const char* argv0);

// The file a preset is given by: the path itself when it has a folder, ends in .json or
// is a file; otherwise the bare name of a shipped preset (the file NAME.json in shipped).
// ToolError for a bare name that is neither, naming the shipped presets.
std::filesystem::path PresetFile(const std::string& given, const std::filesystem::path& shipped);

}  // namespace vorrel

#endif
