// The progress line on a terminal: frames done, the total, and the time left at the rate
// so far; the run's last line there.
#include "progress.h"

#include <gtest/gtest.h>

namespace vorrel {
namespace {

struct LineCase {
    const char* name;
    std::size_t done, total;
    double elapsed_seconds;
    const char* line;
};

class ProgressLineText : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineText, Says) {
    const LineCase& c = GetParam();
    // The seconds may be fractions, and turning a floating-point duration into the clock's whole
    // ticks needs an explicit cast.
    const auto elapsed = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(c.elapsed_seconds));
    EXPECT_EQ(ProgressLine("writing", c.done, c.total, elapsed), c.line);
}

// The time left is elapsed * (total - done) / done: 4 s for 10 of 100 gives 4 * 90 / 10 = 36 s,
// and 61 s for 1 of 4 gives 183 s, or 3 min 03 s. From an hour up the seconds are dropped, so 9990
// s reads 2 h 46 min. With nothing done there is no rate, and with everything done nothing is
// left, so both lines end after the count. A remainder of about 0.005 s is still shown as 1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLineText,
    ::testing::ValuesIn(std::vector<LineCase>{
        {"NothingDoneYet", 0, 100, 12.0, "vorrel: writing, 0 of 100 frames done"},
        {"SecondsLeft", 10, 100, 4.0, "vorrel: writing, 10 of 100 frames done, about 36 s left"},
        {"MinutesLeft", 1, 4, 61.0, "vorrel: writing, 1 of 4 frames done, about 3 min 03 s left"},
        {"HoursLeft", 1, 1000, 10.0, "vorrel: writing, 1 of 1000 frames done, about 2 h 46 min left"},
        {"NeverBelowASecond", 99, 100, 0.5, "vorrel: writing, 99 of 100 frames done, about 1 s left"},
        {"AllDone", 5, 5, 9.0, "vorrel: writing, 5 of 5 frames done"},
        {"OneFrame", 0, 1, 0.0, "vorrel: writing, 0 of 1 frame done"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

struct SummaryCase {
    const char* name;
    bool failed;
    std::size_t written, skipped;
    double seconds;
    const char* line;
};

class SummaryLineText : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryLineText, Says) {
    const SummaryCase& c = GetParam();
    const auto took =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(c.seconds));
    EXPECT_EQ(SummaryLine(c.failed, c.written, c.skipped, took, "frames/sphere_####.obj"), c.line);
}

// The duration is shown in whole seconds but at least one: 185 s reads 3 min 05 s, 12.4 s reads 12
// s and 0.2 s reads 1 s. The failed flag changes "done" to "stopped" and the failed count from 0
// to 1. "Frame" is singular for a count of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryLineText,
    ::testing::ValuesIn(std::vector<SummaryCase>{
        {"Done", false, 48, 0, 185.0, "vorrel: done: 48 frames written, 0 skipped, 0 failed, in 3 min 05 s: frames/sphere_####.obj"},
        {"OneFrame", false, 1, 0, 0.2, "vorrel: done: 1 frame written, 0 skipped, 0 failed, in 1 s: frames/sphere_####.obj"},
        {"Resumed", false, 10, 38, 12.4, "vorrel: done: 10 frames written, 38 skipped, 0 failed, in 12 s: frames/sphere_####.obj"},
        {"Stopped", true, 7, 2, 30.0, "vorrel: stopped: 7 frames written, 2 skipped, 1 failed, in 30 s: frames/sphere_####.obj"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vorrel
