// `vorrel deform` as a render farm runs it: what it logs without a terminal, frames that
// a run leaves alone because they are written already, and a set shared out among runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "mesh_fixtures.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

const std::vector<std::string> kAnimation = {"--key", "Perlin_time=1:0", "--key", "Perlin_time=9:4"};

class FarmRun : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(folder.Path() / "in.obj", fixtures::ObjWithNormals()); }
    RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"deform", "in.obj"});
        args.insert(args.end(), kAnimation.begin(), kAnimation.end());
        return RunVorrel(args, folder.Path());
    }
    std::string Output(const std::string& name) { return ReadFile(folder.Path() / name); }
    ScratchFolder folder;
};

struct LogCase {
    const char* name;
    std::vector<std::string> options;
    bool frame_lines;
    bool info_lines;
};

class FarmLog : public FarmRun, public ::testing::WithParamInterface<LogCase> {};

// Standard error here is a file, as in a farm's log.
TEST_P(FarmLog, SaysWhatEachFrameWrote) {
    std::vector<std::string> args = {"-o", "f_##.obj", "--frames", "2-4", "--jobs", "2"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> frame_lines, info_lines;
    for (const std::string& line : r.ErrorLines()) {
        if (line.rfind("vorrel: wrote ", 0) == 0) frame_lines.push_back(line);
        else if (line.rfind("// INFO : ", 0) == 0) info_lines.push_back(line);
        else ADD_FAILURE() << "unexpected line: " << line;
    }
    if (!GetParam().frame_lines) {
        EXPECT_THAT(frame_lines, IsEmpty());
    } else {
        std::sort(frame_lines.begin(), frame_lines.end());
        EXPECT_THAT(frame_lines, ElementsAre(MatchesRegex("vorrel: wrote f_02\\.obj \\(frame 2, [0-9]+\\.[0-9][0-9] s\\)"),
                                             MatchesRegex("vorrel: wrote f_03\\.obj \\(frame 3, [0-9.]+ s\\)"),
                                             MatchesRegex("vorrel: wrote f_04\\.obj \\(frame 4, [0-9.]+ s\\)")));
    }
    if (GetParam().info_lines) {
        EXPECT_THAT(info_lines, ElementsAre("// INFO : tq_xsiVorrel loaded.", "// INFO : tq_xsiVorrel unloaded."));
    } else {
        EXPECT_THAT(info_lines, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FarmLog,
                         ::testing::ValuesIn(std::vector<LogCase>{
                             {"Plain", {}, true, false},
                             {"Quiet", {"-q"}, false, false},
                             {"Verbose", {"-v"}, true, true},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

// On a terminal the progress line stands for the frames: no line per frame. script(1)
// gives the run a terminal of its own.
TEST_F(FarmRun, OnATerminalWritesNoLinePerFrame) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) (Debian package bsdutils) is missing";
    const std::string command = "cd '" + folder.Path().string() + "' && script -qec \"'" + VORREL_PROGRAM +
                                "' deform in.obj -o t_#.obj --frames 1-3\" /dev/null >terminal.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Output("terminal.txt");
    EXPECT_FALSE(Output("t_3.obj").empty());
    EXPECT_THAT(Output("terminal.txt"), Not(HasSubstr("wrote")));
}

TEST_F(FarmRun, SkipExistingWritesOnlyTheFramesNotWrittenWhole) {
    ASSERT_EQ(Run({"-o", "all_#.obj", "--frames", "1-4"}).status, 0);
    const std::string earlier = Output("all_2.obj") + "# written by an earlier run\n";
    WriteFile(folder.Path() / "part_2.obj", earlier);
    WriteFile(folder.Path() / "part_4.obj", "");  // an empty file is no frame
    const RunResult r = Run({"-o", "part_#.obj", "--frames", "1-4", "--skip-existing"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Output("part_1.obj"), Output("all_1.obj"));
    EXPECT_EQ(Output("part_2.obj"), earlier);
    EXPECT_EQ(Output("part_3.obj"), Output("all_3.obj"));
    EXPECT_EQ(Output("part_4.obj"), Output("all_4.obj"));
    EXPECT_THAT(r.err, HasSubstr("wrote part_1.obj"));
    EXPECT_THAT(r.err, Not(HasSubstr("wrote part_2.obj")));
    EXPECT_THAT(r.err, HasSubstr("part_4.obj is not a whole frame (part_4.obj:"));

    // Nothing left to do: nothing touched, and a line that says so.
    const RunResult again = Run({"-o", "part_#.obj", "--frames", "1-4", "--skip-existing"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(again.ErrorLines(), ElementsAre("vorrel: nothing to do: every frame to make is written already"));
    EXPECT_EQ(Output("part_2.obj"), earlier);

    // Without the option every frame is made again.
    ASSERT_EQ(Run({"-o", "part_#.obj", "--frames", "1-4"}).status, 0);
    EXPECT_EQ(Output("part_2.obj"), Output("all_2.obj"));
}

// Each shard run in a folder of its own: together they write the whole set's files, the
// same bytes as one run of the set.
TEST_F(FarmRun, ShardsTogetherWriteTheWholeSet) {
    const std::string set = "1,3,5-9:2,10-12";
    std::filesystem::create_directory(folder.Path() / "whole");
    ASSERT_EQ(Run({"-o", "whole/f_##.obj", "--frames", set}).status, 0);
    const std::vector<std::string> whole = FilesIn(folder.Path() / "whole");
    ASSERT_EQ(whole.size(), 8u);
    for (int count : {1, 2, 3, 8, 11}) {
        const std::string shards = "shards" + std::to_string(count);
        std::filesystem::create_directory(folder.Path() / shards);
        std::size_t frames_written = 0;  // a frame in two shards would count twice
        for (int k = 1; k <= count; ++k) {
            const RunResult r = Run({"-o", shards + "/f_##.obj", "--frames", set, "--shard",
                                     std::to_string(k) + "/" + std::to_string(count)});
            ASSERT_EQ(r.status, 0) << r.err;
            for (const std::string& line : r.ErrorLines()) frames_written += line.rfind("vorrel: wrote ", 0) == 0;
            if (k > 8) {
                EXPECT_THAT(r.err, HasSubstr("nothing to do: this shard has no frames of the set"));
            }
        }
        EXPECT_EQ(frames_written, whole.size()) << count;
        ASSERT_EQ(FilesIn(folder.Path() / shards), whole) << count;
        for (const std::string& name : whole)
            EXPECT_EQ(Output(shards + "/" + name), Output("whole/" + name)) << count << " " << name;
    }
}

}  // namespace
