// Settings that cannot do anything for the file at hand, found before the frames run:
// Swim on geometry that the file places nowhere, Surface decay without a NURBS surface
// (no file format here has one), a Perlin_type that is no noise type.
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

namespace vorrel {

// One warning line each, for the values the parameters take over the run's frames (not
// empty).
// ToolError for Swim on an object that several nodes place differently: one output
// cannot hold a deformation for each place.
// file names the input in the messages.
void CheckSettingsForFile(const HostOptions& options, const std::filesystem::path& file, const ParameterPlan& plan,
                          const FrameSet& frames, const std::vector<mesh::MeshObject>& objects, HostLog& log);

}  // namespace vorrel

#endif
