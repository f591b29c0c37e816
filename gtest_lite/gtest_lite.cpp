// The runner behind gtest_lite's macros: every registered test in order, each in a
// fresh fixture; a failure prints its place, its message and the live traces; the exit
// status is 1 when any test failed.
#include <gtest/gtest.h>

#include <cstdio>

namespace testing {
namespace internal {

std::vector<TestCase>& Tests() {
    static std::vector<TestCase> tests;
    return tests;
}

std::vector<std::function<void()>>& Expansions() {
    static std::vector<std::function<void()>> expansions;
    return expansions;
}

Outcome& Current() {
    static Outcome outcome;
    return outcome;
}

std::vector<std::string>& Traces() {
    static std::vector<std::string> traces;
    return traces;
}

void ReportFailure(const char* file, int line, const std::string& what, const std::string& message) {
    Current().failed = true;
    std::printf("%s(%d): error: %s\n", file, line, what.c_str());
    if (!message.empty()) std::printf("%s\n", message.c_str());
    if (!Traces().empty()) {
        std::printf("Google Test trace:\n");
        for (auto t = Traces().rbegin(); t != Traces().rend(); ++t) std::printf("%s\n", t->c_str());
    }
}

void Skipper::operator=(const Message& message) const {
    Current().skipped = true;
    std::printf("Skipped: %s\n", message.str().c_str());
}

bool Register(const char* suite, const char* name, std::function<Test*()> make) {
    Tests().push_back({std::string(suite) + "." + name, [make] { RunOne(make()); }});
    return true;
}

void RunOne(Test* test) {
    const std::unique_ptr<Test> owned(test);
    test->SetUp();
    // A fatal failure or a skip in SetUp stops the test before its body, as in GoogleTest.
    if (!Current().fatal && !Current().skipped) test->TestBody();
    test->TearDown();
}

}  // namespace internal

int RunAllTests() {
    for (auto& expand : internal::Expansions()) expand();
    int failed = 0, skipped = 0;
    for (const internal::TestCase& t : internal::Tests()) {
        internal::Current() = internal::Outcome();
        t.run();
        if (internal::Current().failed) {
            ++failed;
            std::printf("[  FAILED  ] %s\n", t.name.c_str());
        } else if (internal::Current().skipped) {
            ++skipped;
            std::printf("[  SKIPPED ] %s\n", t.name.c_str());
        }
    }
    std::printf("[==========] %zu tests ran: %zu passed, %d skipped, %d failed.\n", internal::Tests().size(),
                internal::Tests().size() - failed - skipped, skipped, failed);
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace testing
