// How frames are shared out among jobs: whole while enough are left, the rest cut.
#include "frame_share.h"

#include <gtest/gtest.h>

namespace {

struct ShareCase {
    std::size_t frames;
    int jobs;
    std::size_t whole, cut, parts;
};

TEST(ShareFrames, WholeFramesWhileEnoughAreLeftThenTheLastOnesCut) {
    const ShareCase cases[] = {
        {0, 4, 0, 0, 1},     // nothing to do
        {1, 1, 1, 0, 1},     // one job does everything whole
        {5, 1, 5, 0, 1},
        {1, 15, 0, 1, 15},   // one frame over every job
        {1, 2, 0, 1, 2},
        {3, 15, 0, 3, 5},    // a few frames, each over some of the jobs
        {7, 15, 0, 7, 2},
        {8, 15, 8, 0, 1},    // no frame would go to more than one job
        {2, 3, 2, 0, 1},
        {45, 15, 45, 0, 1},  // shares out evenly
        {48, 15, 45, 3, 5},  // whole rounds, then the three left over cut five ways
        {16, 15, 15, 1, 15},
        {4, 3, 3, 1, 3},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.jobs) + " jobs");
        const vorrel::FrameShare share = vorrel::ShareFrames(c.frames, c.jobs);
        EXPECT_EQ(share.whole, c.whole);
        EXPECT_EQ(share.cut, c.cut);
        EXPECT_EQ(share.parts, c.parts);
        EXPECT_EQ(share.whole + share.cut, c.frames);
    }
}

}  // namespace
