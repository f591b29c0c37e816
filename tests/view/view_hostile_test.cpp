// `vorrel view` against hostile clients: names that would write elsewhere than they say,
// links out of the served folder, requests from pages of other origins, bodies and
// headers past their limits, and clients that connect and stall. Each is refused with
// its status and a message that names the problem; every file stays as it was, nothing
// is written outside the folder, and the server goes on answering.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "../tools/mesh_fixtures.h"
#include "../tools/scratch_folder.h"
#include "../tools/vorrel_run.h"
#include "raw_http.h"
#include "view_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every file and link under root, by its path from there: a file by its bytes, a link by
// where it points.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> entries;
    // The iterator does not enter linked folders by default, so a link such as "in" to "." cannot
    // send it round in circles, and files behind a link are listed only at their real place.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // The link test has to come first, because the two tests after it follow links and would
        // take a link for the file or folder it points to. Folders get an entry too, so that even
        // a new empty one shows in a comparison.
        if (it->is_symlink()) entries[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) entries[name] = ReadFile(it->path());
        else if (it->is_directory()) entries[name] = "folder";
    }
    return entries;
}

// The scratch folder holds "served" (where vorrel view runs, with grid.obj) and
// "elsewhere", with a file of the user's that the page must never reach.
struct Attack {
    const char* name;
    // Run after the mesh and the outside file exist and before the first listing, so what it makes
    // counts as part of the starting state.
    std::function<void(const fs::path& served)> setup;  // links and folders, before the start
    std::string request;  // "{T}" the token, "{H}" the served host:port, "{L}" the body's length
    std::string body;
    int status;
    // Searched for as a part of the text, so a row can give the whole message or only the words
    // that matter to it.
    const char* says;  // in the answer's error; for a 200, in its body
    // Where the bytes really land, with links resolved: a write to "sub/x.obj" through a link to
    // "real" is listed as "real/x.obj", since Tree does not enter links.
    std::vector<std::string> made = {};  // for a 200: what it writes under "served"
};

// Builds the head only; the test adds the body after filling in the marks. Each line in headers
// must end with \r\n itself, because Content-Length follows directly. Connection: close asks the
// server to end the connection after its answer.
std::string Post(const std::string& path, const std::string& headers) {
    return "POST " + path + "?token={T} HTTP/1.1\r\nHost: {H}\r\nConnection: close\r\n" + headers +
           "Content-Length: {L}\r\n\r\n";
}
std::string JsonPost(const std::string& path, const std::string& more_headers = "") {
    return Post(path, "Content-Type: application/json\r\n" + more_headers);
}
// Sends no Content-Length, so the server cannot tell the body's size from the head and has to
// count while it reads. One row passes 4 MB by a single byte: 1024 chunks of 4096 bytes fit, and
// the last chunk of one byte does not.
std::string ChunkedJsonPost(const std::string& path) {
    return "POST " + path + "?token={T} HTTP/1.1\r\nHost: {H}\r\nConnection: close\r\n"
           "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
}
// Each chunk is its length in hexadecimal, a line end, the bytes and another line end; a chunk of
// length zero closes the body. kSet has 30 bytes, so pieces of 5 make six chunks. An empty body
// gives only the closing chunk. piece must be above zero, or the loop would not move on.
std::string Chunked(const std::string& body, std::size_t piece) {
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Takes the link first and its target second, the reverse of create_symlink. A relative target
// counts from the folder that holds the link, so "../elsewhere" in served leads to its sibling.
void Link(const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }

// A body the server accepts, used for both refused and accepted rows, so that the headers alone
// decide between 403 and 200.
const std::string kSet = R"({"set": {"Displacement": 0.4}})";

const std::vector<Attack>& Attacks() {
    static const std::vector<Attack> attacks = {
        // Names that the system would cut short or that reach a terminal as commands.
        {"NulInAPresetNameThatWouldReplaceTheInput", nullptr, JsonPost("/api/preset"), R"({"file": "grid.obj\u0000.json"})", 400,
         "'file': \"grid.obj\\x00.json\": a file name must not hold control bytes"},
        {"NulInAnOutputName", nullptr, JsonPost("/api/write"), R"({"output": "a\u0000b.obj"})", 400,
         "'output': \"a\\x00b.obj\": a file name must not hold control bytes"},
        {"EscapeBytesInAnOutputName", nullptr, JsonPost("/api/write"), R"({"output": "\u001b[2Ja.obj"})", 400,
         "'output': \"\\x1b[2Ja.obj\": a file name must not hold control bytes"},
        {"DeleteByteInAPresetName", nullptr, JsonPost("/api/preset"), R"({"file": "p\u007f.json"})", 400, "control bytes"},
        // Links that lead out of the served folder.
        {"WriteThroughALinkedFolder", [](const fs::path& s) { Link(s / "out", "../elsewhere"); }, JsonPost("/api/write"),
         R"({"output": "out/x.obj"})", 400, "'output': \"out/x.obj\": a link in its folders leads out of the folder vorrel view runs in"},
        {"PresetThroughALinkedFolder", [](const fs::path& s) { Link(s / "out", "../elsewhere"); }, JsonPost("/api/preset"),
         R"({"file": "out/p.json"})", 400, "'file': \"out/p.json\": a link in its folders leads out"},
        {"WriteThroughALinkDeeperDown",
         [](const fs::path& s) {
             // "a" is an ordinary folder and the link sits inside it, with an absolute target, so
             // looking at the first folder of the path alone would find nothing.
             fs::create_directories(s / "a");
             Link(s / "a" / "b", fs::absolute(s / ".." / "elsewhere"));
         },
         JsonPost("/api/write"), R"({"output": "a/b/f_#.obj", "first": 1, "last": 2})", 400, "a link in its folders leads out"},
        {"WriteThroughALinkThatComesBackInAndOut",
         [](const fs::path& s) {
             // "in" leads back to the served folder itself, so "in/in/out" ends at "out" and from
             // there outside. Only following the path link by link shows where it goes.
             Link(s / "in", ".");
             Link(s / "out", "../elsewhere");
         },
         JsonPost("/api/write"), R"({"output": "in/in/out/x.obj"})", 400, "a link in its folders leads out"},
        {"WriteOverALinkToAFileOutside", [](const fs::path& s) { Link(s / "x.obj", "../elsewhere/secret.obj"); },
         JsonPost("/api/write"), R"({"output": "x.obj"})", 400, "'output': \"x.obj\": is a link; the page writes only over plain files"},
        {"WriteAFrameOverALinkOutside", [](const fs::path& s) { Link(s / "f_2.obj", "../elsewhere/secret.obj"); },
         JsonPost("/api/write"), R"({"output": "f_#.obj", "first": 1, "last": 2})", 400, "'output': \"f_2.obj\": is a link"},
        {"PresetOverADanglingLinkOutside", [](const fs::path& s) { Link(s / "p.json", "../elsewhere/new.json"); },
         JsonPost("/api/preset"), R"({"file": "p.json"})", 400, "is a link"},
        {"WriteThroughALinkThatStaysInside",
         [](const fs::path& s) {
             // The accepted counterpart: the path goes through a link, but its target lies in the
             // served folder, so the file is written.
             fs::create_directories(s / "real");
             Link(s / "sub", "real");
         },
         JsonPost("/api/write"), R"({"output": "sub/x.obj"})", 200, "sub/x.obj", {"real/x.obj"}},
        // Requests that a page of another origin could send without a preflight.
        {"TextPlainPost", nullptr, Post("/api/set", "Content-Type: text/plain\r\n"), kSet, 403,
         "a POST needs Content-Type: application/json"},
        {"FormPostAsCurlSendsIt", nullptr, Post("/api/set", "Content-Type: application/x-www-form-urlencoded\r\n"),
         R"({"set": {"Displacement": 0.4}, "pad": ")" + std::string(9000, 'x') + "\"}", 403,
         "(curl: -H 'Content-Type: application/json')"},
        {"PostWithoutAType", nullptr, Post("/api/preset", ""), R"({"file": "p.json"})", 403, "Content-Type: application/json"},
        {"TypeThatOnlyStartsLikeJson", nullptr, Post("/api/set", "Content-Type: application/jsonp\r\n"), kSet, 403,
         "Content-Type: application/json"},
        {"PostFromAnotherOrigin", nullptr, JsonPost("/api/write", "Origin: http://attacker.example\r\n"),
         R"({"output": "x.obj"})", 403, "the request comes from a page of another origin"},
        {"PostFromAnOpaqueOrigin", nullptr, JsonPost("/api/set", "Origin: null\r\n"), kSet, 403, "another origin"},
        {"PostFromAnotherPortOfThisHost", nullptr, JsonPost("/api/set", "Origin: http://127.0.0.1:1\r\n"), kSet, 403,
         "another origin"},
        {"PostFromACrossSiteFetch", nullptr, JsonPost("/api/set", "Sec-Fetch-Site: cross-site\r\n"), kSet, 403,
         "the request comes from a page of another site"},
        {"PostFromASameSiteFetch", nullptr, JsonPost("/api/set", "Sec-Fetch-Site: same-site\r\n"), kSet, 403, "another site"},
        {"PostFromThePageItself", nullptr, JsonPost("/api/set", "Origin: http://{H}\r\nSec-Fetch-Site: same-origin\r\n"), kSet,
         200, "version"},
        {"PostTypedWithACharset", nullptr, Post("/api/set", "Content-Type: Application/JSON; charset=utf-8\r\nSec-Fetch-Site: none\r\n"),
         kSet, 200, "version"},
        // Bodies and headers past their limits.
        {"ChunkedBodyPastTheLimit", nullptr, ChunkedJsonPost("/api/set"), Chunked(std::string(24 << 20, ' '), 1 << 20), 413,
         "the body is larger than the limit of 4 MB"},
        {"ChunkedBodyOfSmallPiecesJustPastTheLimit", nullptr, ChunkedJsonPost("/api/set"),
         Chunked(std::string((4 << 20) + 1, ' '), 4096), 413, "the limit of 4 MB"},
        {"ChunkedBodyWithinTheLimit", nullptr, ChunkedJsonPost("/api/set"), Chunked(kSet, 5), 200, "version"},
        {"HeadersPastTheirLimit", nullptr,
         "GET /api/state?token={T} HTTP/1.1\r\nHost: {H}\r\nX-Pad: " + std::string(100000, 'p') + "\r\n\r\n", "", 431,
         "the request's line and headers pass 64 KB"},
    };
    return attacks;
}

// Replaces every occurrence of each key, as a request may name the host twice, in Host and in
// Origin. The search begins again at the start each time, so a value must not contain its own key.
std::string Filled(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

class ViewAttack : public ::testing::TestWithParam<Attack> {};

TEST_P(ViewAttack, IsRefusedOrDoneInsideAndLeavesEveryFileAsItWas) {
    const Attack& a = GetParam();
    ScratchFolder scratch;
    const fs::path served = scratch.Path() / "served";
    fs::create_directories(served);
    fs::create_directories(scratch.Path() / "elsewhere");
    WriteFile(served / "grid.obj", fixtures::ObjWithoutNormals());
    WriteFile(scratch.Path() / "elsewhere" / "secret.obj", "the user's own file\n");
    if (a.setup) a.setup(served);
    // Listed after the links are made and before the view starts, so any difference at the end
    // comes from the view.
    const auto before = Tree(served), outside_before = Tree(scratch.Path() / "elsewhere");

    ViewProcess view({"grid.obj", "--frames", "1-3", "--jobs", "1"}, served);
    ASSERT_TRUE(view.Running()) << view.Error();
    const std::string host = "127.0.0.1:" + std::to_string(view.Port());
    // The body is added after the marks are filled, so its bytes go out unchanged, and {L} is its
    // exact length.
    const std::string request =
        Filled(a.request, {{"{T}", view.Token()}, {"{H}", host}, {"{L}", std::to_string(a.body.size())}}) + a.body;
    // Sent over a plain socket, because an HTTP client library would add or tidy headers of its
    // own, and these rows depend on the exact ones.
    const RawAnswer answer = Exchange(view.Port(), request);
    EXPECT_EQ(answer.status, a.status) << answer.body;
    if (a.status == 200) {
        EXPECT_NE(answer.body.find(a.says), std::string::npos) << answer.body;
    } else {
        const Json error = Json::parse(answer.body, nullptr, false);
        ASSERT_TRUE(error.is_object() && error.contains("error")) << answer.body;
        EXPECT_NE(error["error"].get<std::string>().find(a.says), std::string::npos) << error["error"];
    }
    const auto state = view.Client().Get(view.WithToken("/api/state").c_str());
    ASSERT_TRUE(state && state->status == 200) << "the server goes on answering";
    // The process has ended before the folders are listed again, so no late write can be missed.
    EXPECT_EQ(view.Interrupt(), 130);

    auto after = Tree(served);
    // Takes the expected files out of the listing; erase returns 0 for one that is not there. What
    // remains must equal the first listing, and for a refused row that is the whole of it.
    for (const std::string& made : a.made) EXPECT_EQ(after.erase(made), 1u) << made << " was not written";
    EXPECT_EQ(after, before) << "every byte as it was, nothing written but what was asked";
    EXPECT_EQ(Tree(scratch.Path() / "elsewhere"), outside_before) << "nothing written outside";
}

// The row's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Requests, ViewAttack, ::testing::ValuesIn(Attacks()),
                         [](const auto& row) { return std::string(row.param.name); });

class StalledClients : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
        view = std::make_unique<ViewProcess>(std::vector<std::string>{"grid.obj", "--jobs", "1"}, folder.Path());
        ASSERT_TRUE(view->Running()) << view->Error();
    }
    // Closes what Open collected, also when an assertion ended the test early. Until then the
    // sockets stay open, which is what keeps the server's connections occupied.
    void TearDown() override {
        for (int s : sockets) close(s);
    }
    int Open() {
        const int s = ConnectTo(view->Port());
        EXPECT_GE(s, 0);
        sockets.push_back(s);
        return s;
    }
    // Ends after the request line, without a Host header or the blank line that closes the
    // headers. The request stays unfinished until a test adds those, and most tests here rely on
    // that.
    std::string Head() const { return "GET /api/state?token=" + view->Token() + " HTTP/1.1\r\n"; }

    ScratchFolder folder;
    std::unique_ptr<ViewProcess> view;
    std::vector<int> sockets;
};

// Generous bounds on what a client waits, not a measure of speed: without limits on the
// stalled connections the answer never comes while they stay.
TEST_F(StalledClients, ANormalRequestIsAnsweredWhileThirtySlowAndTwoHundredIdleClientsHoldConnections) {
    // These connect and send nothing, while the thirty below send a request line and never finish.
    for (int i = 0; i < 200; ++i) Open();
    std::vector<int> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(Open());
        ASSERT_TRUE(SendAll(slow.back(), Head()));
    }
    // Each slow client sends a header line a second, as long as the test runs.
    std::atomic<bool> done{false};
    // The thread uses done and slow by reference and must be joined before they go. For that
    // reason the checks that follow are EXPECT: leaving the test with the thread still running
    // would end the whole program. The result of SendAll is ignored, as the server is free to cut
    // these connections.
    std::thread trickle([&] {
        while (!done) {
            for (int s : slow) SendAll(s, "X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    for (int round = 0; round < 3; ++round) {
        // A new client each round makes a new connection, so every round has to get past the
        // stalled ones. With the pause of two seconds the rounds also fall at different ages of
        // those connections.
        httplib::Client client("127.0.0.1", view->Port());
        client.set_connection_timeout(3, 0);
        client.set_read_timeout(3, 0);
        const auto r = client.Get(view->WithToken("/api/state").c_str());
        EXPECT_TRUE(r && r->status == 200) << "round " << round << ": " << (r ? r->body : httplib::to_string(r.error()));
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    done = true;
    trickle.join();
}

TEST_F(StalledClients, HeadersThatTrickleAreCutOffWith408) {
    const int s = Open();
    ASSERT_TRUE(SendAll(s, Head()));
    std::string got;
    // Sends one more header line each turn until the first bytes of an answer arrive, for at most
    // thirty turns. The connection is never silent for long, so a limit on the pause between reads
    // would not end it; the time for the whole request has to be limited.
    for (int i = 0; i < 30 && got.empty(); ++i) {
        SendAll(s, "X-Slow: 1\r\n");
        got = ReceiveUntilClosed(s, std::chrono::seconds(1));
    }
    // The first piece may hold only part of the answer, so the rest is collected before it is
    // parsed.
    got += ReceiveUntilClosed(s, std::chrono::seconds(2));
    const RawAnswer answer = ParseAnswer(got);
    EXPECT_EQ(answer.status, 408) << got;
    EXPECT_NE(answer.body.find("the request did not arrive in time"), std::string::npos) << got;
}

TEST_F(StalledClients, AConnectionThatSendsNothingIsClosed) {
    const int s = Open();
    char byte;
    pollfd p{s, POLLIN, 0};
    // A connection closed by the other side also counts as readable. recv then returns 0, where an
    // answer would have given 1 byte.
    ASSERT_EQ(poll(&p, 1, 30000), 1) << "still open after 30 s";
    EXPECT_EQ(recv(s, &byte, 1, 0), 0) << "closed without an answer";
}

TEST_F(StalledClients, AKeptAliveConnectionIsClosedAfterItsRequests) {
    const int s = Open();
    std::string requests;
    // Complete requests this time, each with Host and the blank line, all sent at once on one
    // connection. Only the first 100 of the 150 may be answered.
    for (int i = 0; i < 150; ++i) requests += Head() + "Host: 127.0.0.1:" + std::to_string(view->Port()) + "\r\n\r\n";
    ASSERT_TRUE(SendAll(s, requests));
    const std::string got = ReceiveUntilClosed(s, std::chrono::seconds(30));
    std::size_t answers = 0;
    // Moving one character past each match finds the next status line and counts none twice.
    for (std::size_t at = 0; (at = got.find("HTTP/1.1 200", at)) != std::string::npos; ++at) ++answers;
    EXPECT_EQ(answers, 100u) << "a connection serves 100 requests, then closes";
    EXPECT_NE(got.find("Connection: close"), std::string::npos);
}

// Every process's command line that this user may read, its arguments joined by spaces.
std::vector<std::string> CommandLines() {
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Folders named by digits alone are processes; the rest of /proc is skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string line;
        try {
            line = ReadFile(entry.path() / "cmdline");
        } catch (const std::exception&) {
            continue;  // ended meanwhile
        }
        // The system separates the arguments with NUL bytes. As spaces they let a failed check
        // print the whole line.
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines.push_back(line);
    }
    return lines;
}

TEST(ViewOpener, ThePageIsOpenedThroughAPrivateFileAndTheTokenIsOnNoCommandLine) {
    ScratchFolder folder;
    const fs::path bin = folder.Path() / "bin", served = folder.Path() / "served", seen = folder.Path() / "seen";
    fs::create_directories(bin);
    fs::create_directories(served);
    fs::create_directories(seen);
    WriteFile(served / "grid.obj", fixtures::ObjWithoutNormals());
    // The opener notes what it was given, then stays a while, as a browser starting would.
    WriteFile(bin / "xdg-open", "#!/bin/sh\nstat -c %a \"$1\" > " + (seen / "mode").string() + "\nstat -c %a \"$(dirname \"$1\")\" > " +
                                    (seen / "folder-mode").string() + "\ncat \"$1\" > " + (seen / "page").string() +
                                    "\nprintf '%s' \"$1\" > " + (seen / "opened.tmp").string() + "\nmv " +
                                    (seen / "opened.tmp").string() + " " + (seen / "opened").string() + "\nsleep 5\n");
    // The script must be executable to run in place of the desktop's opener. It writes its notes
    // first and gives "opened" its final name last, by a rename, so once that file exists all the
    // others are complete. Its sleep keeps it in the process list while the test reads the command
    // lines.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ViewProcess view({"grid.obj"}, served, bin);
    ASSERT_TRUE(view.Running()) << view.Error();
    // Waits up to ten seconds, in steps of a tenth, as the opener runs in a process of its own.
    for (int i = 0; i < 100 && !fs::exists(seen / "opened"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(seen / "opened")) << "the opener never ran: " << view.ErrorOutput();

    // Has to come soon after the wait, while the opener still sleeps, so that its own command line
    // is among those searched.
    for (const std::string& line : CommandLines()) EXPECT_EQ(line.find(view.Token()), std::string::npos) << line;
    // The script writes the path with printf and no line end, so the content can be used as a path
    // directly. The modes below come from stat, which adds one.
    const fs::path page = ReadFile(seen / "opened");
    EXPECT_EQ(ReadFile(seen / "mode"), "600\n");
    EXPECT_EQ(ReadFile(seen / "folder-mode"), "700\n");
    // The address with the token travels inside the page file, which only its owner can read,
    // while the opener's argument is just that file's path.
    EXPECT_NE(ReadFile(seen / "page").find("url=" + view.Url()), std::string::npos) << ReadFile(seen / "page");
    EXPECT_TRUE(fs::exists(page)) << "kept while the view runs";

    EXPECT_EQ(view.Interrupt(), 130);
    EXPECT_FALSE(fs::exists(page)) << "removed on exit";
    EXPECT_FALSE(fs::exists(page.parent_path())) << "its folder too";
}

}  // namespace

namespace {

TEST(ViewHost, AnEmptyOrMalformedHostIsRefusedAndAllOfOneTwoSevenIsLoopback) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "grid.obj", fixtures::ObjWithoutNormals());
    const struct {
        const char* host;
        int status;       // 2: refused; 124: served until the time ran out
        const char* says;  // on standard output (served) or in the error line (refused)
        bool warns;        // that it is not loopback
    } cases[] = {
        {"", 2, "vorrel: --host: give an address to listen on", false},
        {"a b", 2, "vorrel: --host: 'a b' is not an address or a host name", false},
        {"127.0.0.2", 124, "http://127.0.0.2:", false},
        {"127.255.255.254", 124, "http://127.255.255.254:", false},
        {"0.0.0.0", 124, "http://0.0.0.0:", true},
    };
    for (const auto& c : cases) {
        // The view would run until interrupted, so timeout ends it after three seconds and then
        // exits with 124. A refused host ends the view by itself before that, with its own status
        // 2.
        const RunResult r = RunVorrel({"view", "grid.obj", "--no-open", "--host", c.host}, folder.Path(), "", "timeout 3");
        EXPECT_EQ(r.status, c.status) << c.host << ": " << r.err;
        // A refused host is judged by its first error line and a served one by standard output. In
        // both cases the text must stand at the very start, hence the comparison with 0 below.
        const std::string said = c.status == 2 ? (r.ErrorLines().empty() ? "" : r.ErrorLines()[0]) : r.out;
        EXPECT_EQ(said.find(c.says), 0u) << c.host << ": " << said;
        EXPECT_EQ(r.err.find("not on loopback") != std::string::npos, c.warns) << c.host << ": " << r.err;
    }
}

}  // namespace
