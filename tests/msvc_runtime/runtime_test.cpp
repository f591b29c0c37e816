// msvc_runtime's pieces that the plug-in's suites lean on without looking at them:
// number text, thread-safe statics, thread_local destructors, the exception classes,
// std::thread and type_info.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

struct ToCharsCase {
    double value;
    const char* text;
};

// The cases are checked as text, not as numbers, so -0.0 is told apart from 0.0 by its minus sign.
class ToChars : public ::testing::TestWithParam<ToCharsCase> {};

// The shortest text that reads back to the same double; fixed notation when it is no
// longer than scientific.
TEST_P(ToChars, GivesTheShortestTextThatReadsBack) {
    char text[64];
    // to_chars writes no terminating zero, so the result runs from text to r.ptr and must not be
    // read as a C string.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, GetParam().value);
    ASSERT_EQ(static_cast<int>(r.ec), 0);
    EXPECT_EQ(std::string(text, r.ptr), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ToChars,
    ::testing::Values(ToCharsCase{0.1, "0.1"}, ToCharsCase{0.1 + 0.2, "0.30000000000000004"},
                      ToCharsCase{10000.0, "10000"}, ToCharsCase{100000.0, "1e+05"}, ToCharsCase{0.001, "0.001"},
                      ToCharsCase{1e-7, "1e-07"}, ToCharsCase{123456789.0, "123456789"},
                      ToCharsCase{-2.5, "-2.5"}, ToCharsCase{-0.0, "-0"}, ToCharsCase{5e-324, "5e-324"},
                      ToCharsCase{1.7976931348623157e308, "1.7976931348623157e+308"},
                      ToCharsCase{-std::numeric_limits<double>::infinity(), "-inf"}));

// The text needs 19 characters and the buffer holds 4. On failure r.ptr is the end of the buffer
// and the buffer's content is unspecified, so only the code and the pointer are checked.
TEST(ToChars, RefusesABufferTooShort) {
    char text[4];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, 0.30000000000000004);
    EXPECT_EQ(static_cast<int>(r.ec), static_cast<int>(std::errc::value_too_large));
    EXPECT_EQ(r.ptr, text + sizeof text);
}

struct FromCharsCase {
    const char* text;
    std::errc error;
    double value;  // left as it was (-1) unless the text is read
    // Characters consumed: 0 when no number starts the text, but the full length of a number that
    // is out of range.
    int used;
};

class FromChars : public ::testing::TestWithParam<FromCharsCase> {};

TEST_P(FromChars, ReadsWhatFromCharsReads) {
    const FromCharsCase& c = GetParam();
    const std::string text = c.text;
    // No case reads -1, so finding it afterwards proves that a failed call left the value
    // untouched.
    double value = -1.0;
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(static_cast<int>(r.ec), static_cast<int>(c.error));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(r.ptr - text.data(), c.used);
}

// Reading stops where the number does: "-0.25e2x" uses 7 characters and gives -25, and "1e" uses
// only the 1 because no digits follow the e. A hexadecimal prefix is not understood, so "0x10"
// reads as 0. Unlike strtod, a leading space or plus sign is an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, FromChars,
    ::testing::Values(FromCharsCase{"1.5", std::errc(), 1.5, 3}, FromCharsCase{"-0.25e2x", std::errc(), -25.0, 7},
                      FromCharsCase{"1e", std::errc(), 1.0, 1}, FromCharsCase{"0x10", std::errc(), 0.0, 1},
                      FromCharsCase{" 1", std::errc::invalid_argument, -1.0, 0},
                      FromCharsCase{"+1", std::errc::invalid_argument, -1.0, 0},
                      FromCharsCase{"e5", std::errc::invalid_argument, -1.0, 0},
                      FromCharsCase{"1e400", std::errc::result_out_of_range, -1.0, 5}));

std::atomic<int> arrived{0};
std::atomic<int> constructions{0};

// Only the thread that wins the guard runs the initialiser, and it spins until the given number of
// threads has arrived. With fewer callers than that it would never return.
int WaitedFor(int threads) {
    static const int value = [threads] {
        ++constructions;
        // Every other thread reaches the guard while this one is still initialising.
        while (arrived.load() < threads) std::this_thread::yield();
        return 7;
    }();
    return value;
}

TEST(ThreadSafeStatics, InitialiseOnceWhileOtherThreadsWait) {
    constexpr int threads = 8;
    std::atomic<int> sum{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < threads; ++i)
        racers.emplace_back([&sum] {
            // Arrival is counted before the call. Counted after it, the seven blocked threads
            // could never be counted and the initialiser would wait forever.
            ++arrived;
            sum += WaitedFor(threads);
        });
    for (std::thread& t : racers) t.join();
    EXPECT_EQ(constructions.load(), 1);
    // Eight threads times 7 is 56. A thread let past the guard too early would read an unset value
    // and spoil the sum.
    EXPECT_EQ(sum.load(), 7 * threads);
}

int attempts = 0;

// An exception leaves the static uninitialised, so the next call runs the lambda again: attempts
// becomes 1 and throws, then 2 and returns 3.
int SucceedsTheSecondTime() {
    static const int value = [] {
        if (++attempts == 1) throw std::runtime_error("first attempt");
        return 3;
    }();
    return value;
}

TEST(ThreadSafeStatics, AThrowingInitialiserRunsAgainOnTheNextCall) {
    bool thrown = false;
    try {
        SucceedsTheSecondTime();
    } catch (const std::runtime_error& e) {
        thrown = std::string(e.what()) == "first attempt";
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(SucceedsTheSecondTime(), 3);
    EXPECT_EQ(SucceedsTheSecondTime(), 3);
    // Three calls but two attempts: the third call found the static already initialised.
    EXPECT_EQ(attempts, 2);
}

std::atomic<int> destroyed{0};

// The destructor has a visible effect, so the thread's end must run it, and destroyed counts each
// run.
struct Counted {
    int uses = 0;
    ~Counted() { ++destroyed; }
};

// Function-local, as the host's thread_local objects are: built on the thread's first
// call, destroyed through __tlregdtor when the thread ends.
Counted& ThreadsOwn() {
    thread_local Counted counted;
    return counted;
}

TEST(ThreadLocal, AnObjectIsDestroyedWhenItsThreadEnds) {
    // The increment matters: without a use of the object on this thread it would never be built,
    // and nothing would be destroyed.
    std::thread user([] { ++ThreadsOwn().uses; });
    user.join();
    // The thread's destructors have run by the time join returns, so the count can be read at
    // once.
    EXPECT_EQ(destroyed.load(), 1);
    std::thread bystander([] {});
    bystander.join();
    EXPECT_EQ(destroyed.load(), 1) << "a thread that never used it destroyed one";
}

TEST(Exceptions, StandardClassesKeepTheirMessageThroughCopies) {
    std::logic_error first("first");
    const std::logic_error copy = first;
    // Assigning to the source after the copy shows that the copy keeps its own message even if the
    // two shared storage until then.
    first = std::logic_error("second");
    EXPECT_EQ(std::string(copy.what()), "first");
    EXPECT_EQ(std::string(first.what()), "second");

    std::string caught;
    try {
        // Thrown as a derived class and caught as its base, so the handler search has to know the
        // class hierarchy.
        throw std::length_error("too long");
    } catch (const std::logic_error& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "too long");

    try {
        throw std::bad_alloc();
    } catch (const std::exception& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "std::bad_alloc");

    try {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "join");
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
    // The wording for EINVAL belongs to the platform, so the expected text is built from the
    // category instead of being spelled out.
    EXPECT_EQ(caught, "join: " + std::generic_category().message(EINVAL));
}

TEST(Thread, JoiningTwiceThrowsTheInvalidArgumentError) {
    std::thread t([] {});
    EXPECT_TRUE(t.joinable());
    t.join();
    // A joined thread object no longer stands for a thread, which is why the second join throws
    // instead of waiting.
    EXPECT_FALSE(t.joinable());
    int code = 0;
    try {
        t.join();
    } catch (const std::system_error& e) {
        code = e.code().value();
    }
    EXPECT_EQ(code, EINVAL);
    // The standard lets this return 0 when the count is unknown; here a real count is required.
    EXPECT_GT(std::thread::hardware_concurrency(), 0u);
}

TEST(TypeInfo, ComparesAndNamesTypes) {
    EXPECT_TRUE(typeid(int) == typeid(int));
    EXPECT_FALSE(typeid(int) == typeid(long));
    // Exactly one of the two orders must hold, since the types differ. Which one is left open.
    EXPECT_TRUE(typeid(int).before(typeid(long)) != typeid(long).before(typeid(int)));
    EXPECT_EQ(typeid(double).hash_code(), typeid(double).hash_code());
    // The standard leaves the text of name() to the implementation; this expects the readable
    // form, where the Itanium ABI gives "i".
    EXPECT_EQ(std::string(typeid(int).name()), "int");
    const std::exception& e = std::runtime_error("x");
    // The reference is to a polymorphic class, so typeid looks at the object itself and finds
    // runtime_error, not exception.
    EXPECT_TRUE(typeid(e) == typeid(std::runtime_error));
}

}  // namespace
