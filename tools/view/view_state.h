// What the page has set: each parameter's value and keys, and the host's side of the run,
// as a preset file holds them.
// A state is never changed once made; a change makes the next one, with a new version.
#ifndef VORREL_VIEW_VIEW_STATE_H
#define VORREL_VIEW_VIEW_STATE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "parameter_plan.h"
#include "view_aim.h"

namespace vorrel::view {

struct ViewState {
    std::uint64_t version = 0;
    std::map<std::string, std::string> settings;                   // name -> value as written
    std::map<std::string, std::map<double, std::string>> keys;     // name -> frame -> value
    std::shared_ptr<const ViewAim> aim;                            // null: nothing for the host to do
};

// The state with a plan's settings and keys put on top (a later value for the same
// name or frame wins), one version on.
ViewState Merged(const ViewState& state, const ParameterPlan& change);
// The state without any key of the parameter, one version on.
ViewState Unkeyed(const ViewState& state, const std::string& name);

// The plan that `vorrel deform --preset` would make of the state's preset file.
ParameterPlan PlanOf(const ViewState& state);

// What to put on a property that holds `from` so that it holds `to`, as the same
// property given PlanOf(to) would; nothing when that cannot be done by adding (a key
// or a setting went away), and the property must start again.
std::optional<ParameterPlan> Delta(const ViewState& from, const ViewState& to);

// The preset file: {"set": {...}, "keys": {"NAME": [[FRAME, VALUE], ...]}}, and a "host"
// block of the host's choices when any is made.
std::string PresetText(const ViewState& state);

}  // namespace vorrel::view

#endif
