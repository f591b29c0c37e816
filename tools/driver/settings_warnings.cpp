/*
 * Plays the run's plan on a private deformer host, records the settings at the frames where they
 * can matter, and sets them against each object's box and transform. CheckSettings turns both into
 * messages, which go to the caller's log. An object that Swim cannot handle throws before the
 * first of those warnings is logged.
 */
#include "settings_warnings.h"

#include <algorithm>
#include <set>

#include "deformer_run.h"
#include "settings_checks.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// Commas between names and "and" before the last: three names read "a, b and c", one name stands
// alone, none gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The settings over the frames: at the earliest and the latest, and at every key in between.
std::vector<SeenSettings> SettingsOverFrames(const HostOptions& options, const ParameterPlan& plan,
                                             const FrameSet& frames) {
    // A host of its own whose log nobody reads: the run's hosts show the same messages.
    HostLog unread(true, false);
    DeformerRun run(options, unread);
    run.Set(plan);
    // The frames need not be in order, but there must be at least one: both iterators are
    // dereferenced below.
    const auto [first, last] = std::minmax_element(frames.begin(), frames.end());
    std::vector<SeenSettings> seen;
    for (double frame : FramesToCheck(static_cast<double>(*first), static_cast<double>(*last), plan)) {
        // SeeSettings reads the values at the host's current frame, so the move has to come first.
        run.GoTo(frame);
        seen.push_back(SeeSettings(run.Host(), run.Settings()));
    }
    return seen;
}

}  // namespace

// The nurbs flag keeps its default of false, so a nonzero Surface_decay on a file's objects draws
// a warning.
CheckedObject CheckedObjectOf(const mesh::MeshObject& o) {
    CheckedObject checked;
    checked.name = o.name;
    checked.transform = o.transform;
    for (std::size_t i = 0; i < o.positions.size(); ++i) {
        const double p[3] = {o.positions[i].x, o.positions[i].y, o.positions[i].z};
        for (std::size_t c = 0; c < 3; ++c) {
            // The first point seeds the box; otherwise points between 5 and 7 would get a low of
            // 0. Without points the box stays at the origin with a diagonal of 0, which the scale
            // check skips.
            if (i == 0 || p[c] < checked.low[c]) checked.low[c] = p[c];
            if (i == 0 || p[c] > checked.high[c]) checked.high[c] = p[c];
        }
    }
    return checked;
}

void CheckSettingsForFile(const HostOptions& options, const std::filesystem::path& file_path, const ParameterPlan& plan,
                          const FrameSet& frames, const std::vector<mesh::MeshObject>& objects, HostLog& log) {
    const std::vector<SeenSettings> seen = SettingsOverFrames(options, plan, frames);
    const std::string file = file_path.string();
    // One frame with Swim on is enough to refuse the object below, even if it is off at the
    // others.
    const bool swim = std::any_of(seen.begin(), seen.end(), [](const SeenSettings& s) { return s.swim; });
    std::vector<CheckedObject> checked;
    for (const mesh::MeshObject& o : objects) {
        if (swim && !o.nodes_that_disagree.empty())
            throw ToolError(file + ": " + o.name + " is shown by " + Joined(o.nodes_that_disagree) +
                            " with different transforms; with Swim on each would deform differently, and the "
                            "file holds its points once (turn Swim off, or give each node a mesh of its own)");
        checked.push_back(CheckedObjectOf(o));
    }
    for (const SettingWarning& w : CheckSettings(seen, checked, file)) log.Warn(w.message);
}

}  // namespace vorrel
