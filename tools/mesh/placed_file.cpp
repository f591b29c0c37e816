/*
 * Writes a file under a temporary name by positioned writes and gives it its target's name on
 * commit. The constructor makes the temporary and opens it a second time for reading; WriteAt and
 * ReadAt then work by offset. CommitTogether flushes, closes and renames, then empties
 * m_temporary, which tells the destructor that there is nothing left to remove. Renames and
 * removals are done with the lock from HoldTemporaries held.
 */
#include "placed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "file_io.h"
#include "mesh_error.h"
#include "open_temporaries.h"

namespace vorrel::mesh {

PlacedFile::PlacedFile(std::filesystem::path target) : m_target(std::move(target)) {
    m_temporary = CreateTemporaryBeside(m_target, &m_file);
    m_reader = open(m_temporary.c_str(), O_RDONLY);
}

// After a commit m_file is null and m_temporary empty, so just the reader is closed. An object
// dropped before that still has both, and its temporary goes here.
PlacedFile::~PlacedFile() {
    if (m_reader >= 0) close(m_reader);
    if (m_file) std::fclose(m_file);
    if (m_temporary.empty()) return;
    const auto held = HoldTemporaries();
    RemoveHeldTemporary(m_temporary);
}

void PlacedFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    // pwrite leaves the descriptor's own position alone, so threads need no lock.
    const int fd = fileno(m_file);
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is told as a full disk; without this case the
        // loop would never end.
        if (n <= 0) Fail(m_target.string(), std::string("cannot write: ") + std::strerror(n < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void PlacedFile::ReadAt(std::uint64_t offset, std::size_t size, char* out) const {
    while (size > 0) {
        const ssize_t n = m_reader < 0 ? -1 : pread(m_reader, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(m_target.string(), std::string("cannot read back: ") + std::strerror(n < 0 ? errno : EIO));
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

void PlacedFile::CommitTogether(const std::vector<PlacedFile*>& files) {
    // Takes the lock itself, and std::mutex is not recursive: the rename loop below, which already
    // holds it, repeats these steps instead of calling this.
    auto discard = [&files] {
        const auto held = HoldTemporaries();
        for (PlacedFile* f : files) {
            RemoveHeldTemporary(f->m_temporary);
            f->m_temporary.clear();
        }
    };
    for (PlacedFile* f : files) {
        // On the disk before it is renamed: a crash never leaves a partial cache under its name.
        const bool synced = fsync(fileno(f->m_file)) == 0;
        // Taken before fclose, which may overwrite errno.
        std::string reason = synced ? std::string() : std::strerror(errno);
        const bool closed = std::fclose(f->m_file) == 0;
        if (synced && !closed) reason = std::strerror(errno);
        f->m_file = nullptr;
        if (!synced || !closed) {
            discard();
            Fail(f->m_target.string(), "cannot write: " + reason);
        }
    }
    {
        // Held throughout, so that a stop finds the batch all renamed or none of it.
        const auto held = HoldTemporaries();
        std::vector<std::filesystem::path> placed;
        for (std::size_t k = 0; k < files.size(); ++k) {
            // Starts at the second file and wraps round: three files go 1, 2, 0, and a single file
            // is just 0.
            PlacedFile& f = *files[(k + 1) % files.size()];
            std::error_code ec;
            std::filesystem::rename(f.m_temporary, f.m_target, ec);
            if (ec) {
                std::error_code ignored;
                for (const std::filesystem::path& p : placed) std::filesystem::remove(p, ignored);
                for (PlacedFile* other : files) {
                    RemoveHeldTemporary(other->m_temporary);
                    other->m_temporary.clear();
                }
                Fail(f.m_target.string(), "cannot write: " + ec.message());
            }
            placed.push_back(f.m_target);
        }
        for (PlacedFile* f : files) {
            ForgetTemporary(f->m_temporary);
            f->m_temporary.clear();
        }
    }
    // A set, so a folder that several files share is flushed once.
    std::set<std::filesystem::path> folders;
    for (PlacedFile* f : files) folders.insert(f->m_target.parent_path());
    for (const std::filesystem::path& folder : folders) SyncFolder(folder);
}

}  // namespace vorrel::mesh
