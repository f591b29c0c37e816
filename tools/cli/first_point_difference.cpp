/*
 * Walks two sets of point lists side by side, stops at the first point that differs and puts that
 * difference into words. Points are matched by object and by place within it, while the index
 * reported runs on through all objects.
 */
#include "first_point_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorrel {
namespace {

bool SameValue(double now, double before) {
    // Only now is rounded: 0.1 agrees with a stored 0.10000000149011612, but not the other way
    // round. NaN equals nothing, itself included, so two NaNs need their own test.
    return now == before || static_cast<double>(static_cast<float>(now)) == before ||
           (std::isnan(now) && std::isnan(before));
}

bool SamePoint(const mesh::Point& now, const mesh::Point& before) {
    return SameValue(now.x, before.x) && SameValue(now.y, before.y) && SameValue(now.z, before.z);
}

std::string Number(double v) {
    char text[32];
    // Seventeen significant digits tell any two different doubles apart, so a difference in the
    // last bit still shows in the message.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string PointText(const mesh::Point& p) { return Number(p.x) + " " + Number(p.y) + " " + Number(p.z); }

}  // namespace

std::optional<PointDifference> FirstPointDifference(const std::vector<std::vector<mesh::Point>>& now,
                                                    const std::vector<std::vector<mesh::Point>>& before) {
    // Infinity stands for a point that has no counterpart; DifferenceText chooses its wording by
    // it.
    const double missing = std::numeric_limits<double>::infinity();
    std::size_t index = 0;
    for (std::size_t o = 0; o < std::max(now.size(), before.size()); ++o) {
        const std::size_t a = o < now.size() ? now[o].size() : 0, b = o < before.size() ? before[o].size() : 0;
        for (std::size_t i = 0; i < std::max(a, b); ++i, ++index) {
            // With sizes 3 and 2 now against 3 and 1 before, this stops at index 4 and leaves
            // before at its default.
            if (i >= a || i >= b) {
                PointDifference d;
                d.index = index;
                if (i < a) d.now = now[o][i];
                if (i < b) d.before = before[o][i];
                d.by = missing;
                return d;
            }
            const mesh::Point& n = now[o][i];
            const mesh::Point& p = before[o][i];
            if (SamePoint(n, p)) continue;
            const double by = std::max({std::fabs(n.x - p.x), std::fabs(n.y - p.y), std::fabs(n.z - p.z)});
            return PointDifference{index, n, p, by};
        }
    }
    return std::nullopt;
}

std::string DifferenceText(const PointDifference& d, const std::string& before_name) {
    if (std::isinf(d.by))
        return "point " + std::to_string(d.index) + " is in one of the point lists only (the counts differ)";
    return "point " + std::to_string(d.index) + " differs by " + Number(d.by) + ": now " + PointText(d.now) + ", " +
           before_name + " has " + PointText(d.before);
}

}  // namespace vorrel
