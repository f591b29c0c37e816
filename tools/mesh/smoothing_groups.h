// Normals that follow a deformed surface without losing the file's own smoothing.
//
// A file stores a normal per slot: per vertex (PLY, glTF) or per face corner (OBJ).
// Slots that had the same position and the same stored normal before the deformation
// form one smoothing group, so hard edges (one position, several normals) stay hard and
// the copies of a vertex along a UV seam (same position, same normal) get one normal.
// Each group's normal is the normalised sum of the unit normals of its deformed faces,
// weighted by the angle of each face at the group's corners (as the host weighs its
// own), added in face order so that every build gives the same bits.
#ifndef VORREL_MESH_SMOOTHING_GROUPS_H
#define VORREL_MESH_SMOOTHING_GROUPS_H

#include <cstdint>
#include <limits>
#include <vector>

#include "mesh_document.h"

namespace vorrel::mesh {

class SmoothingGroups {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // slot_positions and slot_normals: each slot's position and stored normal before the
    // deformation. corner_slots: for each corner of the faces, in face order, its slot
    // (kNone for a corner without a stored normal).
    SmoothingGroups(const std::vector<Point>& slot_positions, const std::vector<Point>& slot_normals,
                    std::vector<std::uint32_t> corner_slots);

    std::size_t Count() const { return m_stored.size(); }
    std::uint32_t GroupOfSlot(std::size_t slot) const { return m_slot_groups[slot]; }
    std::uint32_t SlotOfCorner(std::size_t corner) const { return m_corner_slots[corner]; }

    // Each group's normal over faces (the corners of corner_slots, as position indices)
    // at the deformed positions; a group whose faces have no area keeps its stored normal.
    std::vector<Point> Normals(const IndexLists& faces, const std::vector<Point>& positions) const;

private:
    std::vector<std::uint32_t> m_corner_slots;
    std::vector<std::uint32_t> m_slot_groups;
    std::vector<Point> m_stored;  // per group
};

}  // namespace vorrel::mesh

#endif
