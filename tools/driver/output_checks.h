// What an output name must be before anything is read or written: the input's format,
// and never the input itself for any frame of the range.
#ifndef VORREL_TOOLS_OUTPUT_CHECKS_H
#define VORREL_TOOLS_OUTPUT_CHECKS_H

#include <filesystem>

#include "frame_set.h"

namespace vorrel {

// ToolError naming the output.
void CheckOutputs(const std::filesystem::path& input, const std::filesystem::path& output, const FrameSet& frames);

}  // namespace vorrel

#endif
