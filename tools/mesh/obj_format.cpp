#include "obj_format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "block_writer.h"
#include "file_io.h"
#include "mesh_error.h"
#include "number_text.h"
#include "obj_normal_lines.h"
#include "parallel_parts.h"
#include "smoothing_groups.h"
#include "text_lines.h"

namespace vorrel::mesh {
namespace {

// Where the three coordinates of one `v` line sit, and the values read there.
struct VertexText {
    std::array<std::size_t, 3> offset;
    std::array<std::size_t, 3> length;
    Point value;
};

struct Corner {
    std::int64_t v = -1, vt = -1, vn = -1;  // zero-based; -1 when absent
};

// Faces, lines or point elements, their corners packed. Positive indices may point
// forward, so they are checked once all counts are known.
struct ElementList {
    std::vector<Corner> corners;
    std::vector<std::size_t> starts{0};  // element e's corners begin at starts[e]
    std::vector<std::size_t> lines;      // the line each element is on

    std::size_t Count() const { return lines.size(); }
    bool Empty() const { return lines.empty(); }
};

// What a line's negative indices count back over: the lines and the vertices, normals
// and texture coordinates before it (and the faces, to size the lists).
struct LineCounts {
    std::size_t lines = 0, vertices = 0, normals = 0, texcoords = 0, faces = 0;

    LineCounts& operator+=(const LineCounts& o) {
        lines += o.lines;
        vertices += o.vertices;
        normals += o.normals;
        texcoords += o.texcoords;
        faces += o.faces;
        return *this;
    }
};

// One stretch of whole lines of the file, read on its own; the counts of everything
// before it make its negative indices and line numbers those of the whole file.
struct ObjPart {
    std::vector<VertexText> vertices;
    std::vector<VertexText> normals;
    std::size_t texcoords = 0;
    ElementList faces, lines, points;
};

// The stretches, each of whole lines, that a text of this size is read in.
std::vector<std::string_view> SplitAtLines(std::string_view text, std::size_t parts) {
    std::vector<std::string_view> stretches;
    std::size_t begin = 0;
    for (std::size_t k = 1; k <= parts && begin < text.size(); ++k) {
        std::size_t end = k == parts ? text.size() : std::max(begin, text.size() / parts * k);
        if (end < text.size()) {
            // From inside a line (or a "\r\n") to the start of the next.
            const bool line_start = end > 0 && (text[end - 1] == '\n' || (text[end - 1] == '\r' && text[end] != '\n'));
            std::size_t newline = 0;
            if (!line_start) end = std::min(text.size(), NextLineStart(text, LineEnd(text, end, newline)));
        }
        if (end > begin) stretches.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return stretches;
}

LineCounts CountLines(std::string_view stretch) {
    LineCounts c;
    ForEachLine(stretch, [&](const Line& line, std::size_t) {
        ++c.lines;
        const std::string_view keyword = FirstToken(line.text, '#');
        if (keyword == "v") ++c.vertices;
        else if (keyword == "vn") ++c.normals;
        else if (keyword == "vt") ++c.texcoords;
        else if (keyword == "f") ++c.faces;
    });
    return c;
}

class PartReader {
public:
    PartReader(const std::string& label, const LineCounts& before, ObjPart& part)
        : m_label(label), m_before(before), m_part(part) {}

    // offset: where the stretch begins in the file; counts: the stretch's own.
    void Read(std::string_view stretch, std::size_t offset, const LineCounts& counts) {
        m_part.vertices.reserve(counts.vertices);
        m_part.normals.reserve(counts.normals);
        m_part.faces.corners.reserve(counts.faces * 4);  // quads, mostly
        m_part.faces.starts.reserve(counts.faces + 1);
        m_part.faces.lines.reserve(counts.faces);
        std::vector<Token> tokens;
        ForEachLine(stretch, [&](const Line& line, std::size_t local) {
            SplitTokens(line.text, line.offset + offset, '#', tokens);
            if (tokens.empty()) return;
            const std::size_t number = m_before.lines + local;
            const std::string_view keyword = tokens[0].text;
            if (keyword == "v") {
                m_part.vertices.push_back(ReadText(tokens, number, "a vertex"));
            } else if (keyword == "vn") {
                m_part.normals.push_back(ReadText(tokens, number, "a normal"));
            } else if (keyword == "vt") {
                ++m_part.texcoords;
            } else if (keyword == "f") {
                if (tokens.size() < 4) FailLine(number, "a face needs at least 3 corners, this one has " +
                                                            std::to_string(tokens.size() - 1));
                ReadElement(tokens, number, m_part.faces);
            } else if (keyword == "l") {
                if (tokens.size() < 3) FailLine(number, "a line needs at least 2 points");
                ReadElement(tokens, number, m_part.lines);
            } else if (keyword == "p") {
                if (tokens.size() < 2) FailLine(number, "a point element needs at least 1 point");
                ReadElement(tokens, number, m_part.points);
            } else if (IsFreeForm(keyword)) {
                FailLine(number, "free-form geometry ('" + std::string(keyword) +
                                     "') is not supported; only v, f, l and p elements are read");
            }
        });
    }

private:
    [[noreturn]] void FailLine(std::size_t line, const std::string& what) const { FailAtLine(m_label, line, what); }

    // The statements that describe curves and surfaces by their control points.
    static bool IsFreeForm(std::string_view keyword) {
        return keyword == "cstype" || keyword == "curv" || keyword == "curv2" || keyword == "surf";
    }

    Point ReadTriple(const std::vector<Token>& tokens, std::size_t line, const char* what) const {
        if (tokens.size() < 4) FailLine(line, std::string(what) + " needs 3 coordinates");
        double xyz[3];
        for (int c = 0; c < 3; ++c) {
            const std::optional<double> value = ParseDouble(tokens[c + 1].text);
            if (!value) FailLine(line, "'" + std::string(tokens[c + 1].text) + "' is not a number");
            if (!std::isfinite(*value)) FailLine(line, std::string(what) + " has a coordinate that is not finite (" +
                                                           std::string(tokens[c + 1].text) + ")");
            xyz[c] = *value;
        }
        return Point{xyz[0], xyz[1], xyz[2]};
    }

    VertexText ReadText(const std::vector<Token>& tokens, std::size_t line, const char* what) const {
        VertexText v;
        v.value = ReadTriple(tokens, line, what);
        for (int c = 0; c < 3; ++c) {
            v.offset[c] = tokens[c + 1].offset;
            v.length[c] = tokens[c + 1].text.size();
        }
        return v;
    }

    // One index of a corner: 1-based, or negative counting back from the last one so far.
    std::int64_t ReadIndex(std::string_view text, std::size_t line, std::size_t so_far, const char* what) const {
        const std::optional<std::int64_t> index = ParseInteger(text);
        if (!index) FailLine(line, "'" + std::string(text) + "' is not a " + what + " index");
        if (*index == 0) FailLine(line, std::string(what) + " index 0: indices start at 1");
        if (*index < 0) {
            const std::int64_t resolved = static_cast<std::int64_t>(so_far) + *index;
            if (resolved < 0)
                FailLine(line, std::string(what) + " index " + std::to_string(*index) + " reaches before the first " +
                                   what + " (only " + std::to_string(so_far) + " so far)");
            return resolved;
        }
        return *index - 1;
    }

    void ReadElement(const std::vector<Token>& tokens, std::size_t line, ElementList& list) const {
        const std::size_t vertices = m_before.vertices + m_part.vertices.size();
        const std::size_t normals = m_before.normals + m_part.normals.size();
        const std::size_t texcoords = m_before.texcoords + m_part.texcoords;
        for (std::size_t t = 1; t < tokens.size(); ++t) {
            const std::string_view corner = tokens[t].text;
            const std::size_t slash1 = corner.find('/');
            const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : corner.find('/', slash1 + 1);
            Corner c;
            c.v = ReadIndex(corner.substr(0, slash1), line, vertices, "vertex");
            if (slash1 != std::string_view::npos) {
                const std::string_view vt = corner.substr(slash1 + 1, slash2 == std::string_view::npos
                                                                          ? std::string_view::npos
                                                                          : slash2 - slash1 - 1);
                if (!vt.empty()) c.vt = ReadIndex(vt, line, texcoords, "texture coordinate");
                if (slash2 != std::string_view::npos)
                    c.vn = ReadIndex(corner.substr(slash2 + 1), line, normals, "normal");
            }
            list.corners.push_back(c);
        }
        list.starts.push_back(list.corners.size());
        list.lines.push_back(line);
    }

    const std::string& m_label;
    LineCounts m_before;
    ObjPart& m_part;
};

class ObjDocument : public MeshDocument {
public:
    ObjDocument(std::string bytes, std::string label, unsigned threads)
        : m_bytes(std::move(bytes)), m_label(std::move(label)) {
        Parse(threads == 0 ? 1 : threads);
    }

    std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                    const std::vector<std::vector<Point>>& positions) const override {
        StringSink text(m_bytes.size() + m_bytes.size() / 4);
        EncodeInto(output, PointLists(positions), text);
        return SingleFile(output, std::move(text.bytes));
    }

    void Stage(const std::filesystem::path& output, const PointSource& points, PendingFiles& pending) const override {
        pending.Add(output, [&](ByteSink& file) { EncodeInto(output, points, file); });
    }

private:
    [[noreturn]] void FailLine(std::size_t line, const std::string& what) const { FailAtLine(m_label, line, what); }

    // One frame's new normal text: the `vn` lines' numbers that change and the new lines,
    // each run in file order, their texts one after another in one string.
    struct NormalText {
        struct Piece {
            std::size_t offset, length;    // the bytes of the file it replaces (length 0: inserted)
            std::size_t text_at, text_size;  // in text
        };
        std::vector<Piece> numbers, insertions;
        std::string text;
    };

    // Empty when the normals stay as read (asked for, or no point moved).
    NormalText FrameNormals(const PointSource& points) const {
        NormalText out;
        if (m_normals_on_write != NormalsOnWrite::FollowSurface || !m_groups) return out;
        std::vector<Point> deformed(m_vertex_count);
        points.Get(0, 0, deformed.size(), deformed.data());
        if (deformed == m_objects[0].positions) return out;
        const std::vector<Point> normals = m_groups->Normals(m_objects[0].polygons, deformed);
        const std::vector<std::uint32_t>& line_groups = m_normal_lines->LineGroups();
        const auto& insertions = m_normal_lines->Insertions();
        out.numbers.reserve(3 * line_groups.size());
        out.insertions.reserve(insertions.size());
        out.text.reserve((3 * line_groups.size() + 3 * insertions.size()) * kShortestTextRoom);
        char number[kShortestTextRoom];
        auto append = [&](double v) { out.text.append(number, ShortestTextInto(v, number)); };
        for (std::size_t n = 0; n < line_groups.size(); ++n) {
            if (line_groups[n] == ObjNormalLines::kUnused) continue;
            const VertexText& line = m_normal_texts[n];
            const Point& now = normals[line_groups[n]];
            const std::array<double, 3> after{now.x, now.y, now.z}, before{line.value.x, line.value.y, line.value.z};
            for (int c = 0; c < 3; ++c) {
                if (after[c] == before[c]) continue;
                const std::size_t at = out.text.size();
                append(after[c]);
                out.numbers.push_back({line.offset[c], line.length[c], at, out.text.size() - at});
            }
        }
        for (const ObjNormalLines::Insertion& insertion : insertions) {
            const Point& n = normals[insertion.group];
            const std::size_t at = out.text.size();
            out.text += "vn ";
            append(n.x);
            out.text += ' ';
            append(n.y);
            out.text += ' ';
            append(n.z);
            out.text += insertion.line_end;
            out.insertions.push_back({insertion.offset, 0, at, out.text.size() - at});
        }
        return out;
    }

    void EncodeInto(const std::filesystem::path& output, const PointSource& points, ByteSink& sink) const {
        assert(points.Objects() == 1 && points.Count(0) == m_vertex_count && "one position per vertex");
        const NormalText normals = FrameNormals(points);
        BlockWriter out(sink);
        // The corners are renumbered only where new lines go in.
        const bool renumber = !normals.insertions.empty();
        const std::vector<TextEdit> none;
        const std::vector<TextEdit>& corners = renumber ? m_normal_lines->CornerEdits() : none;
        std::size_t next_number = 0, next_insertion = 0, next_corner = 0;
        const std::string_view text(m_bytes);
        std::size_t copied = 0, i = 0;
        std::size_t next_edit = 0;  // where the first normals' edit not yet made stands, once known
        // The normals' edits before offset at, each in its place: the three runs merged
        // (they never share an offset: numbers stand on `vn` lines, the others on face lines).
        auto edit_normals_before = [&](std::size_t at) {
            for (;;) {
                const std::size_t none_left = SIZE_MAX;
                const std::size_t a = next_number < normals.numbers.size() ? normals.numbers[next_number].offset : none_left;
                const std::size_t b =
                    next_insertion < normals.insertions.size() ? normals.insertions[next_insertion].offset : none_left;
                const std::size_t c = next_corner < corners.size() ? corners[next_corner].offset : none_left;
                const std::size_t first = std::min({a, b, c});
                if (first >= at) {
                    next_edit = first;
                    return;
                }
                out.Append(text.substr(copied, first - copied));
                if (first == a || first == b) {
                    const NormalText::Piece& p = first == a ? normals.numbers[next_number++] : normals.insertions[next_insertion++];
                    out.Append(std::string_view(normals.text).substr(p.text_at, p.text_size));
                    copied = p.offset + p.length;
                } else {
                    const TextEdit& e = corners[next_corner++];
                    out.Append(e.text);
                    copied = e.offset + e.length;
                }
            }
        };
        PointsInOrder in_order(points, 0);
        for (const ObjPart& part : m_parts)
            for (const VertexText& v : part.vertices) {
                const Point& p = in_order.Next(i++);
                const std::array<double, 3> now{p.x, p.y, p.z};
                const std::array<double, 3> before{v.value.x, v.value.y, v.value.z};
                for (int c = 0; c < 3; ++c) {
                    if (!std::isfinite(now[c]))
                        Fail(output.string(), "point " + std::to_string(i) + " was moved to a non-finite position");
                    // Unchanged values keep their text, so a file written back unmoved is the same
                    // file; -0 + 0 gives +0, which is no move either.
                    if (now[c] == before[c]) continue;
                    if (next_edit < v.offset[c]) edit_normals_before(v.offset[c]);
                    out.Append(text.substr(copied, v.offset[c] - copied));
                    out.Commit(ShortestTextInto(now[c], out.Reserve(kShortestTextRoom)));
                    copied = v.offset[c] + v.length[c];
                }
            }
        edit_normals_before(text.size() + 1);
        out.Append(text.substr(copied));
        out.Flush();
    }

    void Parse(unsigned threads) {
        if (m_bytes.size() >= 2 && ((m_bytes[0] == '\xFE' && m_bytes[1] == '\xFF') ||
                                    (m_bytes[0] == '\xFF' && m_bytes[1] == '\xFE')))
            FailLine(1, "UTF-16 text is not supported; save the file as UTF-8");
        const std::size_t nul = m_bytes.find('\0');
        if (nul != std::string::npos) FailAtByte(m_label, nul, "a zero byte: this is not a text file");

        std::string_view text(m_bytes);
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        const std::size_t skipped = m_bytes.size() - text.size();

        // Counting first tells each stretch what comes before it, so that every stretch
        // reads, and fails, as it would in a reading of the whole file from the top; the
        // first stretch to fail holds the file's first fault. The stretches stay apart:
        // everything after reads them in order.
        const std::vector<std::string_view> stretches = SplitAtLines(text, threads);
        std::vector<LineCounts> counts(stretches.size());
        RunParts(stretches.size(), [&](std::size_t i) { counts[i] = CountLines(stretches[i]); });
        std::vector<LineCounts> before(stretches.size());
        for (std::size_t i = 1; i < before.size(); ++i) (before[i] = before[i - 1]) += counts[i - 1];
        m_parts.resize(stretches.size());
        RunParts(stretches.size(), [&](std::size_t i) {
            const std::size_t offset = skipped + static_cast<std::size_t>(stretches[i].data() - text.data());
            PartReader(m_label, before[i], m_parts[i]).Read(stretches[i], offset, counts[i]);
        });
        for (ObjPart& part : m_parts) {
            m_vertex_count += part.vertices.size();
            m_texcoords += part.texcoords;
            for (const VertexText& n : part.normals) {
                m_normals.push_back(n.value);
                m_normal_texts.push_back(n);
            }
            std::vector<VertexText>().swap(part.normals);
        }

        if (m_vertex_count == 0) Fail(m_label, "no vertices (`v` lines)");
        for (ElementList ObjPart::*list : {&ObjPart::faces, &ObjPart::lines, &ObjPart::points})
            RunParts(m_parts.size(), [&](std::size_t i) { CheckForward(m_parts[i].*list); });
        BuildObject();
    }

    void CheckForward(const ElementList& list) const {
        for (std::size_t e = 0; e < list.Count(); ++e) {
            auto check = [&](std::int64_t index, std::size_t count, const char* what) {
                if (index >= static_cast<std::int64_t>(count))
                    FailLine(list.lines[e], std::string(what) + " index " + std::to_string(index + 1) +
                                                " is out of range (the file has " + std::to_string(count) + ")");
            };
            for (std::size_t k = list.starts[e]; k < list.starts[e + 1]; ++k) {
                const Corner& c = list.corners[k];
                check(c.v, m_vertex_count, "vertex");
                check(c.vt, m_texcoords, "texture coordinate");
                check(c.vn, m_normals.size(), "normal");
            }
        }
    }

    bool AnyElements(ElementList ObjPart::*list) const {
        for (const ObjPart& part : m_parts)
            if (!(part.*list).Empty()) return true;
        return false;
    }

    // Each element's points, in file order; every part fills its own elements at once, in
    // arrays sized from the parts' counts.
    IndexLists PointsOf(ElementList ObjPart::*list) const {
        std::vector<std::size_t> first_element(m_parts.size() + 1, 0), first_corner(m_parts.size() + 1, 0);
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            first_element[i + 1] = first_element[i] + (m_parts[i].*list).Count();
            first_corner[i + 1] = first_corner[i] + (m_parts[i].*list).corners.size();
        }
        if (first_corner.back() > IndexLists::kMaxIndices) Fail(m_label, "more corners than a mesh can hold");
        std::vector<std::uint32_t> points(first_corner.back()), sizes(first_element.back());
        RunParts(m_parts.size(), [&](std::size_t i) {
            const ElementList& l = m_parts[i].*list;
            std::uint32_t* point = points.data() + first_corner[i];
            for (const Corner& c : l.corners) *point++ = static_cast<std::uint32_t>(c.v);
            for (std::size_t e = 0; e < l.Count(); ++e)
                sizes[first_element[i] + e] = static_cast<std::uint32_t>(l.starts[e + 1] - l.starts[e]);
        });
        return IndexLists::FromSizes(std::move(points), std::move(sizes));
    }

    void BuildObject() {
        if (m_vertex_count > UINT32_MAX) Fail(m_label, "more vertices than a mesh can hold");
        MeshObject object;
        object.name = "mesh";
        object.positions.reserve(m_vertex_count);
        for (const ObjPart& part : m_parts)
            for (const VertexText& v : part.vertices) object.positions.push_back(v.value);
        if (AnyElements(&ObjPart::faces)) {
            object.kind = GeometryKind::PolygonMesh;
            object.polygons = PointsOf(&ObjPart::faces);
            object.normals = PointNormals();
            PlanNormals(object.positions);
        } else if (AnyElements(&ObjPart::lines) && !AnyElements(&ObjPart::points)) {
            object.kind = GeometryKind::CurveList;
            object.curves = PointsOf(&ObjPart::lines);
        } else {
            object.kind = GeometryKind::PointCloud;
        }
        m_objects.push_back(std::move(object));
        // Writing needs the vertices' text alone: the elements' corners go.
        for (ObjPart& part : m_parts)
            for (ElementList ObjPart::*list : {&ObjPart::faces, &ObjPart::lines, &ObjPart::points})
                part.*list = ElementList();
    }

    // The smoothing groups of the corners that name a normal, and where their normals go.
    void PlanNormals(const std::vector<Point>& positions) {
        if (m_normals.empty()) return;
        std::size_t corner_count = 0;
        for (const ObjPart& part : m_parts) corner_count += part.faces.corners.size();
        std::vector<Point> slot_positions, slot_normals;
        std::vector<std::uint32_t> corner_slots;
        std::vector<std::uint32_t> corner_normals;
        std::vector<std::size_t> face_lines;  // the line of each face that names a normal
        slot_positions.reserve(corner_count);
        slot_normals.reserve(corner_count);
        corner_slots.reserve(corner_count);
        corner_normals.reserve(corner_count);
        for (const ObjPart& part : m_parts)
            for (std::size_t e = 0; e < part.faces.Count(); ++e) {
                bool names_normals = false;
                for (std::size_t k = part.faces.starts[e]; k < part.faces.starts[e + 1]; ++k) {
                    const Corner& c = part.faces.corners[k];
                    if (c.vn < 0) {
                        corner_slots.push_back(SmoothingGroups::kNone);
                        continue;
                    }
                    names_normals = true;
                    corner_slots.push_back(static_cast<std::uint32_t>(slot_positions.size()));
                    slot_positions.push_back(positions[static_cast<std::size_t>(c.v)]);
                    slot_normals.push_back(m_normals[static_cast<std::size_t>(c.vn)]);
                    corner_normals.push_back(static_cast<std::uint32_t>(c.vn));
                }
                if (names_normals) face_lines.push_back(part.faces.lines[e]);
            }
        if (corner_normals.empty()) return;
        if (m_normals.size() > UINT32_MAX) Fail(m_label, "more normals than a mesh can hold");
        m_groups.emplace(slot_positions, slot_normals, std::move(corner_slots));
        std::vector<ObjNormalCorner> corners = NormalIndexPlaces(face_lines);
        if (corners.size() != corner_normals.size()) Fail(m_label, "internal error: the faces' normals were not found again");
        for (std::size_t s = 0; s < corners.size(); ++s) {
            corners[s].vn = corner_normals[s];
            corners[s].group = m_groups->GroupOfSlot(s);
        }
        std::vector<std::size_t> vn_offsets;
        vn_offsets.reserve(m_normal_texts.size());
        for (const VertexText& n : m_normal_texts) vn_offsets.push_back(n.offset[0]);
        m_normal_lines.emplace(m_bytes, vn_offsets, corners);
    }

    // Where the normal index of each corner that has one stands on the given face lines
    // (in increasing order), found again in the text: the reader keeps no place per
    // corner, which would cost every file the memory.
    std::vector<ObjNormalCorner> NormalIndexPlaces(const std::vector<std::size_t>& face_lines) const {
        std::string_view text(m_bytes);
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        const std::size_t skipped = m_bytes.size() - text.size();
        std::vector<ObjNormalCorner> places;
        std::vector<Token> tokens;
        std::size_t next = 0;
        ForEachLine(text, [&](const Line& line, std::size_t number) {
            if (next == face_lines.size() || face_lines[next] != number) return;
            ++next;
            SplitTokens(line.text, skipped + line.offset, '#', tokens);
            for (std::size_t t = 1; t < tokens.size(); ++t) {
                const std::size_t slash1 = tokens[t].text.find('/');
                const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : tokens[t].text.find('/', slash1 + 1);
                if (slash2 == std::string_view::npos) continue;
                places.push_back(ObjNormalCorner{0, 0, tokens[t].offset + slash2 + 1, tokens[t].text.size() - slash2 - 1,
                                                 skipped + line.offset});
            }
        });
        return places;
    }

    // OBJ gives normals per face corner. They are per-point normals only when every
    // point has one and all corners of a point agree; otherwise (a flat-shaded cube,
    // say) the host's own rule gives a better direction than any one corner's normal.
    std::vector<Point> PointNormals() const {
        if (m_normals.empty()) return {};
        std::vector<std::int64_t> chosen(m_vertex_count, -1);
        for (const ObjPart& part : m_parts)
            for (const Corner& c : part.faces.corners) {
                if (c.vn < 0) return {};
                std::int64_t& slot = chosen[static_cast<std::size_t>(c.v)];
                if (slot >= 0 && m_normals[static_cast<std::size_t>(slot)] != m_normals[static_cast<std::size_t>(c.vn)])
                    return {};
                slot = c.vn;
            }
        std::vector<Point> normals;
        for (std::int64_t n : chosen) {
            if (n < 0) return {};
            normals.push_back(m_normals[static_cast<std::size_t>(n)]);
        }
        return normals;
    }

    std::string m_bytes;
    std::string m_label;
    std::vector<ObjPart> m_parts;  // in file order
    std::size_t m_vertex_count = 0, m_texcoords = 0;
    std::vector<Point> m_normals;  // all of them, for the corners' indices
    std::vector<VertexText> m_normal_texts;  // where each is written
    // When faces name normals, which can then follow the surface.
    std::optional<SmoothingGroups> m_groups;
    std::optional<ObjNormalLines> m_normal_lines;
};

}  // namespace

std::unique_ptr<MeshDocument> ParseObj(std::string bytes, const std::string& label, unsigned threads) {
    return std::make_unique<ObjDocument>(std::move(bytes), label, threads);
}

}  // namespace vorrel::mesh
