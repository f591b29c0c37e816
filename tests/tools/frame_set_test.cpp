// Frame sets shared out among N runs: the N shards together are exactly the whole set.
#include "frame_set.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorrel {
namespace {

// Splits frame sets with ShardOf and checks that the parts add up to the original set. The table
// test runs through all shards of a set, joins them, and compares the sorted result with the
// whole, which exposes both lost and repeated frames. A second test pins down which frames each
// shard receives.
struct ShardCase {
    const char* name;
    const char* frames;
    long long count;
};

class ShardsOfASet : public ::testing::TestWithParam<ShardCase> {};

TEST_P(ShardsOfASet, TogetherMakeTheWholeSetOnce) {
    const FrameSet all = ParseFrameSet(GetParam().frames);
    FrameSet joined;
    std::size_t largest = 0, smallest = all.size();
    for (long long k = 1; k <= GetParam().count; ++k) {
        const FrameSet part = ShardOf(all, Shard{k, GetParam().count});
        // Checked for each part here, because the sort after the loop would hide a part that came
        // out unordered.
        EXPECT_TRUE(std::is_sorted(part.begin(), part.end())) << k;
        joined.insert(joined.end(), part.begin(), part.end());
        largest = std::max(largest, part.size());
        smallest = std::min(smallest, part.size());
    }
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ(joined, all);  // each frame once: a frame in two shards would show twice
    // For 1-10 in three shards the sizes are 4, 3 and 3; for three frames in five shards they are
    // 1, 1, 1, 0 and 0. With at least one shard largest is not below smallest, so the unsigned
    // subtraction cannot wrap.
    EXPECT_LE(largest - smallest, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShardsOfASet,
                         ::testing::ValuesIn(std::vector<ShardCase>{
                             {"OneShard", "1-10", 1},
                             {"EvenSplit", "1-48", 4},
                             {"UnevenSplit", "1-10", 3},
                             {"StepsAndList", "1,4,10-20:2,30-100:7,2", 4},
                             {"MoreShardsThanFrames", "3,7,9", 5},
                             {"NegativeFrames", "-10-10:3", 2},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ShardOf, InterleavesThePositionsOfTheSet) {
    const FrameSet all = ParseFrameSet("1,4,10-20:2");  // 1 4 10 12 14 16 18 20
    // Shard K of N takes every Nth position starting from the Kth: positions 1, 4 and 7 hold 1, 12
    // and 18.
    EXPECT_EQ(ShardOf(all, Shard{1, 3}), (FrameSet{1, 12, 18}));
    EXPECT_EQ(ShardOf(all, Shard{2, 3}), (FrameSet{4, 14, 20}));
    EXPECT_EQ(ShardOf(all, Shard{3, 3}), (FrameSet{10, 16}));
    // More shards than frames is allowed; the surplus shard is empty and not an error.
    EXPECT_EQ(ShardOf(FrameSet{5}, Shard{2, 2}), FrameSet{});
}

}  // namespace
}  // namespace vorrel
