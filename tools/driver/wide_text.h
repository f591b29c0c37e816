// UTF-8 for the terminal and files, wide text for the host. wchar_t holds UTF-32 on
// some systems and UTF-16 on others; both are handled.
#ifndef VORREL_TOOLS_WIDE_TEXT_H
#define VORREL_TOOLS_WIDE_TEXT_H

#include <string>

namespace vorrel {

std::string ToUtf8(const std::wstring& text);
// Invalid bytes become U+FFFD.
std::wstring FromUtf8(const std::string& text);
// Whether text is valid UTF-8 throughout.
bool IsUtf8(const std::string& text);
// The text with control characters and bytes that are not UTF-8 shown as \xNN, so that
// what a file holds reaches a terminal as text, never as its commands.
std::string Printable(const std::string& text);

}  // namespace vorrel

#endif
