// `vorrel deform` stopped by a signal while several jobs write frames, as a farm pre-empts
// a task or a person presses Ctrl-C: the exit status says which signal, the frames
// finished before it stay whole, and no temporary file is left.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

using ::testing::HasSubstr;

// A grid of side x side points with a normal each: heavy enough that a frame takes a
// while to evaluate and to write.
std::string Grid(int side) {
    std::string obj = "vn 0 0 1\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1;
            obj += "f " + std::to_string(a) + "//1 " + std::to_string(a + 1) + "//1 " + std::to_string(a + side + 1) +
                   "//1 " + std::to_string(a + side) + "//1\n";
        }
    return obj;
}

// Starts the program in folder, its standard error into a file; the process id.
pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& folder, const std::filesystem::path& err) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(VORREL_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VORREL_PROGRAM, argv.data());
    _exit(127);
}

bool IsTemporary(const std::string& name) { return name.rfind(".", 0) == 0 && name.find(".tmp") != std::string::npos; }

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

class StoppedRun : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StoppedRun, KeepsTheFinishedFramesAndNoTemporary) {
    ScratchFolder scratch;
    const std::filesystem::path run = scratch.Path() / "run", again = scratch.Path() / "again";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(again);
    WriteFile(scratch.Path() / "in.obj", Grid(150));
    const std::vector<std::string> animation = {"--key", "Perlin_time=1:0", "--key", "Perlin_time=400:40"};
    std::vector<std::string> args = {"deform", "../in.obj", "-o", "f_###.obj", "--frames", "1-400", "--jobs", "3"};
    args.insert(args.end(), animation.begin(), animation.end());
    const pid_t pid = Start(args, run, scratch.Path() / "err");
    ASSERT_GT(pid, 0);

    // Wait until a frame is finished while others are still being written.
    std::set<std::string> finished_before;
    bool writing = false, ended = false;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!writing && std::chrono::steady_clock::now() < deadline && !(ended = waitpid(pid, &raw, WNOHANG) == pid)) {
        finished_before.clear();
        bool temporary = false;
        for (const std::string& name : FilesIn(run)) {
            if (IsTemporary(name)) temporary = true;
            else finished_before.insert(name);
        }
        writing = temporary && !finished_before.empty();
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        kill(pid, GetParam().signal);
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    }
    ASSERT_TRUE(writing) << "the run ended or never wrote a frame: " << ReadFile(scratch.Path() / "err");
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), GetParam().status);
    EXPECT_THAT(ReadFile(scratch.Path() / "err"), HasSubstr(std::string("stopped by ") + GetParam().name));

    const std::vector<std::string> left = FilesIn(run);
    for (const std::string& name : left) EXPECT_FALSE(IsTemporary(name)) << name;
    for (const std::string& name : finished_before) EXPECT_TRUE(std::count(left.begin(), left.end(), name)) << name;
    ASSERT_LT(left.size(), 400u) << "every frame was written: the signal came too late to show anything";

    // Every frame left is whole: the bytes that a run of just those frames writes.
    std::string frames;
    for (const std::string& name : left) frames += (frames.empty() ? "" : ",") + std::to_string(std::stoi(name.substr(2)));
    std::vector<std::string> remake = {"deform", "../in.obj", "-o", "f_###.obj", "--frames", frames, "--jobs", "3"};
    remake.insert(remake.end(), animation.begin(), animation.end());
    const RunResult r = RunVorrel(remake, again);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(FilesIn(again), left);
    for (const std::string& name : left) EXPECT_EQ(ReadFile(run / name), ReadFile(again / name)) << name;
}

// A cache is one file of the whole set: a run stopped after some of its frames leaves
// neither the cache nor its temporary.
TEST(StoppedCacheRun, LeavesNoCacheAndNoTemporary) {
    ScratchFolder scratch;
    const std::filesystem::path run = scratch.Path() / "run";
    std::filesystem::create_directories(run);
    WriteFile(scratch.Path() / "in.obj", Grid(150));
    const pid_t pid = Start({"deform", "../in.obj", "--cache", "all.pc2", "--frames", "1-400", "--jobs", "3", "--key",
                             "Perlin_time=1:0", "--key", "Perlin_time=400:40"},
                            run, scratch.Path() / "err");
    ASSERT_GT(pid, 0);
    bool written = false, ended = false;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!written && std::chrono::steady_clock::now() < deadline && !(ended = waitpid(pid, &raw, WNOHANG) == pid)) {
        written = ReadFile(scratch.Path() / "err").find("wrote all.pc2 (frame") != std::string::npos;
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the run ended before the signal: " << ReadFile(scratch.Path() / "err");
    const std::vector<std::string> while_running = FilesIn(run);
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(written) << "no frame was done: " << ReadFile(scratch.Path() / "err");
    ASSERT_EQ(while_running.size(), 1u) << "the cache's temporary, and nothing else, while frames are written";
    EXPECT_TRUE(IsTemporary(while_running[0])) << while_running[0];
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 143);
    EXPECT_EQ(FilesIn(run), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::ValuesIn(std::vector<SignalCase>{
                             {"SIGINT", SIGINT, 130},
                             {"SIGTERM", SIGTERM, 143},
                             {"SIGHUP", SIGHUP, 129},
                         }),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
