// The part of GoogleTest's interface that the plug-in's tests use, for a target whose
// C++ library has no iostreams (windows-x64-msvc): TEST, TEST_F, TEST_P with
// INSTANTIATE_TEST_SUITE_P over Values, ValuesIn and Bool, the EXPECT_ and ASSERT_
// comparisons with streamed messages, SCOPED_TRACE and GTEST_SKIP. Messages are built
// as std::string; failures are printed with stdio. The same test sources build
// against it unchanged.
#ifndef GTEST_LITE_GTEST_H
#define GTEST_LITE_GTEST_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace testing {

namespace internal {

// Renders a value for a failure message. The first branch that fits wins, so their order matters:
// bool comes before the integral types, or true would print as 1, and string conversion comes
// before pointers, or a const char* would print as an address. `quoted` affects strings only.
template <class T>
std::string Print(const T& value, bool quoted = true) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<V>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        // Seventeen significant digits keep any two different doubles apart in the text: 0.1
        // prints as 0.10000000000000001.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
        return text;
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        const std::string text(value);
        return quoted ? "\"" + text + "\"" : text;
    } else if constexpr (std::is_convertible_v<const T&, std::wstring>) {
        const std::wstring wide(value);
        std::string text;
        // Wide characters from code 128 up become a question mark, so the output stays ASCII.
        for (wchar_t c : wide) text += c < 128 ? static_cast<char>(c) : '?';
        return quoted ? "L\"" + text + "\"" : text;
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", static_cast<const volatile void*>(value));
        return text;
    } else {
        // The fallback lets a type with no text form be compared all the same; a failure then
        // shows only its size.
        return "(" + std::to_string(sizeof(T)) + "-byte object)";
    }
}

}  // namespace internal

// What `<<` appends to an assertion.
class Message {
public:
    // Appends without quotes and returns the same message, so that several `<<` can be chained.
    template <class T>
    Message& operator<<(const T& value) {
        text_ += internal::Print(value, false);
        return *this;
    }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// RunOne calls SetUp, TestBody and TearDown in that order and then deletes the object through this
// base, which is why the destructor is virtual. TearDown still runs when SetUp failed fatally or
// skipped.
class Test {
public:
    virtual ~Test() = default;
    virtual void SetUp() {}
    virtual void TearDown() {}
    virtual void TestBody() = 0;
};

// The parameter is held in a static pointer, one for each type T, not in the fixture object. A
// fixture's constructor can therefore call GetParam already. Fixtures with the same T share the
// pointer, which works because tests run one after another and each parameterised test sets it
// first.
template <class T>
class WithParamInterface {
public:
    using ParamType = T;
    virtual ~WithParamInterface() = default;
    // Dereferences the pointer unchecked, so it may be called only once a parameterised test of
    // this type has set it.
    static const T& GetParam() { return *Current(); }
    static const T*& Current() {
        static const T* current = nullptr;
        return current;
    }
};

template <class T>
class TestWithParam : public Test, public WithParamInterface<T> {};

// What a naming function receives: a copy of the value and its position, from 0, in the list of
// one instantiation.
template <class T>
struct TestParamInfo {
    TestParamInfo(const T& p, std::size_t i) : param(p), index(i) {}
    T param;
    std::size_t index;
};

namespace internal {

struct TestCase {
    std::string name;
    std::function<void()> run;  // makes the fixture, runs it, destroys it
};

// The list is a static inside the function, so it is built on first use and can be filled by
// static initialisers of any source file.
std::vector<TestCase>& Tests();
// Expands every TEST_P over its instantiations, once, before the tests run.
std::vector<std::function<void()>>& Expansions();

// The state of the running test, reset by RunAllTests before each one. A test both failed and
// skipped counts as failed.
struct Outcome {
    bool failed = false;
    bool skipped = false;
    bool fatal = false;  // an ASSERT_ returned from the body
};
Outcome& Current();
std::vector<std::string>& Traces();

void ReportFailure(const char* file, int line, const std::string& what, const std::string& message);

// Reports through operator= because assignment binds more loosely than `<<`: the whole streamed
// message is put together before the report is made. The operator returns void, so `return
// Reporter(...) = Message()` is valid in a void function.
class Reporter {
public:
    Reporter(const char* file, int line, std::string what, bool fatal)
        : file_(file), line_(line), what_(std::move(what)), fatal_(fatal) {}
    void operator=(const Message& message) const {
        ReportFailure(file_, line_, what_, message.str());
        if (fatal_) Current().fatal = true;
    }

private:
    const char* file_;
    int line_;
    std::string what_;
    bool fatal_;
};

// The same assignment trick as Reporter, but it marks the test skipped instead of failed.
class Skipper {
public:
    void operator=(const Message& message) const;
};

// The outcome of one check; `what` is left empty on success. The explicit conversion to bool lets
// GTEST_LITE_CHECK_ declare a Result as the condition of an if and still read its text in the else
// branch.
struct Result {
    bool ok;
    std::string what;
    explicit operator bool() const { return ok; }
};

inline Result Boolean(bool value, const char* text, bool expected) {
    if (value == expected) return {true, {}};
    return {false, std::string("Value of: ") + text + "\n  Actual: " + (value ? "true" : "false") +
                       "\nExpected: " + (expected ? "true" : "false")};
}

// The operands arrive by reference, evaluated once by the macro, and are printed only on failure.
// EXPECT_EQ(n, 3) with n at 2 gives "Expected: (n) == (3), actual: 2 vs 3".
template <class A, class B, class Op>
Result Compare(const char* op, const char* a_text, const char* b_text, const A& a, const B& b, Op holds) {
    if (holds(a, b)) return {true, {}};
    return {false, std::string("Expected: (") + a_text + ") " + op + " (" + b_text + "), actual: " + Print(a) +
                       " vs " + Print(b)};
}

inline Result DoubleEq(const char* a_text, const char* b_text, double a, double b) {
    // Within four units in the last place, as GoogleTest's EXPECT_DOUBLE_EQ.
    auto ordered = [](double x) {
        // Maps the bits of a double to an integer that rises with its value, so that a difference
        // counts steps between neighbouring doubles. Negative values have the sign bit set and
        // sort backwards as integers; subtracting from the minimum turns them round. Thus -0.0
        // maps to 0, like 0.0, and the negative value nearest to zero maps to -1.
        std::int64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    // NaN is ruled out first, since two NaNs with the same bits would be zero steps apart and
    // pass.
    const bool close = !std::isnan(a) && !std::isnan(b) &&
                       (a == b || std::llabs(ordered(a) - ordered(b)) <= 4);
    if (close) return {true, {}};
    return {false, std::string("Expected equality of these values:\n  ") + a_text + "\n    Which is: " + Print(a) +
                       "\n  " + b_text + "\n    Which is: " + Print(b)};
}

inline Result Near(const char* a_text, const char* b_text, const char* e_text, double a, double b, double e) {
    // The bound is inclusive. A NaN difference makes the comparison false, so the check fails.
    if (std::fabs(a - b) <= e) return {true, {}};
    return {false, std::string("The difference between ") + a_text + " and " + b_text + " is " +
                       Print(std::fabs(a - b)) + ", which exceeds " + e_text + ", where\n" + a_text + " evaluates to " +
                       Print(a) + ",\n" + b_text + " evaluates to " + Print(b) + "."};
}

template <class Pred, class A, class B>
Result Predicate2(const char* p_text, const char* a_text, const char* b_text, Pred pred, const A& a, const B& b) {
    if (pred(a, b)) return {true, {}};
    return {false, std::string(p_text) + "(" + a_text + ", " + b_text + ") evaluates to false, where\n" + a_text +
                       " evaluates to " + Print(a) + "\n" + b_text + " evaluates to " + Print(b)};
}

// Pushes a line on the shared trace stack and pops it on leaving the scope, so failures in between
// show it. Pops take the last entry, so the objects must end in the reverse order of their making;
// copying is deleted because a copy would pop a second time.
class ScopedTrace {
public:
    ScopedTrace(const char* file, int line, const std::string& text) {
        Traces().push_back(std::string(file) + ":" + std::to_string(line) + ": " + text);
    }
    // Takes whatever is not already a std::string, string literals included, and formats it with
    // Print.
    template <class T>
    ScopedTrace(const char* file, int line, const T& text) : ScopedTrace(file, line, Print(text, false)) {}
    ~ScopedTrace() { Traces().pop_back(); }
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;
};

bool Register(const char* suite, const char* name, std::function<Test*()> make);
void RunOne(Test* test);

// The TEST_P patterns of one fixture and the INSTANTIATE_TEST_SUITE_P value lists.
template <class Fixture>
class Parameterised {
public:
    using Param = typename Fixture::ParamType;
    struct Pattern {
        std::string suite, name;
        std::function<Fixture*()> make;
    };
    struct Instantiation {
        std::string prefix;
        std::vector<Param> values;
        // May be empty; the value's index then serves as the suffix of the test name.
        std::function<std::string(const TestParamInfo<Param>&)> name_of;
    };

    // One registry for each fixture type, made on first use. Making it also queues its Expand,
    // which so happens just once however many patterns and instantiations follow. It is never
    // deleted, so the pointer held by the queued function stays valid.
    static Parameterised& Get() {
        static Parameterised* registry = [] {
            auto* r = new Parameterised;
            Expansions().push_back([r] { r->Expand(); });
            return r;
        }();
        return *registry;
    }

    // Returns true only so that a static variable can be initialised by the call, which makes
    // registration happen before main.
    bool AddPattern(const char* suite, const char* name, std::function<Fixture*()> make) {
        patterns_.push_back({suite, name, std::move(make)});
        return true;
    }
    bool AddInstantiation(Instantiation i) {
        instantiations_.push_back(std::move(i));
        return true;
    }

private:
    // Crosses each instantiation with each pattern and value: 2 instantiations of 3 values each
    // and 4 patterns make 24 tests. This waits until RunAllTests because a TEST_P and its
    // instantiation may register in either order.
    void Expand() {
        for (const Instantiation& in : instantiations_)
            for (const Pattern& p : patterns_)
                for (std::size_t i = 0; i < in.values.size(); ++i) {
                    const std::string suffix =
                        in.name_of ? in.name_of(TestParamInfo<Param>(in.values[i], i)) : std::to_string(i);
                    // A copy of its own: a vector<bool> has no element to point at.
                    const auto value = std::make_shared<const Param>(in.values[i]);
                    auto make = p.make;
                    // The parameter is set before make() so that the fixture's constructor can
                    // read it. The captured shared_ptr keeps the value alive as long as the test
                    // is registered.
                    Tests().push_back({in.prefix + "/" + p.suite + "." + p.name + "/" + suffix, [value, make] {
                                           WithParamInterface<Param>::Current() = value.get();
                                           RunOne(make());
                                       }});
                }
    }

    std::vector<Pattern> patterns_;
    std::vector<Instantiation> instantiations_;
};

template <class... Ts>
struct ValueList {
    std::tuple<Ts...> values;
    template <class T>
    std::vector<T> Get() const {
        return std::apply([](const auto&... v) { return std::vector<T>{static_cast<T>(v)...}; }, values);
    }
};

template <class Element>
struct ValuesInList {
    std::vector<Element> values;
    template <class T>
    std::vector<T> Get() const {
        return std::vector<T>(values.begin(), values.end());
    }
};

}  // namespace internal

template <class... Ts>
internal::ValueList<Ts...> Values(const Ts&... values) {
    return {std::make_tuple(values...)};
}

// Copies the elements, so the container may be a temporary.
template <class Container>
auto ValuesIn(const Container& c) {
    return internal::ValuesInList<std::decay_t<decltype(*std::begin(c))>>{{std::begin(c), std::end(c)}};
}

inline internal::ValueList<bool, bool> Bool() { return {std::make_tuple(false, true)}; }

int RunAllTests();

}  // namespace testing

#define GTEST_LITE_NAME_(a, b) a##_##b##_Test

// Declares the test's class, registers a factory for it through a static initialiser, and ends
// with the head of TestBody, so that the braces written after the macro become its body.
// TEST(Noise, Zero) makes the class Noise_Zero_Test.
#define GTEST_LITE_TEST_(suite, name, base)                                                                 \
    class GTEST_LITE_NAME_(suite, name) : public base {                                                     \
    public:                                                                                                 \
        void TestBody() override;                                                                           \
    };                                                                                                      \
    [[maybe_unused]] static const bool GTEST_LITE_NAME_(suite, name##_registered) = ::testing::internal::Register( \
        #suite, #name, []() -> ::testing::Test* { return new GTEST_LITE_NAME_(suite, name); });            \
    void GTEST_LITE_NAME_(suite, name)::TestBody()

#define TEST(suite, name) GTEST_LITE_TEST_(suite, name, ::testing::Test)
#define TEST_F(fixture, name) GTEST_LITE_TEST_(fixture, name, fixture)

// Like GTEST_LITE_TEST_, but it only adds a pattern to the fixture's registry: without an
// instantiation it yields no test.
#define TEST_P(fixture, name)                                                                               \
    class GTEST_LITE_NAME_(fixture, name) : public fixture {                                                \
    public:                                                                                                 \
        void TestBody() override;                                                                           \
    };                                                                                                      \
    [[maybe_unused]] static const bool GTEST_LITE_NAME_(fixture, name##_registered) =                        \
        ::testing::internal::Parameterised<fixture>::Get().AddPattern(                                     \
            #fixture, #name, []() -> fixture* { return new GTEST_LITE_NAME_(fixture, name); });            \
    void GTEST_LITE_NAME_(fixture, name)::TestBody()

// The optional last argument is the naming function; left out, the empty braces give an empty
// `name_of`.
#define INSTANTIATE_TEST_SUITE_P(prefix, fixture, generator, ...)                                           \
    [[maybe_unused]] static const bool prefix##_##fixture##_instantiated =                                  \
        ::testing::internal::Parameterised<fixture>::Get().AddInstantiation(                               \
            {#prefix, (generator).template Get<fixture::ParamType>(), {__VA_ARGS__}})

// The switch around the if keeps an `else` written after the assertion in the caller's code from
// attaching to this inner if. On success the empty branch is taken, so streamed operands are not
// evaluated. The text ends in Message(), to which the caller's `<<` attaches.
#define GTEST_LITE_CHECK_(result, on_failure, fatal)                                                        \
    switch (0)                                                                                              \
    case 0:                                                                                                 \
    default:                                                                                                \
        if (const ::testing::internal::Result gtest_lite_result = (result))                                \
            ;                                                                                               \
        else                                                                                                \
            on_failure ::testing::internal::Reporter(__FILE__, __LINE__, gtest_lite_result.what, fatal) =  \
                ::testing::Message()

#define GTEST_LITE_EXPECT_(result) GTEST_LITE_CHECK_(result, , false)
// The `return` leaves only the function that holds the assertion, and that function must return
// void. A caller further up carries on unless it looks at the `fatal` flag, as RunOne does after
// SetUp.
#define GTEST_LITE_ASSERT_(result) GTEST_LITE_CHECK_(result, return, true)

#define GTEST_LITE_CMP_(op, a, b) \
    ::testing::internal::Compare(#op, #a, #b, a, b, [](const auto& x, const auto& y) { return x op y; })

// The cast also admits types whose conversion to bool is explicit, such as smart pointers.
#define EXPECT_TRUE(c) GTEST_LITE_EXPECT_(::testing::internal::Boolean(static_cast<bool>(c), #c, true))
#define EXPECT_FALSE(c) GTEST_LITE_EXPECT_(::testing::internal::Boolean(static_cast<bool>(c), #c, false))
#define ASSERT_TRUE(c) GTEST_LITE_ASSERT_(::testing::internal::Boolean(static_cast<bool>(c), #c, true))
#define ASSERT_FALSE(c) GTEST_LITE_ASSERT_(::testing::internal::Boolean(static_cast<bool>(c), #c, false))
#define EXPECT_EQ(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(==, a, b))
#define EXPECT_NE(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(!=, a, b))
#define EXPECT_LT(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(<, a, b))
#define EXPECT_LE(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(<=, a, b))
#define EXPECT_GT(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(>, a, b))
#define EXPECT_GE(a, b) GTEST_LITE_EXPECT_(GTEST_LITE_CMP_(>=, a, b))
#define ASSERT_EQ(a, b) GTEST_LITE_ASSERT_(GTEST_LITE_CMP_(==, a, b))
#define ASSERT_NE(a, b) GTEST_LITE_ASSERT_(GTEST_LITE_CMP_(!=, a, b))
#define ASSERT_LT(a, b) GTEST_LITE_ASSERT_(GTEST_LITE_CMP_(<, a, b))
#define ASSERT_GT(a, b) GTEST_LITE_ASSERT_(GTEST_LITE_CMP_(>, a, b))
#define EXPECT_DOUBLE_EQ(a, b) GTEST_LITE_EXPECT_(::testing::internal::DoubleEq(#a, #b, a, b))
#define EXPECT_NEAR(a, b, e) GTEST_LITE_EXPECT_(::testing::internal::Near(#a, #b, #e, a, b, e))
#define EXPECT_PRED2(p, a, b) GTEST_LITE_EXPECT_(::testing::internal::Predicate2(#p, #a, #b, p, a, b))
// The extra parentheses keep the comma inside the braces from splitting the macro argument.
#define ADD_FAILURE() GTEST_LITE_CHECK_((::testing::internal::Result{false, "Failed"}), , false)
#define FAIL() GTEST_LITE_CHECK_((::testing::internal::Result{false, "Failed"}), return, true)
#define GTEST_SKIP() return ::testing::internal::Skipper() = ::testing::Message()

// Two levels are needed so that __LINE__ is expanded before it is pasted. With one, each trace
// variable would get the same name, and two in one scope would clash.
#define GTEST_LITE_CONCAT2_(a, b) a##b
#define GTEST_LITE_CONCAT_(a, b) GTEST_LITE_CONCAT2_(a, b)
#define SCOPED_TRACE(text) \
    const ::testing::internal::ScopedTrace GTEST_LITE_CONCAT_(gtest_lite_trace_, __LINE__)(__FILE__, __LINE__, text)

#endif
