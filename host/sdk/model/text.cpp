// UTF-8 conversions and list splitting.
#include "text.h"

#include <cwctype>

namespace sdk {

namespace {

// Converts text between wide characters and UTF-8 by way of whole code points, and splits
// separated lists. ToUtf8 joins surrogate pairs before AppendUtf8 writes one to four bytes, while
// FromUtf8 decodes a byte sequence and hands its code point to AppendWide, which makes a pair
// again where wchar_t is 16 bits wide. The functions share no state, and malformed UTF-8 is
// carried over byte by byte rather than reported.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendWide(std::wstring& out, unsigned long cp) {
    if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
        // U+1F600 leaves 0xF600 here: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
        // 0x200, give 0xDE00.
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<wchar_t>(cp);
    }
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    for (std::wstring::size_type i = 0; i < text.size(); ++i) {
        unsigned long cp = static_cast<unsigned long>(text[i]) & 0x1FFFFFUL;
        // A high surrogate with no low one after it keeps its value and is encoded alone, in three
        // bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
            const unsigned long low = static_cast<unsigned long>(text[i + 1]) & 0xFFFFUL;
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    std::string::size_type i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        unsigned long cp = extra == 3 ? (b & 0x07u) : extra == 2 ? (b & 0x0Fu) : extra == 1 ? (b & 0x1Fu) : b;
        // The last continuation byte must lie inside the text, so a sequence cut off by the end
        // counts as malformed.
        bool ok = i + static_cast<std::string::size_type>(extra) < text.size() || extra == 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + static_cast<std::string::size_type>(k)]);
            if ((c & 0xC0u) != 0x80u) ok = false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Just the lead byte is consumed, so what follows is decoded afresh: 0xC3 before 0x41
        // gives U+00C3 and then A.
        if (!ok || b >= 0xF8 || (b >= 0x80 && b < 0xC0)) {
            AppendWide(out, b);
            ++i;
            continue;
        }
        AppendWide(out, cp);
        i += static_cast<std::string::size_type>(extra) + 1;
    }
    return out;
}

std::vector<std::wstring> SplitList(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::wstring::size_type start = 0;
    while (start <= text.size()) {
        std::wstring::size_type end = text.find(separator, start);
        // Left as npos, end + 1 would wrap to 0 and restart the loop; as size(), it puts start
        // past the end and stops it.
        if (end == std::wstring::npos) end = text.size();
        std::wstring::size_type a = start, b = end;
        while (a < b && std::iswspace(static_cast<wint_t>(text[a]))) ++a;
        while (b > a && std::iswspace(static_cast<wint_t>(text[b - 1]))) --b;
        if (b > a) parts.push_back(text.substr(a, b - a));
        start = end + 1;
    }
    return parts;
}

}  // namespace sdk
