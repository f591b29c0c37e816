// The conversions of tq_string that need only the host's value library.
#include "tq_string.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

namespace {

using UnsignedWide = std::make_unsigned_t<wchar_t>;

// Checks the conversions between narrow strings, standard wide strings and the host's string type.
// Widening copies each byte with its sign and narrowing keeps the low eight bits, so a round trip
// gives the same bytes back. The host string ends at its first zero character, so zeros are tested
// separately from other values. Wide characters are compared as unsigned numbers here, which makes
// the bit checks independent of the sign and width of wchar_t.
UnsignedWide bits(wchar_t c) { return static_cast<UnsignedWide>(c); }

// Byte b sits at index b, which the widening test relies on. Zero comes first, so dropping one
// character leaves all the nonzero bytes.
std::string all_bytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(static_cast<unsigned char>(b));
    return bytes;
}

TEST(Widening, EveryByteKeepsItsSignWhateverTheWidthOfWchar) {
    const std::wstring wide = tq_xsi::s2ws(all_bytes());
    ASSERT_EQ(wide.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const UnsignedWide w = bits(wide[static_cast<std::size_t>(b)]);
        EXPECT_EQ(w & 0xFFu, static_cast<UnsignedWide>(b));
        // The bits above the low 8: none for 0x00..0x7F, all of them for 0x80..0xFF.
        const UnsignedWide high = static_cast<UnsignedWide>(w >> 8);
        // The bits above the low byte when all are set: 0xFF for a 16-bit wchar_t, 0xFFFFFF for a
        // 32-bit one. Byte 0x80 widens to 0xFF80 in 16 bits, whose upper part is 0xFF.
        const UnsignedWide all_high = std::numeric_limits<UnsignedWide>::max() >> 8;
        EXPECT_EQ(high, b < 0x80 ? UnsignedWide(0) : all_high);
    }
}

TEST(Widening, E9IsNotTheLatin1CodePoint) {
    const std::wstring wide = tq_xsi::s2ws("\xE9");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NE(wide[0], L'\u00E9');
    // 0xE9 is 233, which as a signed byte is 233 - 256 = -23.
    EXPECT_EQ(wide[0], static_cast<wchar_t>(-23));

    const XSI::CString host = tq_xsi::s2cs("\xE9");
    ASSERT_EQ(host.Length(), 1u);
    EXPECT_EQ(host[0], static_cast<wchar_t>(-23));
}

TEST(RoundTrip, AllBytesThroughTheStandardWideString) {
    EXPECT_EQ(tq_xsi::ws2s(tq_xsi::s2ws(all_bytes())), all_bytes());
}

// The host string ends at its first zero character, so zero is the one byte it
// cannot carry; every other byte value comes back.
TEST(RoundTrip, AllNonZeroBytesThroughTheHostString) {
    const std::string bytes = all_bytes().substr(1);
    EXPECT_EQ(tq_xsi::cs2s(tq_xsi::s2cs(bytes)), bytes);
}

TEST(Narrowing, KeepsTheLowEightBits) {
    struct Case {
        std::wstring wide;
        std::string narrow;
    };
    // U+20AC keeps only 0xAC, and U+0100 becomes a zero byte. That last result needs an explicit
    // length of 2, or the expected string would end before it began.
    const Case cases[] = {
        {L"\u20AC", "\xAC"},
        {L"A", "A"},
        {L"\u00E9", "\xE9"},
        {std::wstring(1, static_cast<wchar_t>(-23)), "\xE9"},
        {L"\u0100\u01FF", std::string("\x00\xFF", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tq_xsi::ws2s(c.wide));
        EXPECT_EQ(tq_xsi::ws2s(c.wide), c.narrow);
        // Rows whose narrow form contains a zero are checked only through the standard string.
        if (c.narrow.find('\0') == std::string::npos) {
            EXPECT_EQ(tq_xsi::cs2s(XSI::CString(c.wide.c_str())), c.narrow);
        }
    }
}

TEST(EmbeddedZero, KeptByTheStandardStringsCutByTheHostString) {
    const std::string narrow("ab\0cd", 5);
    // The length of 5 is given explicitly, since a plain literal would stop at the zero after two
    // characters.
    const std::wstring wide = tq_xsi::s2ws(narrow);
    EXPECT_EQ(wide, std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(tq_xsi::ws2s(wide), narrow);

    const XSI::CString host = tq_xsi::ws2cs(wide);
    EXPECT_EQ(host.Length(), 2u);
    EXPECT_TRUE(host == L"ab");

    EXPECT_TRUE(tq_xsi::cc2cs("ab\0cd") == L"ab");
}

// s2cs appends every byte of the string's length; the host string, ended by its first
// zero, drops the zero itself but keeps what follows.
TEST(EmbeddedZero, S2csGoesOnPastIt) {
    EXPECT_TRUE(tq_xsi::s2cs(std::string("ab\0cd", 5)) == L"abcd");
}

TEST(EmptyText, GivesEmptyResults) {
    EXPECT_TRUE(tq_xsi::s2ws("").empty());
    EXPECT_TRUE(tq_xsi::s2cs("").IsEmpty());
    EXPECT_TRUE(tq_xsi::ws2s(L"").empty());
    EXPECT_TRUE(tq_xsi::cs2s(XSI::CString()).empty());
    EXPECT_TRUE(tq_xsi::cs2ws(XSI::CString()).empty());
    EXPECT_TRUE(tq_xsi::ws2cs(L"").IsEmpty());
    EXPECT_TRUE(tq_xsi::cc2cs("").IsEmpty());
    // The result must be an empty text and not a null pointer. The temporary host string lives
    // until the comparison is done, so the pointer stays valid for it.
    EXPECT_STREQ(tq_xsi::cs2cc(XSI::CString()), "");
}

TEST(HostWideText, CopiedUnchangedBothWays) {
    // U+20AC does not fit in one byte, so a detour through narrow text would lose part of it and
    // fail here.
    const std::wstring text = L"sph\u00E9re.\u20AC\\x";
    const XSI::CString host = tq_xsi::ws2cs(text);
    EXPECT_EQ(host.Length(), text.size());
    EXPECT_EQ(std::wstring(host.GetWideString()), text);
    EXPECT_EQ(tq_xsi::cs2ws(host), text);
}

TEST(HostNarrowText, UsesTheHostsOwnConversion) {
    const XSI::CString host = tq_xsi::cc2cs("h\xE9!");
    ASSERT_EQ(host.Length(), 3u);
    EXPECT_EQ(host[0], L'h');
    EXPECT_EQ(host[1], static_cast<wchar_t>(-23));
    EXPECT_EQ(host[2], L'!');
}

TEST(HostNarrowText, PointsIntoTheCallersOwnString) {
    const XSI::CString host(L"mesh\u20AC");
    // The pointer belongs to the host string, so it must not be used after that string is gone.
    const char* text = tq_xsi::cs2cc(host);
    EXPECT_STREQ(text, "mesh\xAC");
    // A pointer into a copy would be another (and by now freed) buffer.
    EXPECT_EQ(text, host.GetAsciiString());
}

TEST(Escape, DoublesEveryBackslashAndNothingElse) {
    struct Case {
        std::wstring in, out;
    };
    // Each backslash is doubled on its own, even next to another: the runs of 1, 2 and 1 in the
    // path become 2, 4 and 2. The last row shows that a zero character does not end the scan, as
    // the 4 characters become 5.
    const Case cases[] = {
        {L"", L""},
        {L"\\", L"\\\\"},
        {L"no backslash here", L"no backslash here"},
        {L"C:\\plug\\\\ins\\", L"C:\\\\plug\\\\\\\\ins\\\\"},
        {L"\u20AC\\\u00E9", L"\u20AC\\\\\u00E9"},
        {std::wstring(L"a\0\\b", 4), std::wstring(L"a\0\\\\b", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tq_xsi::ws2s(c.in));
        EXPECT_EQ(tq_xsi::escape(c.in), c.out);
    }
}

}  // namespace
