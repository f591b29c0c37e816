// How a run's frames are shared out among its jobs: whole frames while there are at
// least as many frames left as jobs, then the last frames each cut into parts, so that
// no job waits while another deforms a whole frame alone.
#ifndef VORREL_DRIVER_FRAME_SHARE_H
#define VORREL_DRIVER_FRAME_SHARE_H

#include <cstddef>

namespace vorrel {

struct FrameShare {
    std::size_t whole = 0;  // the first frames, each done by one job
    std::size_t cut = 0;    // the frames after them, each cut into `parts` parts
    std::size_t parts = 1;
};

// With frames % jobs frames left over (all of them when there are fewer than jobs), each
// of those is cut into jobs / left parts; none is cut into one part.
FrameShare ShareFrames(std::size_t frames, int jobs);

}  // namespace vorrel

#endif
