// Where an OBJ file's normals go when they follow the deformed surface. Each smoothing
// group (see smoothing_groups.h) needs a `vn` line of its own: a `vn` line that corners
// of several groups shared (exporters share equal normals; a flat-shaded file may use
// one for a whole plane) keeps the first group's normal, and each further group gets a
// new `vn` line, inserted just before the face line that first needs it. The corners
// are renumbered to match, each in its own form (positive, or negative counting back);
// every other byte of the file stays as it was.
#ifndef VORREL_MESH_OBJ_NORMAL_LINES_H
#define VORREL_MESH_OBJ_NORMAL_LINES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorrel::mesh {

// Replace the bytes [offset, offset + length) of the file by text (length 0: insert).
struct TextEdit {
    std::size_t offset;
    std::size_t length;
    std::string text;
};

// One face corner that names a normal, in file order.
struct ObjNormalCorner {
    std::uint32_t vn;          // zero-based, resolved
    std::uint32_t group;       // its smoothing group
    std::size_t token_offset;  // where the text of its normal index is
    std::size_t token_length;
    std::size_t line_offset;   // where its face line starts
};

class ObjNormalLines {
public:
    static constexpr std::uint32_t kUnused = 0xFFFFFFFFu;

    // text: the whole file; vn_offsets: where each `vn` line's first number is, in file order.
    ObjNormalLines(std::string_view text, const std::vector<std::size_t>& vn_offsets,
                   const std::vector<ObjNormalCorner>& corners);

    // The group whose normal each `vn` line of the file takes (kUnused: no corner uses it).
    const std::vector<std::uint32_t>& LineGroups() const { return m_line_groups; }

    // A new `vn` line: where it goes, its group, and its line end.
    struct Insertion {
        std::size_t offset;
        std::uint32_t group;
        const char* line_end;
    };
    const std::vector<Insertion>& Insertions() const { return m_insertions; }

    // The corners' index texts that change, in file order.
    const std::vector<TextEdit>& CornerEdits() const { return m_corner_edits; }

private:
    std::vector<std::uint32_t> m_line_groups;
    std::vector<Insertion> m_insertions;
    std::vector<TextEdit> m_corner_edits;
};

}  // namespace vorrel::mesh

#endif
