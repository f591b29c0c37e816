// The neutral description of a mesh file that the command-line host deforms: a list
// of geometry objects (kind, points, optional per-point normals, faces or curves),
// and a way to write the same file again with only the point positions replaced.
#ifndef VORREL_MESH_MESH_DOCUMENT_H
#define VORREL_MESH_MESH_DOCUMENT_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index_lists.h"
#include "mesh_error.h"

namespace vorrel::mesh {

class PendingFiles;

struct Point {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Point& a, const Point& b) { return !(a == b); }

enum class GeometryKind { PolygonMesh, CurveList, PointCloud };

// Every index is checked against positions by the reader that made the object.
struct MeshObject {
    std::string name;
    GeometryKind kind = GeometryKind::PointCloud;
    std::vector<Point> positions;
    std::vector<Point> normals;                         // empty, or one per position
    IndexLists polygons;  // PolygonMesh: corners, in order
    IndexLists curves;    // CurveList: points along each curve
    // Where the file's scene places the object: a 4x4 matrix for row vectors, row by row
    // (translation in the fourth row); none when the file has no scene.
    std::optional<std::array<double, 16>> transform;
    // When several nodes of the scene place the object, each differently: their names.
    std::vector<std::string> nodes_that_disagree;
};

// One file to write: its final path and its whole content.
struct EncodedFile {
    std::filesystem::path path;
    std::string bytes;
};

// One encoded file, its bytes moved in: a braced list would copy them.
inline std::vector<EncodedFile> SingleFile(const std::filesystem::path& path, std::string bytes) {
    std::vector<EncodedFile> files;
    files.push_back(EncodedFile{path, std::move(bytes)});
    return files;
}

// Where an encoder puts a file's bytes, in order, a piece at a time.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Append(std::string_view bytes) = 0;
};

// The bytes gathered into one string.
struct StringSink : ByteSink {
    explicit StringSink(std::size_t expected = 0) { bytes.reserve(expected); }
    void Append(std::string_view piece) override { bytes.append(piece); }
    std::string bytes;
};

// The points to write for each object, fetched a block at a time, so that points held
// elsewhere (a host's) need no list of their own first.
class PointSource {
public:
    virtual ~PointSource() = default;
    virtual std::size_t Objects() const = 0;
    virtual std::size_t Count(std::size_t object) const = 0;
    // Points first to first + count - 1 of the object into out.
    virtual void Get(std::size_t object, std::size_t first, std::size_t count, Point* out) const = 0;
    // Each point's velocity in scene units per second, one per point, when the points come
    // with them; null otherwise. A format with a place for them writes them.
    virtual const std::vector<Point>* Velocities(std::size_t) const { return nullptr; }
};

// One object's points of a source, read in order a block at a time.
class PointsInOrder {
public:
    PointsInOrder(const PointSource& source, std::size_t object)
        : m_source(source), m_object(object), m_count(source.Count(object)) {}
    // Point i, for i = 0, 1, 2, ... in turn.
    const Point& Next(std::size_t i) {
        if (i % kBlock == 0) m_source.Get(m_object, i, std::min(kBlock, m_count - i), m_block);
        return m_block[i % kBlock];
    }

private:
    static constexpr std::size_t kBlock = 1024;
    const PointSource& m_source;
    std::size_t m_object, m_count;
    Point m_block[kBlock];
};

// Points held in lists, one per object.
class PointLists : public PointSource {
public:
    explicit PointLists(const std::vector<std::vector<Point>>& lists) : m_lists(lists) {}
    std::size_t Objects() const override { return m_lists.size(); }
    std::size_t Count(std::size_t object) const override { return m_lists[object].size(); }
    void Get(std::size_t object, std::size_t first, std::size_t count, Point* out) const override {
        std::copy_n(m_lists[object].begin() + static_cast<std::ptrdiff_t>(first), count, out);
    }

private:
    const std::vector<std::vector<Point>>& m_lists;
};

// How a writer treats the normals that a file stores.
enum class NormalsOnWrite {
    FollowSurface,  // recomputed from the deformed surface by smoothing group, where points moved
    AsRead,         // kept byte for byte
};

class MeshDocument {
public:
    virtual ~MeshDocument() = default;

    const std::vector<MeshObject>& Objects() const { return m_objects; }

    // For Encode and Write; FollowSurface unless set.
    void SetNormalsOnWrite(NormalsOnWrite mode) { m_normals_on_write = mode; }
    // That the points written come with velocities, for a format that keeps them in a file
    // of their own (glTF): OutputFiles then names it. Off unless set.
    void SetVelocitiesOnWrite(bool on) { m_velocities_on_write = on; }

    // The files that hold this document with positions[i] in place of the points of
    // object i. positions must hold one list per object, each as long as the object's
    // points (a caller's bug otherwise, asserted); non-finite values are refused. output
    // is the main file; a format that keeps data beside it (glTF buffers) adds files next
    // to it.
    virtual std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                            const std::vector<std::vector<Point>>& positions) const = 0;

    // The paths of the files that Encode gives for output, the main one first.
    virtual std::vector<std::filesystem::path> OutputFiles(const std::filesystem::path& output) const {
        return {output};
    }

    // One number per point of the object, read from the file by the name it gives them
    // (vertex_values.h). MeshError naming the file when it has none of that name, or its
    // format keeps none.
    virtual std::vector<double> VertexValues(std::size_t object, const std::string& name) const {
        (void)object;
        throw MeshError("this format keeps no values per point beside the positions, such as '" + name + "'");
    }
    // The names VertexValues reads for the object (vertex_value_names.h); none for a format
    // that keeps no such values.
    virtual std::vector<std::string> VertexValueNames(std::size_t object) const {
        (void)object;
        return {};
    }

    // One vector per point of the object, read from the file by the name it gives them
    // (vertex_values.h). MeshError as for VertexValues.
    virtual std::vector<Point> VertexVectors(std::size_t object, const std::string& name) const {
        (void)object;
        throw MeshError("this format keeps no vectors per point beside the positions, such as '" + name + "'");
    }

    // The files beside the main one that the document was read from or refers to (glTF
    // buffers and pictures), resolved.
    const std::vector<std::filesystem::path>& SideFiles() const { return m_side_files; }

    // Writes the files that Encode gives for the points (the same counts), as
    // WriteFilesAtomically does.
    void Write(const std::filesystem::path& output, const PointSource& points) const;

    // Adds those files to pending, to be put in place with the others of its batch; a format
    // that can streams its file a piece at a time instead of holding the whole of it.
    virtual void Stage(const std::filesystem::path& output, const PointSource& points, PendingFiles& pending) const;

protected:
    std::vector<MeshObject> m_objects;
    NormalsOnWrite m_normals_on_write = NormalsOnWrite::FollowSurface;
    bool m_velocities_on_write = false;
    std::vector<std::filesystem::path> m_side_files;
};

}  // namespace vorrel::mesh

#endif
