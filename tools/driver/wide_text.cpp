/*
 * Converts between wide text and UTF-8 one code point at a time. Utf8Length measures a sequence
 * and Decoded reads its value; FromUtf8, IsUtf8 and Printable all walk a text with this pair and
 * differ in what they do with a sequence that fails. Utf8Length has to come first, because Decoded
 * checks neither bounds nor continuation bytes.
 */
#include "wide_text.h"

namespace vorrel {
namespace {

constexpr bool kUtf16 = sizeof(wchar_t) == 2;

// The lead byte carries the length mark and the top bits, each later byte six more bits: U+20AC
// becomes E2 82 AC. The caller keeps c at or below 0x10FFFF, as ToUtf8 does by substitution.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendWide(std::wstring& out, char32_t c) {
    if (kUtf16 && c >= 0x10000) {
        // With the offset removed 20 bits remain, ten for each surrogate: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many bytes follow; 4 marks a byte that cannot lead, such
    // as a stray continuation byte.
    const std::size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 4;
    // A sequence cut off by the end of the text counts as invalid, so the loop below never reads
    // past it. The added 1 lets a single byte at the very end pass.
    if (extra == 4 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return 0;
    for (std::size_t k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    return extra + 1;
}

char32_t Decoded(const std::string& text, std::size_t i, std::size_t length) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // Masks off the length mark, leaving 7, 5, 4 or 3 bits of the value.
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return c;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // wchar_t may be signed, so widening can set high bits; the mask drops them where units
        // have 16 bits.
        char32_t c = static_cast<char32_t>(text[i]) & (kUtf16 ? 0xFFFFu : 0xFFFFFFFFu);
        if (kUtf16 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low < 0xE000) {
                // Undoes the split in AppendWide: D83D and DE00 give 0x1F600. The extra step of i
                // skips the low half just used.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate still here had no partner, or stood in UTF-32 text, where pairs are not
        // joined.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        const char32_t c = length == 0 ? 0xFFFD : Decoded(text, i, length);
        AppendWide(out, c > 0x10FFFF ? 0xFFFD : c);
        // After an invalid byte only that byte is skipped, so a valid sequence right behind it is
        // still read.
        i += length == 0 ? 1 : length;
    }
    return out;
}

bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0 || Decoded(text, i, length) > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::string Printable(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        const char32_t c = length == 0 ? 0 : Decoded(text, i, length);
        // Besides bytes that fail to decode, this catches the control characters below 0x20, DEL,
        // and U+0080 to U+009F, which are validly encoded in two bytes.
        if (length == 0 || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
            // One byte at a time: for U+0085, C2 is written as \xc2, then 85 no longer has a lead
            // byte and comes out as \x85.
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace vorrel
