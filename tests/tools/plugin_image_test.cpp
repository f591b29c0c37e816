// What must hold of a file before the dynamic loader is given it: a cut-off or fake
// library gets a reason, never a bus error.
#include "plugin_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>

#include "scratch_folder.h"

namespace vorrel {
namespace {

void Put(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    if (bytes.size() < at + static_cast<std::size_t>(size)) bytes.resize(at + static_cast<std::size_t>(size), '\0');
    for (int k = 0; k < size; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// A 64-bit ELF header with one loadable segment of filesz bytes from the start.
std::string Elf64(std::uint64_t filesz) {
    std::string b = "\x7f" "ELF";
    Put(b, 4, 2, 1);
    Put(b, 5, 1, 1);
    Put(b, 32, 64, 8);  // program headers right after the header
    Put(b, 54, 56, 2);
    Put(b, 56, 1, 2);
    Put(b, 64, 1, 4);  // PT_LOAD
    Put(b, 64 + 32, filesz, 8);
    b.resize(120, '\0');
    return b;
}

// A PE image with one section of raw_size bytes at raw_at.
std::string Pe(std::uint64_t raw_at, std::uint64_t raw_size) {
    std::string b = "MZ";
    Put(b, 0x3C, 64, 4);
    b.resize(64, '\0');
    b += std::string("PE\0\0", 4);
    Put(b, 64 + 6, 1, 2);
    Put(b, 64 + 20, 0, 2);
    Put(b, 64 + 24 + 16, raw_size, 4);
    Put(b, 64 + 24 + 20, raw_at, 4);
    b.resize(256, '\0');
    return b;
}

struct ImageCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* reason;  // empty: an image the loader may be given
};

TEST(PluginImage, OnlyWholeLibrariesReachTheLoader) {
    const std::vector<ImageCase> cases = {
        {"WholeElf", [] { return Elf64(120); }, ""},
        {"ElfSegmentPastTheEnd", [] { return Elf64(20000); }, "a loadable segment runs past the end of the file (120 bytes): cut short?"},
        {"ElfHeadersPastTheEnd", [] { return Elf64(120).substr(0, 80); }, "its program headers lie outside the file"},
        {"BigEndianElf", [] { std::string b = Elf64(120); b[5] = 2; return b; }, "not a little-endian ELF image"},
        {"WholePe", [] { return Pe(128, 128); }, ""},
        {"PeSectionPastTheEnd", [] { return Pe(128, 4096); }, "a section runs past the end of the file (256 bytes): cut short?"},
        {"MzWithoutPe", [] { return std::string("MZ") + std::string(100, '\0'); }, "not a PE image"},
        {"Text", [] { return std::string("not a library\n"); }, "neither an ELF nor a PE image"},
        {"Empty", [] { return std::string(); }, "too short to be a library"},
    };
    ScratchFolder scratch;
    for (const ImageCase& c : cases) {
        const std::filesystem::path file = scratch.Path() / (std::string(c.name) + ".so");
        std::ofstream(file, std::ios::binary) << c.bytes();
        EXPECT_EQ(NotALibraryImage(file), c.reason) << c.name;
    }
    EXPECT_EQ(NotALibraryImage(scratch.Path()), "not a regular file");
    EXPECT_EQ(NotALibraryImage(scratch.Path() / "none.so"), "no such file");
}

TEST(PluginImage, ABareNameIsTheFileInTheCurrentFolder) {
    EXPECT_EQ(PluginPathAsGiven("TQVORRELPlugin.so"), std::filesystem::path("./TQVORRELPlugin.so"));
    EXPECT_EQ(PluginPathAsGiven("lib/p.so"), std::filesystem::path("lib/p.so"));
    EXPECT_EQ(PluginPathAsGiven("/opt/p.so"), std::filesystem::path("/opt/p.so"));
}

}  // namespace
}  // namespace vorrel
