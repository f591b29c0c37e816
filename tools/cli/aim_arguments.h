// The host's side of a run as the command line gives it, alike for deform and view.
#ifndef VORREL_CLI_AIM_ARGUMENTS_H
#define VORREL_CLI_AIM_ARGUMENTS_H

#include "aim.h"
#include "arguments.h"

namespace vorrel {

// The presets' "host" blocks first, the command line's options over them. ToolError for
// a block that is wrong, or for --invert-weights with no weights to invert.
AimChoices AimChoicesOf(const Arguments& a);

}  // namespace vorrel

#endif
