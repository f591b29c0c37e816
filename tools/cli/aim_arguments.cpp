/*
 * Lays the command line's aim options over those of the presets and checks the merged result.
 */
#include "aim_arguments.h"

#include "aim_preset.h"
#include "tool_error.h"

namespace vorrel {

AimChoices AimChoicesOf(const Arguments& a) {
    AimChoices given;
    given.weights = a.weights;
    // Left unset without the flag, since false would count as a choice of its own.
    if (a.invert_weights) given.invert_weights = true;
    given.falloff = a.falloff;
    given.direction = a.direction;
    given.axis_scale = a.axis_scale;
    const AimChoices choices = Over(AimOfPresets(a.presets), given);
    if (choices.invert_weights.value_or(false) && !choices.weights)
        throw ToolError("--invert-weights: there are no --weights to invert");
    return choices;
}

}  // namespace vorrel
