/*
 * Presents what the PLY reader returns as a mesh document. The constructor reads the whole file
 * once and keeps its layout (with the bytes), its smoothing groups if there are any, and its one
 * object. Encode and Stage pass these to the same writer, and the vertex value queries go back to
 * the kept bytes.
 */
#include "ply_format.h"

#include <optional>
#include <utility>

#include "file_io.h"
#include "ply_reader.h"
#include "ply_writer.h"
#include "vertex_value_names.h"
#include "vertex_values.h"

namespace vorrel::mesh {
namespace {

class PlyDocument : public MeshDocument {
public:
    PlyDocument(std::string bytes, const std::string& label, unsigned threads) : m_label(label) {
        PlyRead read = ReadPly(std::move(bytes), label, threads);
        m_layout = std::move(read.layout);
        m_groups = std::move(read.groups);
        m_objects.push_back(std::move(read.object));
    }

    std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                    const std::vector<std::vector<Point>>& positions) const override {
        // The sink is given the file's size and a quarter more, 1250 for 1000 bytes; in ASCII a
        // new coordinate can be longer than the old one.
        StringSink bytes(m_layout.bytes.size() + m_layout.bytes.size() / 4);
        WritePly(m_layout, m_objects[0], m_groups, m_normals_on_write, output, PointLists(positions), bytes);
        return SingleFile(output, std::move(bytes.bytes));
    }

    void Stage(const std::filesystem::path& output, const PointSource& points, PendingFiles& pending) const override {
        pending.Add(output, [&](ByteSink& file) {
            WritePly(m_layout, m_objects[0], m_groups, m_normals_on_write, output, points, file);
        });
    }

    // The object's number is ignored, as the reader returns a single object.
    std::vector<double> VertexValues(std::size_t, const std::string& name) const override {
        return PlyVertexValues(m_layout.bytes, m_label, name);
    }

    std::vector<std::string> VertexValueNames(std::size_t) const override { return PlyVertexValueNames(m_layout.bytes); }

    std::vector<Point> VertexVectors(std::size_t, const std::string& name) const override {
        return PlyVertexVectors(m_layout.bytes, m_label, name);
    }

private:
    std::string m_label;
    ply::Layout m_layout;
    // Empty when the file has no faces or lacks three normals of a float type.
    std::optional<SmoothingGroups> m_groups;
};

}  // namespace

std::unique_ptr<MeshDocument> ParsePly(std::string bytes, const std::string& label, unsigned threads) {
    return std::make_unique<PlyDocument>(std::move(bytes), label, threads);
}

}  // namespace vorrel::mesh
