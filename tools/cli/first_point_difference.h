// Where a frame's points first part from the ones a file holds: what `vorrel verify`
// names when a frame's positions no longer hash as the manifest says.
#ifndef VORREL_CLI_FIRST_POINT_DIFFERENCE_H
#define VORREL_CLI_FIRST_POINT_DIFFERENCE_H

#include <optional>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel {

struct PointDifference {
    std::size_t index = 0;  // counted over the objects in turn
    mesh::Point now, before;
    double by = 0.0;  // the largest of the three components' differences
};

// The first point of now (every object's points in turn) that differs from before's,
// taking a point that before holds as the float32 rounding of now's as the same point
// (a file that keeps float32 can show no more); none when every point agrees so far.
// With object counts or sizes that differ, the first point past the shorter list.
std::optional<PointDifference> FirstPointDifference(const std::vector<std::vector<mesh::Point>>& now,
                                                    const std::vector<std::vector<mesh::Point>>& before);

// "point 37 differs by 0.0123: now 1 2 3, before 1 2 3.0123" with the given word for before.
std::string DifferenceText(const PointDifference& d, const std::string& before_name);

}  // namespace vorrel

#endif
