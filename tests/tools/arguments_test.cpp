// The command line of `vorrel`: what each form gives, and the mistakes it refuses.
#include "arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorrel {
namespace {

using ::testing::HasSubstr;

// Feeds argument lists to ParseArguments and checks the outcome in two tables, one for lists that
// must be accepted and one for lists that must be refused. An accepted row carries a function that
// inspects the Arguments returned; a refused row carries text that the UsageError must contain.
// Google Test turns each row into a test of its own, named after the row, and the rows share no
// state, so they can run in any order. The lists start after the program name. No row creates the
// files it mentions, so parsing has to work without them.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    // Runs only once ParseArguments has returned, so it can look at the result alone. A row tests
    // just the fields its function mentions; a wrong value in another field goes unnoticed here.
    std::function<void(const Arguments&)> check;
};

class ParsesCommandLine : public ::testing::TestWithParam<ParseCase> {};

// An exception from ParseArguments leaves the test body before check is called, and Google Test
// then reports that row as failed. No try block is needed on this side.
TEST_P(ParsesCommandLine, Gives) { GetParam().check(ParseArguments(GetParam().args)); }

// The last argument builds the test name from the row's name. Google Test wants these names unique
// within the suite and made of letters, digits and underscores, so a new row needs a name without
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsesCommandLine,
    ::testing::ValuesIn(std::vector<ParseCase>{
        {"DeformWithDefaults", {"deform", "in.obj", "-o", "out.obj"},
         [](const Arguments& a) {
             EXPECT_EQ(a.command, Command::Deform);
             EXPECT_EQ(a.input, "in.obj");
             EXPECT_EQ(a.output, "out.obj");
             EXPECT_TRUE(a.plugin.empty());
             // frames is an optional: leaving out --frames gives no value at all, which is
             // different from an empty set. The refused table shows that an empty --frames= is a
             // mistake.
             EXPECT_FALSE(a.frames.has_value());
             EXPECT_EQ(a.jobs, 1);
         }},
        {"SettingsAndKeysInOrder",
         {"deform", "in.ply", "--set", "Displacement=0.5", "--set=Swim=true", "--key", "Perlin_time=1:0",
          "--key", "Perlin_time=-2.5:=3", "-o", "out.ply"},
         [](const Arguments& a) {
             // ASSERT stops the row here if the count is wrong, because the lines below index into
             // the vector and would otherwise read past its end.
             ASSERT_EQ(a.settings.size(), 2u);
             EXPECT_EQ(a.settings[0].name, "Displacement");
             // The value stays the text that was typed, here "0.5" and not a number. The parser
             // does not need to know the type of the parameter.
             EXPECT_EQ(a.settings[0].value, "0.5");
             EXPECT_EQ(a.settings[1].name, "Swim");  // --set=NAME=VALUE: the first '=' ends the option
             EXPECT_EQ(a.settings[1].value, "true");
             ASSERT_EQ(a.keys.size(), 2u);
             // The text after the first '=' is "-2.5:=3", and the first ':' ends the frame. A
             // key's frame may therefore be negative and fractional, unlike the whole numbers that
             // --frames takes.
             EXPECT_EQ(a.keys[1].frame, -2.5);
             EXPECT_EQ(a.keys[1].value, "=3");  // checked against the parameter later
         }},
        {"FrameRangeFpsJobsPreview",
         {"deform", "in.glb", "-o", "out_####.glb", "--frames", "-5-12", "--fps", "30", "-j", "4", "--preview", "p.png"},
         [](const Arguments& a) {
             ASSERT_TRUE(a.frames.has_value());
             // In "-5-12" the first dash is a sign and the second separates the ends. Both ends
             // belong to the range, so it holds 12 - (-5) + 1 = 18 frames.
             ASSERT_EQ(a.frames->size(), 18u);
             EXPECT_EQ(a.frames->front(), -5);
             EXPECT_EQ(a.frames->back(), 12);
             EXPECT_EQ(*a.fps, 30.0);
             EXPECT_EQ(a.jobs, 4);
             EXPECT_EQ(a.preview, "p.png");
         }},
        {"SingleFrameNeedsNoHashes", {"deform", "in.obj", "-o", "out.obj", "--frames", "7"},
         [](const Arguments& a) { EXPECT_EQ(*a.frames, FrameSet{7}); }},
        {"FrameListWithStepsShardAndSkip",
         {"deform", "in.obj", "-o", "o_#.obj", "--frames", "12,1,4,10-20:4,-3--1:2,4", "--shard", "2/3", "--skip-existing"},
         [](const Arguments& a) {
             // Sorted, each frame once.
             EXPECT_EQ(*a.frames, (FrameSet{-3, -1, 1, 4, 10, 12, 14, 18}));
             // The shard number is kept as typed, counting from 1. The check above still sees all
             // eight frames, so parsing only records the shard and does not cut the set down.
             // Those eight come from 12, 1 and 4, then 10, 14, 18 from 10-20:4, then -3 and -1
             // from -3--1:2, with the second 4 dropped.
             EXPECT_EQ(a.shard->index, 2);
             EXPECT_EQ(a.shard->count, 3);
             EXPECT_TRUE(a.skip_existing);
         }},
        {"VerboseAnywhere", {"-v", "page"}, [](const Arguments& a) { EXPECT_TRUE(a.verbose); }},
        {"VersionWithItsPlugin", {"--plugin=/x/p.so", "deform", "--bogus", "--version"},
         [](const Arguments& a) {
             // --version replaces the command already read and also outranks the unknown option
             // --bogus before it. The plugin must survive this, since the row expects its path
             // beside the Version command.
             EXPECT_EQ(a.command, Command::Version);
             EXPECT_EQ(a.plugin, "/x/p.so");
         }},
        {"OptionsBeforeTheCommand", {"--plugin", "/x/p.so", "-q", "page", "--preset", "a.json", "--frame", "3"},
         [](const Arguments& a) {
             // Options may come before the command, so whether they apply can be decided only once
             // the command is known. EarlyOptionOfAnotherCommand in the other table is the refused
             // counterpart.
             EXPECT_EQ(a.command, Command::Page);
             EXPECT_EQ(a.plugin, "/x/p.so");
             EXPECT_TRUE(a.quiet);
             EXPECT_EQ(a.presets, std::vector<std::filesystem::path>{"a.json"});
             EXPECT_EQ(*a.frame, 3.0);
         }},
        {"NoisePicture", {"noise", "--image", "n.png", "--size", "64\xC3\x97" "32", "--extent", "-1,-2,3,4.5", "--z", "0.25"},
         [](const Arguments& a) {
             EXPECT_EQ(a.image, "n.png");
             // The separator here is the multiplication sign, written as its two UTF-8 bytes; rows
             // below use a plain x. The literal is split before "32" because a hex escape takes
             // every hex digit that follows, and would swallow the 3 and the 2.
             EXPECT_EQ(a.size->width, 64);
             EXPECT_EQ(a.size->height, 32);
             // The order is X0,Y0,X1,Y1, so "-1,-2,3,4.5" gives x0 = -1 and y1 = 4.5. The value
             // starts with a dash and must still be taken as the value of --extent, not as another
             // option.
             EXPECT_EQ(a.extent->x0, -1.0);
             EXPECT_EQ(a.extent->y1, 4.5);
             EXPECT_EQ(a.z, 0.25);
         }},
        {"DemoFolderJobsPreview", {"demo", "--out", "d", "--jobs", "3", "--preview", "d/p.png"},
         [](const Arguments& a) {
             EXPECT_EQ(a.command, Command::Demo);
             EXPECT_EQ(a.out_folder, "d");
             EXPECT_EQ(a.jobs, 3);
             EXPECT_EQ(a.preview, "d/p.png");
         }},
        {"NormalsKept", {"deform", "in.ply", "-o", "out.ply", "--normals", "keep"},
         [](const Arguments& a) { EXPECT_TRUE(a.keep_normals); }},
        {"NormalsFollowTheSurfaceByDefault", {"deform", "in.ply", "-o", "out.ply", "--normals=surface"},
         [](const Arguments& a) { EXPECT_FALSE(a.keep_normals); }},
        {"ParamsAsJson", {"params", "--json"},
         [](const Arguments& a) {
             EXPECT_EQ(a.command, Command::Params);
             EXPECT_TRUE(a.json);
         }},
        {"ViewWithDefaults", {"view", "in.obj"},
         [](const Arguments& a) {
             EXPECT_EQ(a.command, Command::View);
             EXPECT_EQ(a.input, "in.obj");
             EXPECT_EQ(a.address, "127.0.0.1");
             // The default 0 lies inside the range that --port accepts, 0..65535, so the number
             // alone does not tell whether the user gave a port.
             EXPECT_EQ(a.port, 0);
             EXPECT_FALSE(a.no_open);
             // Tells a number of jobs that was typed from the default one. The next row gives
             // --jobs 3 and expects the flag to be set together with the number.
             EXPECT_FALSE(a.jobs_given);
         }},
        {"ViewWithDeformsSettings",
         {"view", "in.ply", "--frames", "1-48", "--fps", "25", "--set", "Displacement=2", "--key", "Perlin_time=48:4",
          "--jobs", "3", "--port", "8080", "--host", "0.0.0.0", "--no-open"},
         [](const Arguments& a) {
             EXPECT_EQ(a.frames->back(), 48);
             EXPECT_EQ(*a.fps, 25.0);
             EXPECT_EQ(a.settings.size(), 1u);
             EXPECT_EQ(a.keys.size(), 1u);
             EXPECT_EQ(a.jobs, 3);
             EXPECT_TRUE(a.jobs_given);
             EXPECT_EQ(a.port, 8080);
             EXPECT_EQ(a.address, "0.0.0.0");
             EXPECT_TRUE(a.no_open);
         }},
        {"HelpWinsOverMistakes", {"deform", "--bogus", "--help"},
         [](const Arguments& a) { EXPECT_EQ(a.command, Command::Help); }},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// A command line that must be refused, with a piece of the message expected. Each list is meant to
// contain one mistake, because a second one could be reported first and hide the one under test.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // Compared as a substring, so the row fixes the part that matters and leaves the rest of the
    // wording free.
    const char* message;
};

class RefusesCommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(RefusesCommandLine, WithAUsageError) {
    try {
        // The result is dropped, since reaching the next line already means failure. Only
        // UsageError is caught below; an exception of another type passes through and fails the
        // row.
        ParseArguments(GetParam().args);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// Several rows sit just past a limit. The two ranges of TooManyFramesInAList hold 600000 frames
// each, so only their sum of 1200000 exceeds the limit of 1000000. FrameBeyondTheLargest ends at
// the largest 64-bit integer, where computing a count before checking the bounds could overflow.
// In ExtentWiderThanADouble both ends are finite, but their distance of 2e308 is more than a
// double can hold, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesCommandLine,
    ::testing::ValuesIn(std::vector<UsageCase>{
        {"Nothing", {}, "no command given"},
        {"UnknownCommand", {"bend"}, "unknown command 'bend'"},
        {"UnknownOption", {"page", "--colour", "red"}, "unknown option '--colour'"},
        {"OptionOfAnotherCommand", {"page", "--frames", "1-3"}, "page: the option --frames does not apply"},
        {"EarlyOptionOfAnotherCommand", {"--out", "d", "noise"}, "noise: the option --out does not apply"},
        {"MissingValue", {"deform", "in.obj", "-o"}, "-o needs a value"},
        {"FlagWithValue", {"page", "--quiet=yes"}, "--quiet takes no value"},
        {"NoInput", {"deform", "-o", "out.obj"}, "deform: no input file"},
        {"NoOutput", {"deform", "in.obj"}, "deform: no output file"},
        {"TwoInputs", {"deform", "a.obj", "b.obj", "-o", "c.obj"}, "unexpected argument 'b.obj'"},
        {"SetWithoutEquals", {"page", "--set", "Displacement"}, "expected NAME=VALUE"},
        {"SetWithoutName", {"page", "--set", "=1"}, "expected NAME=VALUE"},
        {"KeyWithoutFrame", {"page", "--key", "Perlin_time=3"}, "expected NAME=FRAME:VALUE"},
        {"KeyFrameNotANumber", {"page", "--key", "Perlin_time=x:3"}, "'x' is not a number"},
        {"BackwardRange", {"deform", "a.obj", "-o", "b#.obj", "--frames", "9-3"}, "ends before it starts"},
        {"RangeNotNumbers", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-z"}, "'z' is not a whole number"},
        {"FrameBeyondTheLargest", {"deform", "a.obj", "-o", "b#.obj", "--frames", "0-9223372036854775807"},
         "frames must lie within -1000000000..1000000000"},
        {"FrameBelowTheSmallest", {"deform", "a.obj", "-o", "b#.obj", "--frames", "-9223372036854775808"},
         "frames must lie within"},
        {"TooManyFrames", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-100000000"}, "at most 1000000 frames"},
        {"TooManyFramesInAList", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-600000,700001-1300000"},
         "at most 1000000 frames"},
        {"ZeroStep", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-9:0"}, "--frames: the step of 1-9:0 must be 1 or more"},
        {"StepNotANumber", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-9:x"}, "--frames: 'x' is not a whole number"},
        {"StepWithoutRange", {"deform", "a.obj", "-o", "b#.obj", "--frames", "5:2"}, "a step needs a range (A-B:STEP)"},
        {"LettersForFrames", {"deform", "a.obj", "-o", "b#.obj", "--frames", "a-b"}, "--frames: 'a' is not a whole number"},
        {"EmptySet", {"deform", "a.obj", "-o", "b#.obj", "--frames="}, "--frames: no frames given"},
        {"EmptyItem", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1,,3"}, "--frames: an empty item in the list"},
        {"TrailingComma", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-3,"}, "--frames: an empty item in the list"},
        {"BackwardRangeInAList", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1,5-1"}, "the range 5-1 ends before it starts"},
        {"ListWithoutHashes", {"deform", "a.obj", "-o", "b.obj", "--frames", "1,3"}, "needs a run of '#'"},
        {"ShardWithoutFrames", {"deform", "a.obj", "-o", "b.obj", "--shard", "1/2"}, "--shard shares out a --frames set"},
        {"ShardZero", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-4", "--shard", "0/2"}, "--shard: K/N needs 1 <= K <= N"},
        {"ShardBeyondCount", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-4", "--shard", "3/2"}, "K/N needs 1 <= K <= N"},
        {"ShardWithoutSlash", {"deform", "a.obj", "-o", "b#.obj", "--frames", "1-4", "--shard", "2"}, "--shard: expected K/N"},
        {"ShardOfPage", {"page", "--shard", "1/2"}, "page: the option --shard does not apply"},
        {"RangeWithoutHashes", {"deform", "a.obj", "-o", "b.obj", "--frames", "1-3"}, "needs a run of '#'"},
        {"ZeroFps", {"page", "--fps", "0"}, "the frame rate must be above 0"},
        {"ZeroJobs", {"demo", "--jobs", "0"}, "the number of jobs must be 1..1024"},
        {"JobsNotANumber", {"demo", "--jobs", "many"}, "'many' is not a whole number"},
        {"PreviewNotPng", {"deform", "a.obj", "-o", "b.obj", "--preview", "p.jpg"}, "must be a .png file"},
        {"ImageWithoutSize", {"noise", "--image", "n.png", "--extent", "0,0,1,1"}, "--image, --size and --extent go together"},
        {"SizeWithoutImage", {"noise", "--size", "4x4"}, "--image, --size and --extent go together"},
        {"SizeTooLarge", {"noise", "--image", "n.png", "--size", "20000x4", "--extent", "0,0,1,1"}, "1..16384 pixels"},
        {"ExtentWithoutArea", {"noise", "--image", "n.png", "--size", "4x4", "--extent", "0,0,0,1"}, "has no area"},
        {"ExtentWiderThanADouble", {"noise", "--image", "n.png", "--size", "4x4", "--extent", "-1e308,0,1e308,1"},
         "wider than a double can span"},
        {"ExtentOfThree", {"noise", "--image", "n.png", "--size", "4x4", "--extent", "0,0,1"}, "expected X0,Y0,X1,Y1"},
        {"InfiniteZ", {"noise", "--z", "inf"}, "'inf' is not a number"},
        {"NormalsNeitherKeepNorSurface", {"deform", "a.obj", "-o", "b.obj", "--normals", "smooth"},
         "--normals: expected keep or surface, got 'smooth'"},
        {"JsonOutsideParams", {"page", "--json"}, "page: the option --json does not apply"},
        {"ViewWithoutInput", {"view", "--no-open"}, "view: no input file"},
        {"PortOutOfRange", {"view", "a.obj", "--port", "65536"}, "the port must be 0..65535"},
        {"ServerOptionOnDeform", {"deform", "a.obj", "-o", "b.obj", "--no-open"}, "deform: the option --no-open does not apply"},
    }),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vorrel
