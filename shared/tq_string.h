// Logging of single values and conversions between the host's wide string, the
// standard narrow and wide strings and plain narrow text.
//
// Narrow characters are signed 8-bit values: widening keeps the sign (0x80..0xFF
// become negative wide values) and narrowing keeps the low 8 bits, so a narrow
// string survives a round trip through either wide form byte for byte, whatever
// the width of wchar_t.
#ifndef TQ_STRING_H
#define TQ_STRING_H

#include <string>

#include "xsi_string.h"

namespace tq_xsi {

// Each writes the bare value as one message of severity 8 to the host's log.
void logm(double value);
void logm(float value);
void logm(long value);
void logm(int value);
// The 32 bits read as a signed value: 4294967295 logs as -1.
void logm(unsigned int value);
void logm(XSI::CString& text);
void logm(const XSI::CString& text);
// The argument is not changed.
void logm(std::wstring& text);

// A copy with every backslash doubled.
std::wstring escape(const std::wstring& text);

// Up to the host text's first zero character.
std::wstring cs2ws(XSI::CString text);
// Up to the first zero character: anything after an embedded zero is lost.
XSI::CString ws2cs(std::wstring text);
// Every byte, embedded zeros included, widened with its sign.
std::wstring s2ws(std::string text);
// The low 8 bits of every character.
std::string ws2s(std::wstring text);
// As s2ws, into a host string.
XSI::CString s2cs(std::string text);
// As ws2s, over the host string's characters.
std::string cs2s(XSI::CString text);
// The text up to its zero byte, through the host's own narrow conversion.
XSI::CString cc2cs(const char* text);
// The host's narrow form of text. The pointer is into text's own storage: valid only
// while text lives unchanged; copy it to keep it longer.
const char* cs2cc(const XSI::CString& text);

}  // namespace tq_xsi

#endif
