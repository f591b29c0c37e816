// The parameter values and keys a run asks for: from preset files first, then from
// --set and --key, in the order given. Nothing here knows the parameters; the plan is
// checked against the property when it is applied.
#ifndef VORREL_TOOLS_PARAMETER_PLAN_H
#define VORREL_TOOLS_PARAMETER_PLAN_H

#include <string>
#include <vector>

#include "arguments.h"

namespace vorrel {

struct ParameterPlan {
    std::vector<ParameterSetting> settings;
    std::vector<ParameterKey> keys;
};

// Reads every --preset file (ToolError naming the file and what is wrong) and adds the
// command line's settings and keys after them. A preset holds
//   {"set": {"NAME": VALUE, ...}, "keys": {"NAME": [[FRAME, VALUE], ...], ...}}
ParameterPlan MakeParameterPlan(const Arguments& arguments);

// Adds a preset's settings and keys to the plan; text is the preset, file names it in
// the ToolError.
void AddPreset(const std::string& text, const std::string& file, ParameterPlan& plan);

}  // namespace vorrel

#endif
