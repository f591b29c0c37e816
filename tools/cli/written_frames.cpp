/*
 * Sorts out which frames of a set must be made, keeping the set's order. A path with nothing there
 * is added silently; a file that cannot be read or does not match the input is added with a
 * warning. The match covers object and point counts, not positions.
 */
#include "written_frames.h"

#include "mesh_error.h"
#include "mesh_file.h"
#include "output_pattern.h"

namespace vorrel {
namespace {

// Empty when the file is the frame the input makes; else what it lacks.
std::string Lack(const std::filesystem::path& file, const mesh::MeshDocument& input, unsigned jobs) {
    std::unique_ptr<mesh::MeshDocument> written;
    try {
        // A frame written for an input elsewhere names that input's pictures there.
        written = mesh::ReadMeshFile(file, jobs, mesh::OutsidePaths::Allow);
    } catch (const mesh::MeshError& e) {
        return e.what();
    }
    const auto& want = input.Objects();
    const auto& got = written->Objects();
    // Compared first, so that the loop below can index got by the input's objects.
    if (got.size() != want.size())
        return std::to_string(got.size()) + " objects where the input has " + std::to_string(want.size());
    for (std::size_t o = 0; o < want.size(); ++o)
        if (got[o].positions.size() != want[o].positions.size())
            return "object " + std::to_string(o) + " has " + std::to_string(got[o].positions.size()) +
                   " points where the input has " + std::to_string(want[o].positions.size());
    return "";
}

}  // namespace

FrameSet FramesNotWrittenWhole(const std::filesystem::path& output_pattern, const FrameSet& frames,
                               const mesh::MeshDocument& input, unsigned jobs, HostLog& log) {
    FrameSet missing;
    for (long long f : frames) {
        const std::filesystem::path file = OutputForFrame(output_pattern, f);
        std::error_code ec;
        // The link itself is looked at, so a dangling one counts as present and goes on to be
        // read. An error in ec counts as nothing there.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
            missing.push_back(f);
            continue;
        }
        const std::string lack = Lack(file, input, jobs);
        if (lack.empty()) continue;
        log.Warn(file.string() + " is not a whole frame (" + lack + "): making it again");
        missing.push_back(f);
    }
    return missing;
}

}  // namespace vorrel
