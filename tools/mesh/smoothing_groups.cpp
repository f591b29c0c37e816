/*
 * Gives each distinct pair of position and stored normal a group number, then computes one new
 * normal per group from the deformed faces. The constructor fills a temporary hash map once and
 * keeps only the results: a group number per slot and a stored normal per group. Normals walks the
 * faces with a running corner count, going from corner to slot to group, and adds to that group's
 * sum. Group numbers index both the sums and the stored normals, so the two stay parallel.
 */
#include "smoothing_groups.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "portable_math.h"

namespace vorrel::mesh {
namespace {

// A slot's position and normal, compared by value; -0 and +0 are the same number.
struct SlotKey {
    double v[6];
    bool operator==(const SlotKey& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

SlotKey KeyOf(const Point& p, const Point& n) {
    // Adding +0.0 turns -0 into +0 and leaves other numbers unchanged. Equality and hash both work
    // on raw bits, so without it x = -0 and x = 0 would land in different groups.
    return SlotKey{{p.x + 0.0, p.y + 0.0, p.z + 0.0, n.x + 0.0, n.y + 0.0, n.z + 0.0}};
}

struct SlotKeyHash {
    std::size_t operator()(const SlotKey& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (double d : k.v) {
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            h = (h ^ bits) * 1099511628211ull;
        }
        // Multiplication carries changes only towards higher bits, so the shift folds the upper
        // bits back into the lower ones.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

Point Minus(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Point& a) { return std::sqrt(Dot(a, a)); }

// The angle between two edges; zero when one has no length.
double Angle(const Point& a, const Point& b) {
    const double la = Length(a), lb = Length(b);
    // The negated tests also catch NaN lengths.
    if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
    double c = Dot(a, b) / (la * lb);
    // Rounding can push the quotient just past 1 or -1, outside the arc cosine's domain.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return portable_math::ArcCosine(c);  // the C libraries differ in its last bit
}

// The face's unit normal by Newell's method; false for a face without area.
bool UnitNormal(const std::vector<Point>& p, IndexLists::List face, Point& normal) {
    normal = Point{};
    const std::size_t m = face.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& a = p[face[k]];
        const Point& b = p[face[(k + 1) % m]];
        // The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0,0,2): twice its area,
        // pointing along +z for this counter-clockwise order.
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = Length(normal);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    normal = Point{normal.x / length, normal.y / length, normal.z / length};
    return true;
}

}  // namespace

SmoothingGroups::SmoothingGroups(const std::vector<Point>& slot_positions, const std::vector<Point>& slot_normals,
                                 std::vector<std::uint32_t> corner_slots)
    : m_corner_slots(std::move(corner_slots)), m_slot_groups(slot_positions.size(), kNone) {
    std::unordered_map<SlotKey, std::uint32_t, SlotKeyHash> groups;
    groups.reserve(slot_positions.size());
    for (std::size_t s = 0; s < slot_positions.size(); ++s) {
        // The size before the push is the next free group number; for a known key emplace keeps
        // the old one. Slots A, B, A get groups 0, 1, 0.
        const auto [found, added] =
            groups.emplace(KeyOf(slot_positions[s], slot_normals[s]), static_cast<std::uint32_t>(m_stored.size()));
        if (added) m_stored.push_back(slot_normals[s]);
        m_slot_groups[s] = found->second;
    }
}

std::vector<Point> SmoothingGroups::Normals(const IndexLists& faces, const std::vector<Point>& positions) const {
    std::vector<Point> sums(m_stored.size());
    std::size_t corner = 0;
    Point normal;
    for (const IndexLists::List face : faces) {
        const std::size_t first = corner;
        // Advance before any skip, or later faces would read the wrong slots.
        corner += face.size();
        if (face.size() < 3 || !UnitNormal(positions, face, normal)) continue;
        const std::size_t m = face.size();
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint32_t slot = m_corner_slots[first + k];
            if (slot == kNone) continue;
            const Point& p = positions[face[k]];
            // Adding m - 1 instead of subtracting 1 keeps the unsigned index from wrapping at k =
            // 0.
            const double angle = Angle(Minus(positions[face[(k + 1) % m]], p), Minus(positions[face[(k + m - 1) % m]], p));
            Point& sum = sums[m_slot_groups[slot]];
            sum = Point{sum.x + normal.x * angle, sum.y + normal.y * angle, sum.z + normal.z * angle};
        }
    }
    for (std::size_t g = 0; g < sums.size(); ++g) {
        const double length = Length(sums[g]);
        // Contributions that cancel out or overflow also fall back to the stored normal.
        sums[g] = length > 0.0 && std::isfinite(length)
                      ? Point{sums[g].x / length, sums[g].y / length, sums[g].z / length}
                      : m_stored[g];
    }
    return sums;
}

}  // namespace vorrel::mesh
