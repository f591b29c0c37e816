// Reading whole files and writing all-or-nothing.
#include "file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mesh_error.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

using ::testing::HasSubstr;

// Checks the reading of whole files and three ways of writing them: a list of files at once, one
// file streamed through a ByteSink, and a PendingFiles batch that is filled with Add and finished
// with Commit. Each test works in its own ScratchFolder and compares both the contents and the
// number of directory entries. The count is what reveals a leftover temporary, whatever its name.
// It does not descend, so a folder counts as one entry however much it holds.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FileIo, WritesEveryFileAndLeavesNoTemporary) {
    const ScratchFolder scratch;
    // The length 2 is needed because a string built from the bare literal would end at its leading
    // zero byte. The row shows that binary contents pass through whole.
    WriteFilesAtomically({{scratch.Path() / "a.obj", "one"}, {scratch.Path() / "a.bin", std::string("\0\1", 2)}});
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.obj"), "one");
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.bin"), std::string("\0\1", 2));
    WriteFilesAtomically({{scratch.Path() / "a.obj", "two"}});
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "a.obj"), "two");
    // Still two entries: the second write replaced a.obj and did not add a file beside it.
    EXPECT_EQ(EntriesIn(scratch.Path()), 2u);
}

TEST(FileIo, AFailedWriteLeavesNothingBehind) {
    const ScratchFolder scratch;
    const auto good = scratch.Path() / "good.obj";
    // The parent folder does not exist, so this file cannot be created. It comes second in the
    // list, after a file that could have been written.
    const auto bad = scratch.Path() / "missing-folder" / "bad.bin";
    try {
        WriteFilesAtomically({{good, "first"}, {bad, "second"}});
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(bad.string() + ": cannot write"));
    }
    // Zero also covers good.obj, which must not appear when its companion fails.
    EXPECT_EQ(EntriesIn(scratch.Path()), 0u);
}

// Short pieces, one longer than any buffer, and pieces around it: all of them, in order.
TEST(FileIo, AStreamedFileHoldsEveryPieceInOrder) {
    const ScratchFolder scratch;
    const auto target = scratch.Path() / "s.obj";
    std::string expected;
    WriteFileAtomically(target, [&](ByteSink& sink) {
        for (int i = 0; i < 100000; ++i) {
            const std::string piece = std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
            sink.Append(piece);
            expected += piece;
            if (i == 50000) {
                const std::string big(1 << 20, 'x');
                sink.Append(big);
                expected += big;
            }
        }
    });
    EXPECT_EQ(ReadWholeFile(target), expected);
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u);
}

TEST(FileIo, AStreamThatFailsLeavesTheTargetAsItWas) {
    const ScratchFolder scratch;
    const auto target = scratch.Path() / "s.obj";
    WriteFilesAtomically({{target, "before"}});
    // A type of the test's own, unrelated to MeshError. It must come out of WriteFileAtomically
    // unchanged, so an error raised by the callback is not turned into a write error.
    struct Refused {};
    EXPECT_THROW(WriteFileAtomically(target,
                                     [](ByteSink& sink) {
                                         sink.Append(std::string(600000, 'y'));
                                         throw Refused();
                                     }),
                 Refused);
    EXPECT_EQ(ReadWholeFile(target), "before");
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u) << "no temporary left";
    try {
        WriteFileAtomically(scratch.Path() / "missing-folder" / "s.obj", [](ByteSink& sink) { sink.Append("z"); });
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing-folder/s.obj: cannot write"));
    }
}

// A frame's files: none in place until all are written, and a rename that fails takes
// back the ones of the batch that were already in place; the main file stays as it was.
TEST(FileIo, PendingFilesArePutInPlaceTogetherOrNotAtAll) {
    const ScratchFolder scratch;
    const auto main = scratch.Path() / "f.obj";
    const auto side = scratch.Path() / "f.bin";
    const auto blocked = scratch.Path() / "f.png";  // a folder with a file in it: no rename replaces it
    WriteFilesAtomically({{main, "before"}});
    std::filesystem::create_directory(blocked);
    WriteFilesAtomically({{blocked / "x", "x"}});
    {
        // This batch goes out of scope without Commit, and the checks after the block expect its
        // temporaries to be gone by then.
        PendingFiles pending;
        pending.Add({main, "after"});
        pending.Add({side, "side"});
        // The four are f.obj, the folder f.png and one temporary for each Add. The file inside
        // f.png is not counted.
        EXPECT_EQ(EntriesIn(scratch.Path()), 4u) << "the temporaries sit beside their targets";
    }
    EXPECT_EQ(ReadWholeFile(main), "before") << "an uncommitted batch changes nothing";
    EXPECT_EQ(EntriesIn(scratch.Path()), 2u);

    PendingFiles pending;
    pending.Add({main, "after"});
    pending.Add({side, "side"});
    // Added last, so a commit that works in the order of Add has the other two in place before
    // this one fails.
    pending.Add({blocked, "picture"});
    try {
        pending.Commit();
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_THAT(e.what(), HasSubstr(blocked.string() + ": cannot write"));
    }
    // The two undo cases differ: f.obj existed before and must get its old contents back, while
    // f.bin did not and must disappear.
    EXPECT_EQ(ReadWholeFile(main), "before");
    EXPECT_FALSE(std::filesystem::exists(side)) << "a file of the failed batch stayed";
    EXPECT_EQ(EntriesIn(scratch.Path()), 2u) << "a temporary stayed";

    // A fresh batch for the same targets while the failed one still exists, which shows that the
    // failure leaves nothing in the way of a retry.
    PendingFiles again;
    again.Add({main, "after"});
    again.Add({side, "side"});
    again.Commit();
    EXPECT_EQ(ReadWholeFile(main), "after");
    EXPECT_EQ(ReadWholeFile(side), "side");
    EXPECT_EQ(EntriesIn(scratch.Path()), 3u);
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
