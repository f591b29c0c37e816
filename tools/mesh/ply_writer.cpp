#include "ply_writer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "block_writer.h"
#include "mesh_error.h"
#include "number_text.h"

namespace vorrel::mesh {
namespace {

using ply::CoordinatePlace;
using ply::Encoding;
using ply::GetBinary;
using ply::HostIsLittleEndian;
using ply::PutBinary;
using ply::SizeOf;
using ply::Type;

// Points fetched from the source at a time while writing binary records.
constexpr std::size_t kPointRun = 4096;

class PlyWriter {
public:
    PlyWriter(const ply::Layout& layout, const MeshObject& read, const std::optional<SmoothingGroups>& groups,
              NormalsOnWrite normals_on_write)
        : m_layout(layout), m_read(read), m_groups(groups), m_normals_on_write(normals_on_write) {}

    // The file again, with every coordinate (and normal) that changed in its new text or
    // bytes and every other byte as it was. A vertex's values go out in the order they
    // stand in it, which the header sets (z before x is allowed).
    void Write(const std::filesystem::path& output, const PointSource& points, ByteSink& sink) const {
        assert(points.Objects() == 1 && points.Count(0) == Positions().size() && "one position per vertex");
        const std::vector<Point> normals = NewNormals(points);
        // Fields 0 to 2 are x, y and z, 3 to 5 the normal's.
        std::vector<int> order{0, 1, 2};
        if (!normals.empty()) order.insert(order.end(), {3, 4, 5});
        auto property_of = [this](int f) { return f < 3 ? m_layout.xyz[f] : m_layout.normal[f - 3]; };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return property_of(a) < property_of(b); });
        const std::vector<Point>* velocities = points.Velocities(0);
        assert((!velocities || velocities->size() == Positions().size()) && "one velocity per vertex");
        if (velocities && m_layout.has_velocity_properties)
            Fail(output.string(), "the vertex element has vx, vy or vz already; velocities are written only into a "
                                  "file without them");
        BlockWriter out(sink);
        if (m_layout.fixed_vertices) EncodeRecords(output, points, normals, order, velocities, out);
        else EncodeInPlaces(output, points, normals, order, velocities, out);
        out.Flush();
    }

private:
    // The header up to the last coordinate's property line, then vx, vy and vz declared as
    // floats, with that line's own line end.
    void AppendVelocityHeader(BlockWriter& out) const {
        const std::string_view bytes(m_layout.bytes);
        const std::size_t at = m_layout.velocity_header_at;
        out.Append(bytes.substr(0, at));
        std::size_t end = at;
        while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
        const std::string_view line_end = bytes.substr(end, at - end);
        for (const char* name : {"vx", "vy", "vz"}) {
            out.Append("property float ");
            out.Append(name);
            out.Append(line_end);
        }
    }

    // One vertex's velocity as float32: text after a space each, or bytes in the file's order.
    void AppendVelocity(const Point& v, std::size_t i, const std::filesystem::path& output, BlockWriter& out) const {
        if (m_layout.encoding == Encoding::Ascii) {
            for (double component : {v.x, v.y, v.z}) {
                const float f = VelocityComponent(component, i, output);
                char* text = out.Reserve(kShortestTextRoom + 1);
                text[0] = ' ';
                out.Commit(1 + ShortestTextInto(f, text + 1));
            }
            return;
        }
        const bool swap = !HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian);
        PutVelocity(v, i, output, swap, out.Reserve(12));
        out.Commit(12);
    }

    static void PutVelocity(const Point& v, std::size_t i, const std::filesystem::path& output, bool swap, char* at) {
        PutBinary(VelocityComponent(v.x, i, output), swap, at);
        PutBinary(VelocityComponent(v.y, i, output), swap, at + 4);
        PutBinary(VelocityComponent(v.z, i, output), swap, at + 8);
    }

    static float VelocityComponent(double v, std::size_t i, const std::filesystem::path& output) {
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            Fail(output.string(), "vertex " + std::to_string(i) + " has a velocity that single precision cannot hold");
        return static_cast<float>(v);
    }

    static double Component(const Point& p, int c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; }

    // The coordinate, when the file's type for it can hold it.
    double Coordinate(const Point& p, int c, const std::filesystem::path& output, std::size_t i) const {
        const double v = Component(p, c);
        if (!std::isfinite(v))
            Fail(output.string(), "vertex " + std::to_string(i) + " was moved to a non-finite position");
        if (m_layout.coordinate_types[c] == Type::Float32 && std::fabs(v) > std::numeric_limits<float>::max())
            Fail(output.string(),
                 "vertex " + std::to_string(i) + " was moved to a position that single precision cannot hold");
        return v;
    }

    // The normals to write, one per vertex, when they follow the deformed surface; none
    // when they stay as read (asked for, nothing moved, or a type that cannot hold them).
    std::vector<Point> NewNormals(const PointSource& points) const {
        if (m_normals_on_write != NormalsOnWrite::FollowSurface || !m_groups) return {};
        std::vector<Point> deformed(Positions().size());
        points.Get(0, 0, deformed.size(), deformed.data());
        if (deformed == Positions()) return {};
        const std::vector<Point> group_normals = m_groups->Normals(m_read.polygons, deformed);
        std::vector<Point> normals(Positions().size());
        for (std::size_t v = 0; v < normals.size(); ++v) normals[v] = group_normals[m_groups->GroupOfSlot(v)];
        return normals;
    }

    // Field f of vertex i as it is to be written, in the type it is written in.
    struct FieldValue {
        double value;
        Type type;
        bool changed;  // from what was read: only a changed value gets new text or bytes
    };
    FieldValue ValueOf(int f, std::size_t i, const Point& p, const std::vector<Point>& normals,
                       const std::filesystem::path& output) const {
        const int c = f % 3;
        const Type type = f < 3 ? m_layout.coordinate_types[c] : m_layout.normal_types[c];
        double now = f < 3 ? Coordinate(p, c, output, i) : Component(normals[i], c);
        if (f >= 3 && type == Type::Float32) now = static_cast<float>(now);
        // Unchanged values keep their text or bytes, so a file written back unmoved is the
        // same file; -0 + 0 gives +0, which is no move either.
        return FieldValue{now, type, now != Component(f < 3 ? Positions()[i] : Normals()[i], c)};
    }

    // Binary vertices of one size: a run of records copied at once into the output, each
    // changed value then written over its bytes there, one field at a time.
    void EncodeRecords(const std::filesystem::path& output, const PointSource& points, const std::vector<Point>& normals,
                       const std::vector<int>& order, const std::vector<Point>* velocities, BlockWriter& out) const {
        static constexpr double Point::*kComponents[3] = {&Point::x, &Point::y, &Point::z};
        // What each coordinate's type holds: beyond it (or not a number) is refused.
        double limit[3];
        for (int c = 0; c < 3; ++c)
            limit[c] = m_layout.coordinate_types[c] == Type::Float32 ? std::numeric_limits<float>::max()
                                                              : std::numeric_limits<double>::max();
        const bool swap = !HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian);
        const std::string_view bytes(m_layout.bytes);
        const std::size_t count = Positions().size(), stride = m_layout.vertex_stride;
        // With velocities each record grows by their 12 bytes, after the last coordinate.
        const std::size_t out_stride = stride + (velocities ? 12 : 0);
        const int last = m_layout.last_coordinate;
        const std::size_t inserted_at = m_layout.field_offsets[static_cast<std::size_t>(last)] + SizeOf(m_layout.coordinate_types[last]);
        const std::size_t run = std::clamp<std::size_t>(BlockWriter::kBlock / 4 / out_stride, 1, kPointRun);
        std::vector<Point> moved(std::min(run, count));
        if (velocities) {
            AppendVelocityHeader(out);
            out.Append(bytes.substr(m_layout.velocity_header_at, m_layout.vertex_start - m_layout.velocity_header_at));
        } else {
            out.Append(bytes.substr(0, m_layout.vertex_start));
        }
        for (std::size_t first = 0; first < count; first += run) {
            const std::size_t n = std::min(run, count - first);
            points.Get(0, first, n, moved.data());
            for (std::size_t k = 0; k < n; ++k) {
                const Point& p = moved[k];
                if (!(std::fabs(p.x) <= limit[0] && std::fabs(p.y) <= limit[1] && std::fabs(p.z) <= limit[2]))
                    for (int f : order)
                        if (f < 3) Coordinate(p, f, output, first + k);  // tells the first fault in the record
            }
            const std::size_t size = n * out_stride;
            char* records = out.Reserve(size);
            if (velocities) {
                for (std::size_t k = 0; k < n; ++k) {
                    const char* record = bytes.data() + m_layout.vertex_start + (first + k) * stride;
                    char* to = records + k * out_stride;
                    std::memcpy(to, record, inserted_at);
                    PutVelocity((*velocities)[first + k], first + k, output, swap, to + inserted_at);
                    std::memcpy(to + inserted_at + 12, record + inserted_at, stride - inserted_at);
                }
            } else {
                std::memcpy(records, bytes.data() + m_layout.vertex_start + first * stride, size);
            }
            for (int f : order) {
                const bool normal = f >= 3;
                const Point* values = normal ? normals.data() + first : moved.data();
                double Point::*const component = kComponents[f % 3];
                const std::size_t offset = m_layout.field_offsets[f];
                char* at = records + offset + (velocities && offset >= inserted_at ? 12 : 0);
                if ((normal ? m_layout.normal_types[f - 3] : m_layout.coordinate_types[f]) == Type::Float64)
                    PatchField<double, false>(values, component, n, at, out_stride, swap);
                else if (normal)
                    PatchField<float, true>(values, component, n, at, out_stride, swap);
                else
                    PatchField<float, false>(values, component, n, at, out_stride, swap);
            }
            out.Commit(size);
        }
        out.Append(bytes.substr(m_layout.vertex_start + count * stride));
    }

    // One field of n records from at on (stride bytes apart): each value that differs from
    // the one its bytes hold is written over them, as a T. A rounded value is compared as
    // it is written (a normal's); a coordinate as it was moved. Unchanged values keep their
    // bytes; -0 + 0 gives +0, which is no move either.
    template <class T, bool kRounded>
    static void PatchField(const Point* values, double Point::*component, std::size_t n, char* at, std::size_t stride,
                           bool swap) {
        for (std::size_t k = 0; k < n; ++k, at += stride) {
            const double moved = values[k].*component;
            const double now = kRounded ? static_cast<double>(static_cast<T>(moved)) : moved;
            if (now != static_cast<double>(GetBinary<T>(at, swap))) PutBinary(static_cast<T>(now), swap, at);
        }
    }
    // Vertices of any layout: each changed value put in its place, the bytes between copied.
    void EncodeInPlaces(const std::filesystem::path& output, const PointSource& points, const std::vector<Point>& normals,
                        const std::vector<int>& order, const std::vector<Point>* velocities, BlockWriter& out) const {
        const std::string_view bytes(m_layout.bytes);
        std::size_t copied = 0;
        if (velocities) {
            AppendVelocityHeader(out);
            copied = m_layout.velocity_header_at;
        }
        PointsInOrder in_order(points, 0);
        for (std::size_t i = 0; i < Positions().size(); ++i) {
            const Point& p = in_order.Next(i);
            for (int f : order) {
                const FieldValue v = ValueOf(f, i, p, normals, output);
                const CoordinatePlace place = m_layout.PlaceOf(f, i);
                const std::size_t end =
                    place.offset + (m_layout.encoding == Encoding::Ascii ? place.length : SizeOf(v.type));
                if (v.changed) {
                    out.Append(bytes.substr(copied, place.offset - copied));
                    if (m_layout.encoding == Encoding::Ascii) {
                        char* text = out.Reserve(kShortestTextRoom);
                        out.Commit(v.type == Type::Float32 ? ShortestTextInto(static_cast<float>(v.value), text)
                                                           : ShortestTextInto(v.value, text));
                    } else {
                        const std::size_t size = SizeOf(v.type);
                        const bool swap = !HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian);
                        if (v.type == Type::Float32) PutBinary(static_cast<float>(v.value), swap, out.Reserve(size));
                        else PutBinary(v.value, swap, out.Reserve(size));
                        out.Commit(size);
                    }
                    copied = end;
                }
                if (velocities && f == m_layout.last_coordinate) {
                    out.Append(bytes.substr(copied, end - copied));
                    AppendVelocity((*velocities)[i], i, output, out);
                    copied = end;
                }
            }
        }
        out.Append(bytes.substr(copied));
    }

    const std::vector<Point>& Positions() const { return m_read.positions; }
    const std::vector<Point>& Normals() const { return m_read.normals; }

    const ply::Layout& m_layout;
    const MeshObject& m_read;
    const std::optional<SmoothingGroups>& m_groups;
    NormalsOnWrite m_normals_on_write;
};

}  // namespace

void WritePly(const ply::Layout& layout, const MeshObject& read, const std::optional<SmoothingGroups>& groups,
              NormalsOnWrite normals_on_write, const std::filesystem::path& output, const PointSource& points,
              ByteSink& sink) {
    PlyWriter(layout, read, groups, normals_on_write).Write(output, points, sink);
}

}  // namespace vorrel::mesh
