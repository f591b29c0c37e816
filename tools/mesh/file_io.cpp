#include "file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "mesh_error.h"
#include "open_temporaries.h"

namespace vorrel::mesh {
namespace {

std::string Reason() { return std::strerror(errno); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A new file beside target that nobody else has: "x" opens exclusively, so two runs
// writing into one folder never share a temporary. Registered as it is made, so that a
// stopped run removes it.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target, std::FILE** out) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        candidate.replace_filename("." + target.filename().string() + ".tmp" +
                                   std::to_string(random() % 1000000000u));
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

void RemoveTemporary(const std::filesystem::path& temporary) {
    const auto held = HoldTemporaries();
    RemoveHeldTemporary(temporary);
}

// A file's bytes gathered into large writes: encoders hand over many short pieces.
class FileSink : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : m_file(file) { m_buffer.reserve(kSize); }

    void Append(std::string_view bytes) override {
        if (m_buffer.size() + bytes.size() > kSize) Flush();
        if (bytes.size() >= kSize) Put(bytes.data(), bytes.size());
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
        written = sink.Flush() && std::fflush(out.get()) == 0;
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

void MeshDocument::Write(const std::filesystem::path& output, const PointSource& points) const {
    std::vector<std::vector<Point>> lists(points.Objects());
    for (std::size_t o = 0; o < lists.size(); ++o) {
        lists[o].resize(points.Count(o));
        points.Get(o, 0, lists[o].size(), lists[o].data());
    }
    WriteFilesAtomically(Encode(output, lists));
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail(path.string(), "is a folder, not a file");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "rb"));
    if (!file) Fail(path.string(), "cannot open: " + Reason());
    std::string bytes;
    // One allocation for a regular file; the loop below still reads whatever is there.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) Fail(path.string(), "cannot read: " + Reason());
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write) {
    const std::filesystem::path temporary = WriteTemporary(target, write);
    const auto held = HoldTemporaries();
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        RemoveHeldTemporary(temporary);
        Fail(target.string(), "cannot write: " + ec.message());
    }
    ForgetTemporary(temporary);
}

void WriteFilesAtomically(const std::vector<EncodedFile>& files) {
    std::vector<std::filesystem::path> temporaries;
    auto discard = [&temporaries] {
        for (const auto& t : temporaries) RemoveHeldTemporary(t);
    };
    try {
        for (const EncodedFile& file : files)
            temporaries.push_back(WriteTemporary(file.path, [&file](ByteSink& sink) { sink.Append(file.bytes); }));
    } catch (...) {
        const auto held = HoldTemporaries();
        discard();
        throw;
    }
    // The side files first, the main file last: a main file in place never names side
    // files that are not. Held throughout, so that a stop finds all renamed or none.
    const auto held = HoldTemporaries();
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::size_t i = (k + 1) % files.size();
        std::error_code ec;
        std::filesystem::rename(temporaries[i], files[i].path, ec);
        if (ec) {
            discard();
            Fail(files[i].path.string(), "cannot write: " + ec.message());
        }
    }
    for (const auto& t : temporaries) ForgetTemporary(t);
}

}  // namespace vorrel::mesh
