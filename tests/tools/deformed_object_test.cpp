// An object deformed in runs of points (the parts of a cut frame) reads as one object.
#include "scene_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using vorrel::DeformedObject;
using vorrel::mesh::Point;

// Point i of the whole object is (i, -i, 2i), the runs sized as given.
DeformedObject InRuns(const std::vector<long>& sizes) {
    std::vector<DeformedObject> runs;
    long next = 0;
    for (long size : sizes) {
        auto points = std::make_shared<XSI::MATH::CVector3Array>(size);
        for (long i = 0; i < size; ++i, ++next) (*points)[i] = XSI::MATH::CVector3(next, -next, 2.0 * next);
        runs.emplace_back(std::shared_ptr<const XSI::MATH::CVector3Array>(std::move(points)));
    }
    return DeformedObject(std::move(runs));
}

TEST(DeformedObjectInRuns, ReadsAnyRangeAcrossTheRunsInOrder) {
    const DeformedObject object = InRuns({3, 1, 4, 2});
    ASSERT_EQ(object.Count(), 10u);
    struct Range {
        std::size_t first, count;
    };
    // Within a run, from a run's start, over one boundary, over several, a one-point run, to the end, nothing.
    for (const Range r : {Range{1, 2}, Range{3, 1}, Range{2, 3}, Range{0, 10}, Range{3, 6}, Range{8, 2}, Range{10, 0},
                          Range{5, 0}}) {
        SCOPED_TRACE("points " + std::to_string(r.first) + " to " + std::to_string(r.first + r.count));
        std::vector<Point> got(r.count + 1, Point{-7, -7, -7});
        object.Get(r.first, r.count, got.data());
        for (std::size_t i = 0; i < r.count; ++i) {
            const double n = static_cast<double>(r.first + i);
            EXPECT_EQ(got[i], (Point{n, -n, 2 * n})) << i;
        }
        EXPECT_EQ(got[r.count], (Point{-7, -7, -7})) << "written past the range";
    }
    const std::vector<Point> all = object.Points();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.back(), (Point{9, -9, 18}));
}

TEST(DeformedObjectInRuns, NoRunsIsAnEmptyObject) {
    const DeformedObject object = InRuns({});
    EXPECT_EQ(object.Count(), 0u);
    EXPECT_TRUE(object.Points().empty());
}

}  // namespace
