/*
 * Leaves whole the frames that divide evenly among the jobs and cuts the remainder when each can
 * occupy at least two jobs.
 */
#include "frame_share.h"

namespace vorrel {

FrameShare ShareFrames(std::size_t frames, int jobs) {
    FrameShare share;
    share.whole = frames;
    if (jobs <= 1 || frames == 0) return share;
    const std::size_t workers = static_cast<std::size_t>(jobs);
    const std::size_t left = frames % workers;
    // 10 frames on 8 jobs leave 2, each cut into 4 parts; 13 leave 5, and as 8 / 5 is 1, all 13
    // stay whole.
    if (left == 0 || workers / left < 2) return share;
    share.whole = frames - left;
    share.cut = left;
    share.parts = workers / left;
    return share;
}

}  // namespace vorrel
