// The flat lists of point indices that hold a mesh's polygons and a curve list's curves.
#include "index_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "case_name.h"

namespace vorrel::mesh {
namespace {

using Lists = std::vector<std::vector<std::uint32_t>>;

// Every list as its own vector, read through the views.
Lists Unpacked(const IndexLists& lists) {
    Lists out;
    // An empty view becomes an empty vector, so the result has as many entries as there are lists.
    for (const IndexLists::List list : lists) out.emplace_back(list.begin(), list.end());
    return out;
}

TEST(IndexLists, AppendedListsReadBackInOrderEmptyOnesIncluded) {
    IndexLists lists;
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(lists.begin(), lists.end());
    const std::uint32_t quad[] = {4, 5, 6, 7};
    lists.Append({0, 1, 2});
    // Empty lists go in by both routes: here a valid pointer with a count of zero, below empty
    // braces.
    lists.Append(quad, 0);
    lists.Append(quad, 4);
    lists.Append({});
    EXPECT_EQ(Unpacked(lists), (Lists{{0, 1, 2}, {}, {4, 5, 6, 7}, {}}));
    EXPECT_EQ(lists.size(), 4u);
    // The empty lists leave no trace in the flat indices. The last one still has a start, 3 + 0 +
    // 4 = 7, which is one past the final index.
    EXPECT_EQ(lists.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(lists.Start(3), 7u);
}

TEST(IndexLists, AViewReadsItsListInPlace) {
    const IndexLists lists{{9, 8}, {7, 6, 5}};
    const IndexLists::List second = lists[1];
    EXPECT_EQ(second.size(), 3u);
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(second[0], 7u);
    EXPECT_EQ(second.front(), 7u);
    EXPECT_EQ(second.back(), 5u);
    // Comparing addresses rather than values proves that nothing was copied: the first list has
    // two indices, so the second begins at element 2 of the flat array.
    EXPECT_EQ(second.begin(), lists.Indices().data() + lists.Start(1));
    EXPECT_EQ(second.end() - second.begin(), 3);
    // The right side belongs to another object, so views compare by content and not by where they
    // point.
    EXPECT_TRUE(lists[0] == (IndexLists{{9, 8}}[0]));
    EXPECT_TRUE(lists[0] != lists[1]);
}

// Each entry of sizes is the length of one list, in order, and in every row they add up to the
// number of indices. The field lists is the expected result.
struct SizesCase {
    const char* name;
    std::vector<std::uint32_t> indices, sizes;
    Lists lists;
};

// A row prints as its name in test reports.
void PrintTo(const SizesCase& row, std::ostream* os) { *os << row.name; }

class IndexListsFromSizes : public ::testing::TestWithParam<SizesCase> {};

TEST_P(IndexListsFromSizes, AreTheListsTheSizesCut) {
    const SizesCase& c = GetParam();
    const IndexLists lists = IndexLists::FromSizes(c.indices, c.sizes);
    EXPECT_EQ(Unpacked(lists), c.lists);
    // Building the same lists one at a time must give an equal object, so the two ways of filling
    // cannot differ in how they store the cuts. An empty vector's data() may be null, so Append
    // has to accept a null pointer with a count of zero.
    IndexLists appended;
    for (const auto& list : c.lists) appended.Append(list.data(), list.size());
    EXPECT_EQ(lists, appended);
}

// The last row puts empty lists at the front, in the middle and at the end: sizes 0, 1, 0, 1, 0
// give the starts 0, 0, 1, 1, 2.
INSTANTIATE_TEST_SUITE_P(Cases, IndexListsFromSizes,
                         ::testing::Values(SizesCase{"none", {}, {}, {}},
                                           SizesCase{"one_triangle", {3, 1, 2}, {3}, {{3, 1, 2}}},
                                           SizesCase{"mixed", {0, 1, 2, 3, 4, 5, 6}, {3, 4}, {{0, 1, 2}, {3, 4, 5, 6}}},
                                           SizesCase{"empty_lists_between", {1, 2}, {0, 1, 0, 1, 0}, {{}, {1}, {}, {2}, {}}}),
                         vorrel_test::CaseName());

// The same indices cut differently are other lists.
TEST(IndexLists, EqualOnlyWhenCutTheSameWay) {
    EXPECT_EQ((IndexLists{{1, 2}, {3}}), (IndexLists{{1, 2}, {3}}));
    EXPECT_NE((IndexLists{{1, 2}, {3}}), (IndexLists{{1}, {2, 3}}));
    // A trailing empty list adds no index, so only the number of lists tells these two apart.
    EXPECT_NE((IndexLists{{1, 2}}), (IndexLists{{1, 2}, {}}));
    EXPECT_NE((IndexLists{{1, 2}}), (IndexLists{{1, 3}}));
}

// Room made for batch after batch keeps what the earlier batches put in.
TEST(IndexLists, ReservingBetweenBatchesKeepsTheLists) {
    IndexLists lists;
    Lists expected;
    // Each round reserves just what it appends, two lists with 3 + 2 indices, and ends with 80
    // lists and 200 indices. The values begin at the batch number, so a list lost or overwritten
    // when storage grows shows up in the comparison.
    for (std::uint32_t batch = 0; batch < 40; ++batch) {
        lists.Reserve(2, 5);
        lists.Append({batch, batch + 1, batch + 2});
        lists.Append({batch, batch});
        expected.push_back({batch, batch + 1, batch + 2});
        expected.push_back({batch, batch});
    }
    EXPECT_EQ(Unpacked(lists), expected);
}

}  // namespace
}  // namespace vorrel::mesh
