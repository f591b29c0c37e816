#include "plugin_image.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace vorrel {
namespace {

// Little-endian fields at an offset of a byte list, 0 past its end.
std::uint64_t Field(const std::vector<unsigned char>& bytes, std::uint64_t offset, int size) {
    std::uint64_t v = 0;
    for (int k = size - 1; k >= 0; --k) {
        const std::uint64_t at = offset + static_cast<std::uint64_t>(k);
        v = (v << 8) | (at < bytes.size() ? bytes[static_cast<std::size_t>(at)] : 0u);
    }
    return v;
}

bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Reads at most limit bytes from the start of the file.
std::vector<unsigned char> Head(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string CheckElf(const std::vector<unsigned char>& b, std::uint64_t size) {
    const bool wide = b.size() > 4 && b[4] == 2;
    if (b.size() < 6 || (b[4] != 1 && b[4] != 2) || b[5] != 1) return "not a little-endian ELF image";
    const std::uint64_t phoff = wide ? Field(b, 32, 8) : Field(b, 28, 4);
    const std::uint64_t phentsize = Field(b, wide ? 54 : 42, 2), phnum = Field(b, wide ? 56 : 44, 2);
    if (phentsize < (wide ? 56u : 32u) || phnum == 0 || !Within(phoff, phentsize * phnum, size) ||
        !Within(phoff, phentsize * phnum, b.size()))
        return "its program headers lie outside the file";
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint64_t h = phoff + i * phentsize;
        if (Field(b, h, 4) != 1) continue;  // PT_LOAD
        const std::uint64_t offset = wide ? Field(b, h + 8, 8) : Field(b, h + 4, 4);
        const std::uint64_t filesz = wide ? Field(b, h + 32, 8) : Field(b, h + 16, 4);
        if (!Within(offset, filesz, size))
            return "a loadable segment runs past the end of the file (" + std::to_string(size) + " bytes): cut short?";
    }
    return "";
}

std::string CheckPe(const std::vector<unsigned char>& b, std::uint64_t size) {
    const std::uint64_t pe = Field(b, 0x3C, 4);
    if (!Within(pe, 24, b.size()) || Field(b, pe, 4) != 0x00004550) return "not a PE image";
    const std::uint64_t sections = Field(b, pe + 6, 2), optional = Field(b, pe + 20, 2);
    const std::uint64_t table = pe + 24 + optional;
    if (!Within(table, sections * 40, b.size())) return "its section table lies outside the file";
    for (std::uint64_t s = 0; s < sections; ++s) {
        const std::uint64_t raw_size = Field(b, table + s * 40 + 16, 4), raw_at = Field(b, table + s * 40 + 20, 4);
        if (!Within(raw_at, raw_size, size))
            return "a section runs past the end of the file (" + std::to_string(size) + " bytes): cut short?";
    }
    return "";
}

}  // namespace

std::string NotALibraryImage(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "no such file";
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    // The headers that the checks read lie in the first pages of any real library.
    const std::vector<unsigned char> head = Head(path, 1 << 16);
    if (ec || head.size() < 4) return "too short to be a library";
    if (head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return CheckElf(head, size);
    if (head[0] == 'M' && head[1] == 'Z') return CheckPe(head, size);
    return "neither an ELF nor a PE image";
}

std::filesystem::path PluginPathAsGiven(const std::filesystem::path& path) {
    return path.has_parent_path() || path.is_absolute() ? path : std::filesystem::path(".") / path;
}

}  // namespace vorrel
