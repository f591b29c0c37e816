// `vorrel deform --manifest FILE.json`: the run's record, gathered frame by frame from
// the workers and written when the run has ended well.
#ifndef VORREL_CLI_DEFORM_MANIFEST_H
#define VORREL_CLI_DEFORM_MANIFEST_H

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "arguments.h"
#include "frame_run.h"
#include "host_log.h"
#include "run_manifest.h"
#include "tq_perlin_noise_fast.h"

namespace vorrel {

// This program as a manifest names it: version, its file's SHA-256, compiler and target.
RunManifest::Program ThisProgram();

// ToolError when VORREL_NOISE_PATH names a path but the loaded plug-in took none from
// the host; the path in effect otherwise ("unknown" when the plug-in does not say).
std::string CheckedNoisePathInEffect(const std::optional<tq_xsi::NoisePath>& asked, const std::filesystem::path& plugin);

// ToolError when the manifest would be the input or one of a frame's outputs.
void CheckManifestIsNoOutput(const Arguments& arguments, const std::vector<std::filesystem::path>& outputs);

class DeformManifest {
public:
    DeformManifest(const Arguments& arguments, const ParameterPlan& plan, const FrameSet& all);

    // From any worker, once a frame's files are in place: outputs, the mesh first.
    void Record(long long frame, const DeformedFrame& deformed, const std::vector<std::filesystem::path>& outputs);
    // After every frame: the rest of the record, written atomically.
    void Write(HostLog& log);

private:
    const Arguments& m_arguments;
    std::filesystem::path m_folder;
    RunManifest m_manifest;
    std::mutex m_mutex;
};

}  // namespace vorrel

#endif
