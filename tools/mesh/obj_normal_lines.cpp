#include "obj_normal_lines.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vorrel::mesh {

ObjNormalLines::ObjNormalLines(std::string_view text, const std::vector<std::size_t>& vn_offsets,
                               const std::vector<ObjNormalCorner>& corners)
    : m_line_groups(vn_offsets.size(), kUnused) {
    // Each corner's normal in the written file: a line of the file (its index) or an
    // inserted one (the number of lines plus its index among the insertions).
    std::vector<std::uint64_t> target(corners.size());
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> inserted;  // (vn, group) -> target
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const ObjNormalCorner& corner = corners[c];
        std::uint32_t& line_group = m_line_groups[corner.vn];
        if (line_group == kUnused) line_group = corner.group;
        if (line_group == corner.group) {
            target[c] = corner.vn;
            continue;
        }
        const auto [found, added] = inserted.emplace(std::make_pair(corner.vn, corner.group),
                                                     vn_offsets.size() + m_insertions.size());
        if (added) {
            const std::size_t end = text.find('\n', corner.line_offset);
            const bool crlf = end != std::string_view::npos && end > 0 && text[end - 1] == '\r';
            m_insertions.push_back(Insertion{corner.line_offset, corner.group, crlf ? "\r\n" : "\n"});
        }
        target[c] = found->second;
    }
    if (m_insertions.empty()) return;

    // The written file's numbering: the lines and the insertions merged by place (an
    // insertion goes in front of a face line, never where a `vn` line is).
    std::vector<std::uint64_t> number(vn_offsets.size() + m_insertions.size());
    std::size_t line = 0, insertion = 0;
    for (std::uint64_t n = 0; n < number.size(); ++n) {
        const bool take_line = insertion == m_insertions.size() ||
                               (line < vn_offsets.size() && vn_offsets[line] < m_insertions[insertion].offset);
        number[take_line ? line++ : vn_offsets.size() + insertion++] = n;
    }
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const ObjNormalCorner& corner = corners[c];
        const std::string_view old_text = text.substr(corner.token_offset, corner.token_length);
        const std::uint64_t now = number[target[c]];
        std::string new_text;
        if (!old_text.empty() && old_text[0] == '-') {
            // Counted back from the normals written before this face's line.
            const std::uint64_t lines_before = static_cast<std::uint64_t>(
                std::lower_bound(vn_offsets.begin(), vn_offsets.end(), corner.line_offset) - vn_offsets.begin());
            const std::uint64_t inserted_before = static_cast<std::uint64_t>(
                std::upper_bound(m_insertions.begin(), m_insertions.end(), corner.line_offset,
                                 [](std::size_t at, const Insertion& i) { return at < i.offset; }) -
                m_insertions.begin());
            new_text = "-" + std::to_string(lines_before + inserted_before - now);
        } else {
            new_text = std::to_string(now + 1);
        }
        if (new_text != old_text) m_corner_edits.push_back(TextEdit{corner.token_offset, corner.token_length, new_text});
    }
}

}  // namespace vorrel::mesh
