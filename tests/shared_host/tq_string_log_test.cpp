// logm against the stand-in host: one bare message of severity 8 per call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "standin.h"
#include "tq_string.h"

namespace {

// Calls logm with each supported kind of value and checks that the host's log holds exactly one
// message with the expected text and severity. Numbers and host strings share one table of
// deferred calls, each run on an empty log. Standard wide strings have their own test, which also
// checks that the argument is unchanged.
struct LogCase {
    const char* name;
    std::function<void()> log;
    std::wstring text;
};

class LogmTest : public ::testing::Test {
protected:
    standin::Host host;
};

TEST_F(LogmTest, WritesTheBareValueOnceAtSeverityEight) {
    XSI::CString mutable_text(L"sphere.Vorrel");
    const XSI::CString constant_text(L"grid \u00E9");
    // Unsigned values are logged as signed 32-bit numbers: from 2147483648 up, 4294967296 is
    // subtracted, so 4294967295 becomes -1.
    const LogCase cases[] = {
        {"double", [] { tq_xsi::logm(0.5); }, L"0.5"},
        {"negative double", [] { tq_xsi::logm(-1.25); }, L"-1.25"},
        // Shortest text of the float itself, not of its double widening 0.100000001490116...
        {"float", [] { tq_xsi::logm(0.1f); }, L"0.1"},
        {"long", [] { tq_xsi::logm(-7L); }, L"-7"},
        {"int", [] { tq_xsi::logm(42); }, L"42"},
        {"unsigned all ones", [] { tq_xsi::logm(4294967295u); }, L"-1"},
        {"unsigned top bit", [] { tq_xsi::logm(2147483648u); }, L"-2147483648"},
        {"unsigned largest positive", [] { tq_xsi::logm(2147483647u); }, L"2147483647"},
        {"host string", [&] { tq_xsi::logm(mutable_text); }, L"sphere.Vorrel"},
        {"constant host string", [&] { tq_xsi::logm(constant_text); }, L"grid \u00E9"},
        {"empty host string", [] { tq_xsi::logm(XSI::CString()); }, L""},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearLogAndJournal();
        c.log();
        ASSERT_EQ(host.Log().size(), 1u);
        EXPECT_EQ(host.Log()[0].text, c.text);
        EXPECT_EQ(host.Log()[0].severity, 8);
    }
}

TEST_F(LogmTest, WideStringGoesThroughTheHostStringAndIsLeftAsItWas) {
    struct Case {
        std::wstring text, logged;
    };
    // The explicit length of 12 keeps the zero character inside the string. The log shows only
    // "before", because the host string ends at the first zero.
    const Case cases[] = {
        {L"cube \u20AC\\x", L"cube \u20AC\\x"},
        {L"", L""},
        {std::wstring(L"before\0after", 12), L"before"},
    };
    for (const Case& c : cases) {
        host.ClearLogAndJournal();
        std::wstring argument = c.text;
        tq_xsi::logm(argument);
        // The full text must survive, including what follows the zero.
        EXPECT_EQ(argument, c.text);
        ASSERT_EQ(host.Log().size(), 1u);
        EXPECT_EQ(host.Log()[0].text, c.logged);
        EXPECT_EQ(host.Log()[0].severity, 8);
    }
}

}  // namespace
