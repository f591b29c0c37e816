#include "settings_warnings.h"

#include <algorithm>
#include <set>

#include "deformer_run.h"
#include "tool_error.h"

namespace vorrel {
namespace {

bool IsIdentity(const std::array<double, 16>& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[static_cast<std::size_t>(4 * r + c)] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The values that matter here over the frames: at the earliest and the latest, and at
// every key in between.
struct SeenValues {
    bool swim = false;
    int surface_decay = 0;
    int perlin_type = 0;
};

SeenValues ValuesOverFrames(const HostOptions& options, const ParameterPlan& plan, const FrameSet& frames) {
    // A host of its own whose log nobody reads: the run's hosts show the same messages.
    HostLog unread(true, false);
    DeformerRun run(options, unread);
    run.Set(plan);
    XSI::CustomProperty& property = run.Settings();
    const auto [first, last] = std::minmax_element(frames.begin(), frames.end());
    std::set<double> at{static_cast<double>(*first), static_cast<double>(*last)};
    for (const ParameterKey& k : plan.keys)
        if (k.frame > static_cast<double>(*first) && k.frame < static_cast<double>(*last)) at.insert(k.frame);
    SeenValues seen;
    for (double frame : at) {
        run.GoTo(frame);
        seen.swim = seen.swim || static_cast<bool>(property.GetParameterValue(XSI::CString(L"Swim")));
        const int decay = static_cast<int>(property.GetParameterValue(XSI::CString(L"Surface_decay")));
        const int type = static_cast<int>(property.GetParameterValue(XSI::CString(L"Perlin_type")));
        if (seen.surface_decay == 0) seen.surface_decay = decay;
        if (seen.perlin_type == 0) seen.perlin_type = type;
    }
    return seen;
}

}  // namespace

void CheckSettingsForFile(const HostOptions& options, const std::filesystem::path& file_path, const ParameterPlan& plan,
                          const FrameSet& frames, const std::vector<mesh::MeshObject>& objects, HostLog& log) {
    const SeenValues seen = ValuesOverFrames(options, plan, frames);
    const std::string file = file_path.string();
    if (seen.swim) {
        for (const mesh::MeshObject& o : objects)
            if (!o.nodes_that_disagree.empty())
                throw ToolError(file + ": " + o.name + " is shown by " + Joined(o.nodes_that_disagree) +
                                " with different transforms; with Swim on each would deform differently, and the "
                                "file holds its points once (turn Swim off, or give each node a mesh of its own)");
        const bool placed = std::any_of(objects.begin(), objects.end(), [](const mesh::MeshObject& o) {
            return o.transform && !IsIdentity(*o.transform);
        });
        if (!placed)
            log.Warn("Swim is on, but " + file +
                     " gives its geometry no transform: world space is object space, so Swim changes nothing");
    }
    if (seen.surface_decay != 0)
        log.Warn("Surface_decay=" + std::to_string(seen.surface_decay) + " fades NURBS surfaces only, and " + file +
                 " has none: it changes nothing");
    if (seen.perlin_type != 0)
        log.Warn("Perlin_type=" + std::to_string(seen.perlin_type) +
                 " is no noise type (the only one is 0, Perlin): the noise is the same at every point");
}

}  // namespace vorrel
