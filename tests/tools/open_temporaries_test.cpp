// The registry of open temporaries as a stopped run uses it: removing them all leaves
// the files already in place and nothing else.
#include "open_temporaries.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "file_io.h"
#include "scratch_folder.h"

namespace vorrel::mesh {
namespace {

// The exit status of a child that stops in the middle of writing next.obj, as the stop
// thread does: 0 when the folder then holds done.obj alone.
void StopWhileWriting(const std::filesystem::path& folder) {
    WriteFileAtomically(folder / "done.obj", [](ByteSink& sink) { sink.Append("whole"); });
    WriteFileAtomically(folder / "next.obj", [&](ByteSink& sink) {
        sink.Append(std::string(1 << 20, 'x'));
        RemoveTemporariesForExit();
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
        std::_Exit(entries == 1 && std::filesystem::exists(folder / "done.obj") ? 0 : 1);
    });
    std::_Exit(2);
}

TEST(OpenTemporariesDeathTest, AStopRemovesTheOpenOnesAndKeepsTheFinished) {
    const ScratchFolder scratch;
    EXPECT_EXIT(StopWhileWriting(scratch.Path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorrel::mesh
