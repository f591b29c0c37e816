// The one source file of the library without the per-file constant texts.
#include "tq_string.h"

#include <cstdint>

#include "xsi_application.h"
#include "xsi_value.h"

namespace tq_xsi {

namespace {

// Through signed char so that 0x80..0xFF widen to negative values on any wchar_t width.
wchar_t widen(char c) { return static_cast<wchar_t>(static_cast<signed char>(c)); }

// Masking first makes the result independent of the width and sign of wchar_t: byte 0xE9 widens to
// -23, and its low 8 bits are 0xE9 again. A character above 0xFF loses its upper bits, so 0x20AC
// becomes 0xAC.
char narrow(wchar_t c) { return static_cast<char>(static_cast<unsigned char>(c & 0xFF)); }

void log_text(const XSI::CString& text) {
    XSI::Application application;
    application.LogMessage(text, XSI::siInfoMsg);
}

}  // namespace

void logm(double value) { log_text(XSI::CValue(value).GetAsText()); }

void logm(float value) { log_text(XSI::CValue(value).GetAsText()); }

void logm(long value) { log_text(XSI::CValue(value).GetAsText()); }

// The cast picks the long overload; without it the function would call itself forever.
void logm(int value) { logm(static_cast<long>(value)); }

void logm(unsigned int value) {
    // The step through 32 signed bits matters where long has 64: a direct cast would log
    // 4294967295 instead of -1.
    logm(static_cast<long>(static_cast<std::int32_t>(value)));
}

void logm(XSI::CString& text) { log_text(text); }

void logm(const XSI::CString& text) { log_text(text); }

// Goes through ws2cs, so the message ends at the first zero character.
void logm(std::wstring& text) { log_text(ws2cs(text)); }

std::wstring escape(const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text) {
        result += c;
        if (c == L'\\') result += c;
    }
    return result;
}

std::wstring cs2ws(XSI::CString text) { return std::wstring(text.GetWideString()); }

XSI::CString ws2cs(std::wstring text) { return XSI::CString(text.c_str()); }

std::wstring s2ws(std::string text) {
    std::wstring result;
    for (char c : text) result += widen(c);
    return result;
}

std::string ws2s(std::wstring text) {
    std::string result;
    for (wchar_t c : text) result += narrow(c);
    return result;
}

XSI::CString s2cs(std::string text) {
    XSI::CString result;
    for (char c : text) result += widen(c);
    return result;
}

std::string cs2s(XSI::CString text) {
    std::string result;
    for (unsigned long i = 0; i < text.Length(); ++i) result += narrow(text[i]);
    return result;
}

XSI::CString cc2cs(const char* text) {
    XSI::CString result;
    result.PutAsciiString(text);
    return result;
}

// Takes a reference on purpose: with a parameter by value, the pointer would refer to a copy
// destroyed on return.
const char* cs2cc(const XSI::CString& text) { return text.GetAsciiString(); }

}  // namespace tq_xsi
