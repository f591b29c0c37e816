// Conversions between the host's text and the standard library's, used inside the stand-in.
#ifndef SICPPSDK_TEXT_H
#define SICPPSDK_TEXT_H

#include <string>
#include <vector>

#include "xsi_string.h"

namespace sdk {

// The host's string as the standard library's wide string, and back.
inline std::wstring ToWstring(const XSI::CString& s) { return std::wstring(s.GetWideString()); }
inline XSI::CString ToCString(const std::wstring& s) { return XSI::CString(s.c_str()); }

// UTF-8 of wide text, whatever the width of wchar_t (UTF-16 pairs are joined).
std::string ToUtf8(const std::wstring& text);
// Wide text of UTF-8 bytes; a malformed byte is taken as the character of its value.
std::wstring FromUtf8(const std::string& text);

// The parts of a list separated by in_separator, each without surrounding blanks;
// empty parts are dropped.
std::vector<std::wstring> SplitList(const std::wstring& text, wchar_t separator);

}  // namespace sdk

#endif
