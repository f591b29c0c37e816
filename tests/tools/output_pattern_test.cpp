// Frame numbers in output names.
#include "output_pattern.h"

#include <gtest/gtest.h>

namespace vorrel {
namespace {

struct PatternCase {
    const char* pattern;
    long long frame;
    const char* name;
};

class OutputPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(OutputPattern, ReplacesTheFirstRunOfHashes) {
    EXPECT_EQ(OutputForFrame(GetParam().pattern, GetParam().frame).generic_string(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputPattern,
                         ::testing::ValuesIn(std::vector<PatternCase>{
                             {"out_####.obj", 7, "out_0007.obj"},
                             {"out_#.obj", 1234, "out_1234.obj"},  // wider than the run: all digits
                             {"out_####.obj", -3, "out_-003.obj"},
                             {"a#b##.ply", 5, "a5b##.ply"},  // only the first run
                             {"dir#/f_##.obj", 4, "dir#/f_04.obj"},  // only in the file name
                             {"plain.obj", 9, "plain.obj"},
                         }));

}  // namespace
}  // namespace vorrel
