// CString: wide text, the host's narrow conversions, and the string operations.
#include <gtest/gtest.h>

#include <string>

#include "xsi_string.h"

using XSI::CString;

TEST(CString, DefaultIsEmpty) {
    CString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Length(), 0UL);
    EXPECT_STREQ(s.GetWideString(), L"");
    EXPECT_STREQ(s.GetAsciiString(), "");
    EXPECT_TRUE(s == L"");
    // A null pointer is accepted and means empty text.
    EXPECT_TRUE(CString(nullptr).IsEmpty());
}

TEST(CString, CopyAssignAppend) {
    CString a(L"sphere");
    CString b(a);
    // The copy has text of its own: appending to b must leave a at "sphere".
    b += L".Vorrel";
    EXPECT_EQ(a, CString(L"sphere"));
    EXPECT_EQ(b, L"sphere.Vorrel");
    b += L'!';
    // 6 characters, the dot and 6 more make 13, and the exclamation mark makes 14.
    EXPECT_EQ(b.Length(), 14UL);
    b = b;  // self-assignment keeps the text
    EXPECT_EQ(b, L"sphere.Vorrel!");
    // Source and destination are the same string here, so the append must not read text it has
    // already moved or overwritten. The 14 characters become 28.
    b += b;
    EXPECT_EQ(b, L"sphere.Vorrel!sphere.Vorrel!");
    b = L"";
    EXPECT_TRUE(b.IsEmpty());
    CString c = a + L"." + CString(L"x");
    EXPECT_EQ(c, L"sphere.x");
    EXPECT_EQ(L"grid." + a, L"grid.sphere");  // the free operator+ with the literal on the left
    // Comparison is case-sensitive.
    EXPECT_NE(a, L"Sphere");
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_FALSE(CString(L"b") < CString(L"a"));
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CString, AppendingZeroCharacterChangesNothing) {
    CString s(L"ab");
    // A stored zero would make Length disagree with what a reader of the zero-terminated text
    // sees, so the append is ignored.
    s += L'\0';
    EXPECT_EQ(s.Length(), 2UL);
}

TEST(CString, Indexing) {
    CString s(L"abc");
    EXPECT_EQ(s[0], L'a');
    s[1] = L'X';
    EXPECT_EQ(s, L"aXc");
    const CString& cs = s;
    EXPECT_EQ(cs[2], L'c');
}

// The index to search from and the index expected, both counted from the beginning of the text; -1
// means not found.
struct FindCase {
    const wchar_t* text;
    const wchar_t* needle;
    long start;
    long expected;
};

class CStringFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(CStringFind, FindString) {
    const FindCase& c = GetParam();
    EXPECT_EQ(CString(c.text).FindString(CString(c.needle), c.start), c.expected);
}

// The dots stand at 6 and 13, so starting at 7 finds 13 and starting at 14 finds none. A negative
// start counts as 0, a start past the end finds nothing, and an empty needle matches right at the
// start position, even in an empty text.
INSTANTIATE_TEST_SUITE_P(Table, CStringFind,
                         ::testing::Values(FindCase{L"sphere.Vorrel.Mute", L".", 0, 6},
                                           FindCase{L"sphere.Vorrel.Mute", L".", 7, 13},
                                           FindCase{L"sphere.Vorrel.Mute", L".", 14, -1},
                                           FindCase{L"sphere", L"here", 0, 2},
                                           FindCase{L"sphere", L"x", 0, -1},
                                           FindCase{L"sphere", L"", 3, 3},
                                           FindCase{L"sphere", L"s", -5, 0},
                                           FindCase{L"sphere", L"s", 99, -1},
                                           FindCase{L"", L"", 0, 0},
                                           FindCase{L"", L"a", 0, -1}));

TEST(CString, SubString) {
    CString s(L"sphere.Vorrel");
    // With one argument the rest of the text is taken; the second argument is a length, not an end
    // index. Asking for 100 characters from index 10 is cut to the three that remain, and a start
    // at or past the length of 13 gives empty text.
    EXPECT_EQ(s.GetSubString(7), L"Vorrel");
    EXPECT_EQ(s.GetSubString(0, 6), L"sphere");
    EXPECT_EQ(s.GetSubString(10, 100), L"rel");
    EXPECT_TRUE(s.GetSubString(13).IsEmpty());
    EXPECT_TRUE(s.GetSubString(50, 2).IsEmpty());
    EXPECT_TRUE(s.GetSubString(2, 0).IsEmpty());
}

// Every byte but zero widens with its sign and narrows back to itself.
TEST(CString, AllBytesRoundTripThroughAscii) {
    // Starts at 1 because a zero byte would end the narrow string.
    for (int b = 1; b < 256; ++b) {
        const char narrow[2] = {static_cast<char>(static_cast<unsigned char>(b)), '\0'};
        CString s;
        s.PutAsciiString(narrow);
        ASSERT_EQ(s.Length(), 1UL) << b;
        // Going through signed char fixes the expected value whether or not plain char is signed:
        // byte 200 becomes -56 and is then widened.
        const wchar_t expected = static_cast<wchar_t>(static_cast<signed char>(narrow[0]));
        EXPECT_EQ(s[0], expected) << b;
        EXPECT_EQ(static_cast<unsigned char>(s.GetAsciiString()[0]), b) << b;
        EXPECT_EQ(s.GetAsciiString()[1], '\0');
    }
    // All 255 at once.
    std::string all;
    // The loop above tried strings of one character; this one checks length and order over a long
    // run.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(static_cast<unsigned char>(b)));
    CString s;
    s.PutAsciiString(all.c_str());
    EXPECT_EQ(s.Length(), 255UL);
    EXPECT_EQ(std::string(s.GetAsciiString()), all);
}

TEST(CString, HighByteWidensWithEveryHigherBitSet) {
    CString s;
    s.PutAsciiString("\xE9");
    // Where wchar_t is signed and unsigned long is wider, this conversion also fills the bits
    // above the wchar_t. The mask below removes them, so one comparison serves every width.
    const unsigned long bits = static_cast<unsigned long>(s[0]);
    // 0xFFFFFFE9 with a 32-bit wchar_t, 0xFFE9 with a 16-bit one.
    const unsigned long mask = sizeof(wchar_t) == 4 ? 0xFFFFFFFFUL : 0xFFFFUL;
    EXPECT_EQ(bits & mask, sizeof(wchar_t) == 4 ? 0xFFFFFFE9UL : 0xFFE9UL);
}

TEST(CString, PutAsciiStopsAtZeroAndReplacesText) {
    CString s(L"old text");
    // The literal goes on after its embedded zero, but a plain pointer carries no length, so only
    // "ab" can be taken.
    s.PutAsciiString("ab\0cd");
    EXPECT_EQ(s, L"ab");
    s.PutAsciiString("");
    EXPECT_TRUE(s.IsEmpty());
    s.PutAsciiString(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, AsciiKeepsLowEightBits) {
    CString s;
    // Narrowing drops the high byte, so 0x20AC gives 0xAC, while 0xE9 fits in eight bits and comes
    // through whole.
    s += static_cast<wchar_t>(0x20AC);  // the euro sign
    s += L'A';
    s += static_cast<wchar_t>(0xE9);
    const char* n = s.GetAsciiString();
    EXPECT_EQ(static_cast<unsigned char>(n[0]), 0xACu);
    EXPECT_EQ(n[1], 'A');
    EXPECT_EQ(static_cast<unsigned char>(n[2]), 0xE9u);
    EXPECT_EQ(n[3], '\0');
}

TEST(CString, AsciiPointerStaysValidWhileStringUnchanged) {
    CString s(L"stable");
    const char* first = s.GetAsciiString();
    const char* second = s.GetAsciiString();
    // Equal addresses show that a second call does not move the narrow text, so a caller may keep
    // the first pointer while the string is unchanged.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "stable");
}
