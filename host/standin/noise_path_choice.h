// Which batch noise path a loaded plug-in runs, for checking one path's results against
// another's on one machine. A plug-in that knows the stand-in asks it, whenever it would
// take its own best path, through the C name standin_noise_path (int best) -> int: a host
// without that name leaves the plug-in's choice alone. Paths travel as the plug-in's own
// numbers, which the stand-in passes on without knowing them; 0 is none.
#ifndef STANDIN_NOISE_PATH_CHOICE_H
#define STANDIN_NOISE_PATH_CHOICE_H

#include "xsi_export.h"

namespace standin {

// The path every plug-in of the process takes in place of its best one from now on;
// 0 gives each its own choice back.
SICPPSDK_API void ForceNoisePath(int path);
// The path the last plug-in to ask was told to take (its own best unless forced); 0 while
// none has asked, as with a plug-in that never asks.
SICPPSDK_API int NoisePathInEffect();

}  // namespace standin

extern "C" SICPPSDK_API int standin_noise_path(int best);

#endif
