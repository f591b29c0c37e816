// Reading whole files and writing all-or-nothing.
#include "file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mesh_error.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FileIo, WritesEveryFileAndLeavesNoTemporary) {
    const ScratchFolder scratch;
    WriteFilesAtomically({{scratch.Path() / "a.obj", "one"}, {scratch.Path() / "a.bin", std::string("\0\1", 2)}});
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.obj"), "one");
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.bin"), std::string("\0\1", 2));
    WriteFilesAtomically({{scratch.Path() / "a.obj", "two"}});
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.obj"), "two");
    EXPECT_EQ(EntriesIn(scratch.Path()), 2u);
}

TEST(FileIo, AFailedWriteLeavesNothingBehind) {
    const ScratchFolder scratch;
    const auto good = scratch.Path() / "good.obj";
    const auto bad = scratch.Path() / "missing-folder" / "bad.bin";
    try {
        WriteFilesAtomically({{good, "first"}, {bad, "second"}});
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(bad.string() + ": cannot write"));
    }
    EXPECT_EQ(EntriesIn(scratch.Path()), 0u);
}

TEST(FileIo, ReadErrorsNameTheFile) {
    const ScratchFolder scratch;
    EXPECT_THROW(ReadWholeFile(scratch.Path() / "none.obj"), MeshError);
    try {
        ReadWholeFile(scratch.Path());
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("is a folder"));
    }
}

}  // namespace
}  // namespace vorrel::mesh
