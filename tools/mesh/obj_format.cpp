#include "obj_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mesh_error.h"
#include "number_text.h"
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

// An element whose positive indices may point forward, checked once all counts are known.
struct PendingElement {
    std::size_t line;
    std::vector<Corner> corners;
};

class ObjDocument : public MeshDocument {
public:
    ObjDocument(std::string bytes, std::string label) : m_bytes(std::move(bytes)), m_label(std::move(label)) {
        Parse();
    }

    std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                    const std::vector<std::vector<Point>>& positions) const override {
        if (positions.size() != 1 || positions[0].size() != m_vertices.size())
            Fail(output.string(), "internal error: wrong number of positions to write");
        std::string out;
        out.reserve(m_bytes.size() + m_bytes.size() / 4);
        std::size_t copied = 0;
        for (std::size_t i = 0; i < m_vertices.size(); ++i) {
            const VertexText& v = m_vertices[i];
            const Point& p = positions[0][i];
            const std::array<double, 3> now{p.x, p.y, p.z};
            const std::array<double, 3> before{v.value.x, v.value.y, v.value.z};
            for (int c = 0; c < 3; ++c) {
                if (!std::isfinite(now[c]))
                    Fail(output.string(), "point " + std::to_string(i + 1) + " was moved to a non-finite position");
                // Unchanged values keep their text, so a file written back unmoved is the same
                // file; -0 + 0 gives +0, which is no move either.
                if (now[c] == before[c]) continue;
                out.append(m_bytes, copied, v.offset[c] - copied);
                out += ShortestText(now[c]);
                copied = v.offset[c] + v.length[c];
            }
        }
        out.append(m_bytes, copied, std::string::npos);
        return SingleFile(output, std::move(out));
    }

private:
    [[noreturn]] void FailLine(std::size_t line, const std::string& what) const { FailAtLine(m_label, line, what); }

    void Parse() {
        if (m_bytes.size() >= 2 && ((m_bytes[0] == '\xFE' && m_bytes[1] == '\xFF') ||
                                    (m_bytes[0] == '\xFF' && m_bytes[1] == '\xFE')))
            FailLine(1, "UTF-16 text is not supported; save the file as UTF-8");
        const std::size_t nul = m_bytes.find('\0');
        if (nul != std::string::npos) FailAtByte(m_label, nul, "a zero byte: this is not a text file");

        std::string_view text(m_bytes);
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        const std::size_t skipped = m_bytes.size() - text.size();

        std::size_t texcoords = 0;
        std::vector<Token> tokens;
        ForEachLine(text, [&](const Line& line, std::size_t number) {
            SplitTokens(line.text, line.offset + skipped, '#', tokens);
            if (tokens.empty()) return;
            const std::string_view keyword = tokens[0].text;
            if (keyword == "v") {
                m_vertices.push_back(ReadVertex(tokens, number));
            } else if (keyword == "vn") {
                m_normals.push_back(ReadNormal(tokens, number));
            } else if (keyword == "vt") {
                ++texcoords;
            } else if (keyword == "f") {
                if (tokens.size() < 4) FailLine(number, "a face needs at least 3 corners, this one has " +
                                                            std::to_string(tokens.size() - 1));
                m_faces.push_back(ReadElement(tokens, number, texcoords));
            } else if (keyword == "l") {
                if (tokens.size() < 3) FailLine(number, "a line needs at least 2 points");
                m_lines.push_back(ReadElement(tokens, number, texcoords));
            } else if (keyword == "p") {
                if (tokens.size() < 2) FailLine(number, "a point element needs at least 1 point");
                m_points.push_back(ReadElement(tokens, number, texcoords));
            }
        });
        if (m_vertices.empty()) Fail(m_label, "no vertices (`v` lines)");
        for (const auto* list : {&m_faces, &m_lines, &m_points})
            for (const PendingElement& e : *list) CheckForward(e, texcoords);
        BuildObject();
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

    VertexText ReadVertex(const std::vector<Token>& tokens, std::size_t line) const {
        VertexText v;
        v.value = ReadTriple(tokens, line, "a vertex");
        for (int c = 0; c < 3; ++c) {
            v.offset[c] = tokens[c + 1].offset;
            v.length[c] = tokens[c + 1].text.size();
        }
        return v;
    }

    Point ReadNormal(const std::vector<Token>& tokens, std::size_t line) const {
        return ReadTriple(tokens, line, "a normal");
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

    PendingElement ReadElement(const std::vector<Token>& tokens, std::size_t line, std::size_t texcoords) const {
        PendingElement element{line, {}};
        for (std::size_t t = 1; t < tokens.size(); ++t) {
            const std::string_view corner = tokens[t].text;
            const std::size_t slash1 = corner.find('/');
            const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : corner.find('/', slash1 + 1);
            Corner c;
            c.v = ReadIndex(corner.substr(0, slash1), line, m_vertices.size(), "vertex");
            if (slash1 != std::string_view::npos) {
                const std::string_view vt = corner.substr(slash1 + 1, slash2 == std::string_view::npos
                                                                          ? std::string_view::npos
                                                                          : slash2 - slash1 - 1);
                if (!vt.empty()) c.vt = ReadIndex(vt, line, texcoords, "texture coordinate");
                if (slash2 != std::string_view::npos)
                    c.vn = ReadIndex(corner.substr(slash2 + 1), line, m_normals.size(), "normal");
            }
            element.corners.push_back(c);
        }
        return element;
    }

    void CheckForward(const PendingElement& e, std::size_t texcoords) const {
        auto check = [&](std::int64_t index, std::size_t count, const char* what) {
            if (index >= static_cast<std::int64_t>(count))
                FailLine(e.line, std::string(what) + " index " + std::to_string(index + 1) + " is out of range (the file has " +
                                     std::to_string(count) + ")");
        };
        for (const Corner& c : e.corners) {
            check(c.v, m_vertices.size(), "vertex");
            check(c.vt, texcoords, "texture coordinate");
            check(c.vn, m_normals.size(), "normal");
        }
    }

    static std::vector<std::uint32_t> PointsOf(const PendingElement& e) {
        std::vector<std::uint32_t> points;
        for (const Corner& c : e.corners) points.push_back(static_cast<std::uint32_t>(c.v));
        return points;
    }

    void BuildObject() {
        if (m_vertices.size() > UINT32_MAX) Fail(m_label, "more vertices than a mesh can hold");
        MeshObject object;
        object.name = "mesh";
        for (const VertexText& v : m_vertices) object.positions.push_back(v.value);
        if (!m_faces.empty()) {
            object.kind = GeometryKind::PolygonMesh;
            for (const PendingElement& f : m_faces) object.polygons.push_back(PointsOf(f));
            object.normals = PointNormals();
        } else if (!m_lines.empty() && m_points.empty()) {
            object.kind = GeometryKind::CurveList;
            for (const PendingElement& l : m_lines) object.curves.push_back(PointsOf(l));
        } else {
            object.kind = GeometryKind::PointCloud;
        }
        m_objects.push_back(std::move(object));
    }

    // OBJ gives normals per face corner. They are per-point normals only when every
    // point has one and all corners of a point agree; otherwise (a flat-shaded cube,
    // say) the host's own rule gives a better direction than any one corner's normal.
    std::vector<Point> PointNormals() const {
        std::vector<std::int64_t> chosen(m_vertices.size(), -1);
        for (const PendingElement& f : m_faces)
            for (const Corner& c : f.corners) {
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
    std::vector<VertexText> m_vertices;
    std::vector<Point> m_normals;
    std::vector<PendingElement> m_faces, m_lines, m_points;
};

}  // namespace

std::unique_ptr<MeshDocument> ParseObj(std::string bytes, const std::string& label) {
    return std::make_unique<ObjDocument>(std::move(bytes), label);
}

}  // namespace vorrel::mesh
