// VORREL_NOISE_PATH: which batch noise path the loaded plug-ins run, so that a run made
// on one path can be checked on another on the same machine. Every face reads it when it
// loads a plug-in; the stand-in passes it on to the plug-in, which reads nothing itself.
#ifndef VORREL_DRIVER_NOISE_PATH_SETTING_H
#define VORREL_DRIVER_NOISE_PATH_SETTING_H

#include <optional>
#include <string>
#include <vector>

#include "tq_perlin_noise_fast.h"

namespace vorrel {

// "reference", "scalar", "sse2", "avx2", "avx512": the names the variable and a manifest use.
std::string NoisePathName(tq_xsi::NoisePath path);
// The named paths this processor runs, in the order of the names.
std::vector<std::string> AvailableNoisePaths();

// The path a value of the variable names: ToolError for an unknown name or a path this
// processor cannot run, naming the ones it can.
tq_xsi::NoisePath NoisePathNamed(const std::string& name);

// Reads the variable and tells the stand-in the path it names (or that none is forced):
// ToolError as NoisePathNamed. The path asked for, if any.
std::optional<tq_xsi::NoisePath> ApplyNoisePathSetting();

// The path the loaded plug-ins last ran, by name; empty when no plug-in told the stand-in.
std::string NoisePathInEffect();

}  // namespace vorrel

#endif
