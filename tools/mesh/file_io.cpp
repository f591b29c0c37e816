#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <set>

#include "mesh_error.h"
#include "open_temporaries.h"
#include "temporary_names.h"

namespace vorrel::mesh {
namespace {

std::string Reason() { return std::strerror(errno); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// A new file beside target that nobody else has: "x" opens exclusively, so two runs
// writing into one folder never share a temporary. Registered as it is made, so that a
// stopped run removes it.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target, std::FILE** out) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        candidate.replace_filename(TemporaryNameFor(target, random()));
        const auto held = HoldTemporaries();
        if (std::FILE* f = std::fopen(candidate.string().c_str(), "wbx")) {
            AddTemporary(candidate);
            *out = f;
            return candidate;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    Fail(target.string(), std::string("cannot write: ") + std::strerror(error));
}

// A temporary that is not to be renamed into place. The caller holds the registry.
void RemoveHeldTemporary(const std::filesystem::path& temporary) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    ForgetTemporary(temporary);
}

namespace {

void RemoveTemporary(const std::filesystem::path& temporary) {
    const auto held = HoldTemporaries();
    RemoveHeldTemporary(temporary);
}

// A file's bytes gathered into large writes: encoders hand over many short pieces.
class FileSink : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : m_file(file) { m_buffer.reserve(kSize); }

    // A large piece (an encoder's own block, a stretch of the file copied as it was) goes
    // to the file as it is: gathering it would only copy it once more.
    void Append(std::string_view bytes) override {
        if (m_buffer.size() + bytes.size() > kSize || bytes.size() >= kLarge) Flush();
        if (bytes.size() >= kLarge) Put(bytes.data(), bytes.size());
        else m_buffer.append(bytes);
    }
    // False, with errno telling why, when any write failed.
    bool Flush() {
        Put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return m_good;
    }

private:
    static constexpr std::size_t kSize = 256 * 1024;  // stays in a core's cache
    static constexpr std::size_t kLarge = 64 * 1024;

    void Put(const char* data, std::size_t size) {
        if (m_good && size > 0) m_good = std::fwrite(data, 1, size, m_file) == size;
    }

    std::FILE* m_file;
    std::string m_buffer;
    bool m_good = true;
};

// A temporary beside target holding what write puts into its sink, flushed and closed.
// What write throws, or a failed write, leaves no temporary behind.
std::filesystem::path WriteTemporary(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write) {
    std::FILE* raw = nullptr;
    const std::filesystem::path temporary = CreateTemporaryBeside(target, &raw);
    std::unique_ptr<std::FILE, FileCloser> out(raw);
    auto discard = [&] {
        out.reset();
        RemoveTemporary(temporary);
    };
    bool written = false;
    try {
        FileSink sink(out.get());
        write(sink);
        // On the disk before it is renamed: a crash after the rename never leaves an empty
        // or partial file under the target's name.
        written = sink.Flush() && std::fflush(out.get()) == 0 && fsync(fileno(out.get())) == 0;
    } catch (...) {
        discard();
        throw;
    }
    std::string reason = written ? std::string() : Reason();
    const bool closed = std::fclose(out.release()) == 0;
    if (written && !closed) reason = Reason();
    if (!written || !closed) {
        discard();
        Fail(target.string(), "cannot write: " + reason);
    }
    return temporary;
}

}  // namespace

// The rename of a file into its folder on the disk too. Some file systems cannot sync a
// folder at all; their files are then as safe as the system makes them.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

namespace {

template <class Bytes>
Bytes ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) Fail(path.string(), "is a folder, not a file");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        Fail(path.string(), "is not a regular file");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "rb"));
    if (!file) Fail(path.string(), "cannot open: " + Reason());
    Bytes bytes;
    // One allocation for a regular file; the loop below still reads whatever is there.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) Fail(path.string(), "cannot read: " + Reason());
    return bytes;
}

}  // namespace

void MeshDocument::Write(const std::filesystem::path& output, const PointSource& points) const {
    PendingFiles pending;
    Stage(output, points, pending);
    pending.Commit();
}

void MeshDocument::Stage(const std::filesystem::path& output, const PointSource& points, PendingFiles& pending) const {
    std::vector<std::vector<Point>> lists(points.Objects());
    for (std::size_t o = 0; o < lists.size(); ++o) {
        lists[o].resize(points.Count(o));
        points.Get(o, 0, lists[o].size(), lists[o].data());
    }
    for (const EncodedFile& file : Encode(output, lists)) pending.Add(file);
}

std::string ReadWholeFile(const std::filesystem::path& path) { return ReadFile<std::string>(path); }

std::vector<unsigned char> ReadWholeFileBytes(const std::filesystem::path& path) {
    return ReadFile<std::vector<unsigned char>>(path);
}

PendingFiles::~PendingFiles() {
    const auto held = HoldTemporaries();
    for (const Pending& file : m_files) RemoveHeldTemporary(file.temporary);
}

void PendingFiles::Add(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write) {
    const std::filesystem::path temporary = WriteTemporary(target, write);
    m_files.push_back(Pending{temporary, target});
}

void PendingFiles::Add(const EncodedFile& file) {
    Add(file.path, [&file](ByteSink& sink) { sink.Append(file.bytes); });
}

void PendingFiles::Commit() {
    {
        // Held throughout, so that a stop finds the batch all renamed or none of it.
        const auto held = HoldTemporaries();
        std::vector<std::filesystem::path> placed;
        for (std::size_t k = 0; k < m_files.size(); ++k) {
            const Pending& file = m_files[(k + 1) % m_files.size()];
            std::error_code ec;
            std::filesystem::rename(file.temporary, file.target, ec);
            if (ec) {
                std::error_code ignored;
                for (const std::filesystem::path& p : placed) std::filesystem::remove(p, ignored);
                for (const Pending& f : m_files) RemoveHeldTemporary(f.temporary);
                const std::string failed = file.target.string();
                m_files.clear();
                Fail(failed, "cannot write: " + ec.message());
            }
            placed.push_back(file.target);
        }
        for (const Pending& file : m_files) ForgetTemporary(file.temporary);
    }
    std::set<std::filesystem::path> folders;
    for (const Pending& file : m_files) folders.insert(file.target.parent_path());
    for (const std::filesystem::path& folder : folders) SyncFolder(folder);
    m_files.clear();
}

void WriteFileAtomically(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write) {
    PendingFiles pending;
    pending.Add(target, write);
    pending.Commit();
}

void WriteFilesAtomically(const std::vector<EncodedFile>& files) {
    PendingFiles pending;
    for (const EncodedFile& file : files) pending.Add(file);
    pending.Commit();
}

}  // namespace vorrel::mesh
