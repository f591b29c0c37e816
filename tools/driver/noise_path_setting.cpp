#include "noise_path_setting.h"

#include <cstdlib>

#include "noise_path_choice.h"
#include "tool_error.h"

namespace vorrel {
namespace {

using tq_xsi::NoisePath;

struct NamedPath {
    const char* name;
    NoisePath path;
};

const NamedPath kPaths[] = {
    {"reference", NoisePath::Reference},
    {"scalar", NoisePath::Scalar},
    {"sse2", NoisePath::Sse2},
    {"avx2", NoisePath::Avx2},
    {"avx512", NoisePath::Avx512},
};

const char* const kVariable = "VORREL_NOISE_PATH";

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

std::string NoisePathName(NoisePath path) {
    for (const NamedPath& p : kPaths)
        if (p.path == path) return p.name;
    return "best";
}

std::vector<std::string> AvailableNoisePaths() {
    std::vector<std::string> names;
    for (const NamedPath& p : kPaths)
        if (tq_xsi::Noise_path_available(p.path)) names.push_back(p.name);
    return names;
}

NoisePath NoisePathNamed(const std::string& name) {
    const std::string prefix = std::string(kVariable) + "=" + name + ": ";
    for (const NamedPath& p : kPaths) {
        if (name != p.name) continue;
        if (!tq_xsi::Noise_path_available(p.path))
            throw ToolError(prefix + "this processor cannot run that noise path; it runs " + Joined(AvailableNoisePaths()));
        return p.path;
    }
    throw ToolError(prefix + "no such noise path; this processor runs " + Joined(AvailableNoisePaths()));
}

std::optional<NoisePath> ApplyNoisePathSetting() {
    const char* value = std::getenv(kVariable);
    std::optional<NoisePath> path;
    if (value && *value) path = NoisePathNamed(value);
    standin::ForceNoisePath(path ? static_cast<int>(*path) : 0);
    return path;
}

std::string NoisePathInEffect() {
    const int path = standin::NoisePathInEffect();
    if (path == 0) return "";
    return NoisePathName(static_cast<NoisePath>(path));
}

}  // namespace vorrel
