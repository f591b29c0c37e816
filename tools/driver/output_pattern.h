// Output names for frame ranges: the first run of '#' in the file name stands for the
// frame number, zero-padded to the run's length.
#ifndef VORREL_TOOLS_OUTPUT_PATTERN_H
#define VORREL_TOOLS_OUTPUT_PATTERN_H

#include <filesystem>

namespace vorrel {

// "out_####.obj", 7 -> "out_0007.obj"; -3 -> "out_-003.obj". A name without '#' is
// returned as it is.
std::filesystem::path OutputForFrame(const std::filesystem::path& pattern, long long frame);

}  // namespace vorrel

#endif
