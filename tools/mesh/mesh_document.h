// The neutral description of a mesh file that the command-line host deforms: a list
// of geometry objects (kind, points, optional per-point normals, faces or curves),
// and a way to write the same file again with only the point positions replaced.
#ifndef VORREL_MESH_MESH_DOCUMENT_H
#define VORREL_MESH_MESH_DOCUMENT_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorrel::mesh {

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
    std::vector<std::vector<std::uint32_t>> polygons;  // PolygonMesh: corners, in order
    std::vector<std::vector<std::uint32_t>> curves;    // CurveList: points along each curve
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

class MeshDocument {
public:
    virtual ~MeshDocument() = default;

    const std::vector<MeshObject>& Objects() const { return m_objects; }

    // The files that hold this document with positions[i] in place of the points of
    // object i (same counts; non-finite values are refused). output is the main file;
    // a format that keeps data beside it (glTF buffers) adds files next to it.
    virtual std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                            const std::vector<std::vector<Point>>& positions) const = 0;

    // Writes the files that Encode gives, as WriteFilesAtomically does; a format that can
    // streams its file a piece at a time instead of holding the whole of it.
    virtual void Write(const std::filesystem::path& output, const std::vector<std::vector<Point>>& positions) const;

protected:
    std::vector<MeshObject> m_objects;
};

}  // namespace vorrel::mesh

#endif
