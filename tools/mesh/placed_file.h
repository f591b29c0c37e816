// A file whose bytes go to places of the writer's choosing, from several threads at once
// (a cache whose frames finish in any order), under a temporary name beside its target;
// put in place whole, or not at all.
#ifndef VORREL_MESH_PLACED_FILE_H
#define VORREL_MESH_PLACED_FILE_H

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vorrel::mesh {

class PlacedFile {
public:
    // The temporary is made at once; MeshError naming target when it cannot be.
    explicit PlacedFile(std::filesystem::path target);
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    // Not committed: the temporary is removed and the target stays as it was.
    ~PlacedFile();

    const std::filesystem::path& Target() const { return m_target; }

    // The bytes at offset, from any thread, for stretches that do not overlap; what lies
    // between written stretches reads as zeros. MeshError naming the target on failure.
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // size bytes at offset as written so far, into out; from any thread.
    void ReadAt(std::uint64_t offset, std::size_t size, char* out) const;

    // Each file flushed to the disk and closed, then all renamed into place with the first
    // last, so that the main file in place means that the others are; their folders are
    // flushed. Any failure removes every temporary (and the files of the batch already
    // renamed) and is MeshError naming the file.
    static void CommitTogether(const std::vector<PlacedFile*>& files);
    void Commit() { CommitTogether({this}); }

private:
    std::filesystem::path m_target, m_temporary;
    std::FILE* m_file = nullptr;  // null once closed
    int m_reader = -1;            // the temporary opened for reading too
};

}  // namespace vorrel::mesh

#endif
