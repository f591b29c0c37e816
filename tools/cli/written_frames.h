// What `--skip-existing` keeps: a frame whose file reads back as a whole mesh of the
// output's format with the input's objects and point counts. An empty, cut short or
// foreign file there is no frame, and a folder with the frame's name is no file.
#ifndef VORREL_CLI_WRITTEN_FRAMES_H
#define VORREL_CLI_WRITTEN_FRAMES_H

#include <filesystem>

#include "frame_set.h"
#include "host_log.h"
#include "mesh_document.h"

namespace vorrel {

// The frames of the set still to make; each file there that is not a whole frame is
// named on the log, as made again.
FrameSet FramesNotWrittenWhole(const std::filesystem::path& output_pattern, const FrameSet& frames,
                               const mesh::MeshDocument& input, unsigned jobs, HostLog& log);

}  // namespace vorrel

#endif
