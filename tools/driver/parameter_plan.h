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

}  // namespace vorrel

#endif
