// Whole-file reading, and writing that never leaves a partial file: every output goes
// to a temporary file in its own folder, is flushed to the disk and is renamed into place
// only when complete.
#ifndef VORREL_MESH_FILE_IO_H
#define VORREL_MESH_FILE_IO_H

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel::mesh {

// The file's bytes; MeshError naming the file when it is missing, unreadable or not a
// regular file (a folder, a device, a pipe: what would never end or never start).
std::string ReadWholeFile(const std::filesystem::path& path);
std::vector<unsigned char> ReadWholeFileBytes(const std::filesystem::path& path);

// Files that are put in place together or not at all. Each Add writes a temporary beside
// its target and flushes it to the disk; Commit renames them into place, the first added
// last, and flushes their folders, so that a file reported written survives a crash of
// the machine and a first file in place means that the others are. What is not committed
// (a failed Add or Commit, or an exception before it) is removed: the targets stay as
// they were, except that a failed rename in Commit removes the files of the batch that it
// had put in place already. Failures are MeshError naming the file.
class PendingFiles {
public:
    PendingFiles() = default;
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;
    ~PendingFiles();

    // write puts the file's bytes into the sink it is given, a piece at a time; what it
    // throws is thrown on.
    void Add(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write);
    void Add(const EncodedFile& file);
    void Commit();

private:
    struct Pending {
        std::filesystem::path temporary, target;
    };
    std::vector<Pending> m_files;
};

// Writes the files, the first being the main one, as one batch of PendingFiles.
void WriteFilesAtomically(const std::vector<EncodedFile>& files);

// The same for one file whose bytes write puts into the sink it is given, a piece at a
// time; what write throws leaves the target as it was and is thrown on.
void WriteFileAtomically(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write);

// For writers that put their bytes in place themselves (caches written a frame at a time,
// in any order): a temporary beside target, open for writing, that nobody else has and
// that a stopped run removes (MeshError naming target when none can be made); the removal
// of one that is not to be renamed, with HoldTemporaries held; and the flush of a folder's
// renames to the disk.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target, std::FILE** out);
void RemoveHeldTemporary(const std::filesystem::path& temporary);
void SyncFolder(const std::filesystem::path& folder);

}  // namespace vorrel::mesh

#endif
