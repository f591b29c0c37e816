#include "output_checks.h"

#include "mesh_file.h"
#include "output_pattern.h"
#include "tool_error.h"

namespace vorrel {
namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

void CheckOutputs(const std::filesystem::path& input, const std::filesystem::path& output, const FrameSet& frames) {
    const mesh::Format in = mesh::FormatOfPath(input), out = mesh::FormatOfPath(output);
    if (in != out)
        throw ToolError(output.string() + ": the output must have the input's format (" + input.extension().string() + ")");
    for (long long f : frames)
        if (SameFile(OutputForFrame(output, f), input))
            throw ToolError(OutputForFrame(output, f).string() + ": the output would overwrite the input");
}

}  // namespace vorrel
