/*
 * Holds one parsed glTF file as a MeshDocument, so that it can be queried and written back with
 * new points. The constructor does the reading once through ReadGltf; Encode and Stage both hand
 * the same layout, objects and normals setting to WriteGltf and differ only in where each file's
 * writer goes. The other methods answer from the stored layout, and as they are const, one
 * document can be written several times.
 */
#include "gltf_format.h"

#include <utility>

#include "file_io.h"
#include "gltf_reader.h"
#include "gltf_writer.h"
#include "vertex_value_names.h"
#include "vertex_values.h"

namespace vorrel::mesh {
namespace {

class GltfDocument : public MeshDocument {
public:
    GltfDocument(std::string bytes, const std::filesystem::path& path, bool binary, OutsidePaths outside) {
        GltfRead read = ReadGltf(std::move(bytes), path, binary, outside);
        m_layout = std::move(read.layout);
        m_objects = std::move(read.objects);
        m_side_files = std::move(read.side_files);
    }

    // Each writer runs at once into its own StringSink, so every file of the output is held in
    // memory together when this returns.
    std::vector<EncodedFile> Encode(const std::filesystem::path& output,
                                    const std::vector<std::vector<Point>>& positions) const override {
        std::vector<EncodedFile> files;
        WriteGltf(m_layout, m_objects, m_normals_on_write, output, PointLists(positions),
                  [&](const std::filesystem::path& path, const FileWriter& write) {
                      StringSink bytes;
                      write(bytes);
                      files.push_back(EncodedFile{path, std::move(bytes.bytes)});
                  });
        return files;
    }

    void Stage(const std::filesystem::path& output, const PointSource& points, PendingFiles& pending) const override {
        // The writer itself is passed on to pending, with no sink in between as Encode has.
        WriteGltf(m_layout, m_objects, m_normals_on_write, output, points,
                  [&](const std::filesystem::path& path, const FileWriter& write) { pending.Add(path, write); });
    }

    std::vector<std::filesystem::path> OutputFiles(const std::filesystem::path& output) const override {
        std::vector<std::filesystem::path> files{output};
        // WrittenBuffers gets the same layout, objects and normals setting as WriteGltf does, so
        // the buffers listed follow from the same input as those written.
        for (const auto& [index, bin] : WrittenBuffers(m_layout, m_objects, m_normals_on_write, output))
            files.push_back(bin);
        if (m_velocities_on_write) files.push_back(VelocityFile(output));
        return files;
    }

    std::vector<double> VertexValues(std::size_t object, const std::string& name) const override {
        return GltfVertexValues(m_layout, object, m_layout.path.string(), name);
    }

    std::vector<std::string> VertexValueNames(std::size_t object) const override {
        return GltfVertexValueNames(m_layout, object);
    }

    std::vector<Point> VertexVectors(std::size_t object, const std::string& name) const override {
        return GltfVertexVectors(m_layout, object, m_layout.path.string(), name);
    }

private:
    gltf::Layout m_layout;
};

}  // namespace

std::unique_ptr<MeshDocument> ParseGltf(std::string bytes, const std::filesystem::path& path, bool binary,
                                        OutsidePaths outside) {
    return std::make_unique<GltfDocument>(std::move(bytes), path, binary, outside);
}

}  // namespace vorrel::mesh
