// The settings checks over a file's objects and a run's frames, found before the frames run:
// settings that cannot act on the file's geometry, that leave the result flat, or that carry
// its points beyond the noise lattice (settings_checks.h).
#ifndef VORREL_TOOLS_SETTINGS_WARNINGS_H
#define VORREL_TOOLS_SETTINGS_WARNINGS_H

#include <filesystem>
#include <string>
#include <vector>

#include "frame_set.h"
#include "host_log.h"
#include "host_options.h"
#include "mesh_document.h"
#include "parameter_plan.h"
#include "settings_checks.h"

namespace vorrel {

// What the settings checks read of a file's object.
CheckedObject CheckedObjectOf(const mesh::MeshObject& object);

// One warning line each, for the values the parameters take over the run's frames (not
// empty).
// ToolError for Swim on an object that several nodes place differently: one output
// cannot hold a deformation for each place.
// file names the input in the messages.
void CheckSettingsForFile(const HostOptions& options, const std::filesystem::path& file, const ParameterPlan& plan,
                          const FrameSet& frames, const std::vector<mesh::MeshObject>& objects, HostLog& log);

}  // namespace vorrel

#endif
