// Stands in for msvcp140's to_string, to_wstring and stoull (libc++'s string.cpp):
// numbers to and from text through the C runtime's printf and strtoull.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <cwchar>
#include <string>

namespace {

// The format must match Number exactly, because the value passes through variadic arguments, where
// nothing converts it to what the format expects.
template <class Number>
std::string narrow(const char* format, Number value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, value);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Each char is widened by itself, which is right for the ASCII digits and signs that printf writes
// for integers.
template <class Number>
std::wstring wide(const char* format, Number value) {
    const std::string text = narrow(format, value);
    return std::wstring(text.begin(), text.end());
}

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

string to_string(int value) { return narrow("%d", value); }
string to_string(unsigned value) { return narrow("%u", value); }
// long has 32 bits on Windows, so 64-bit values need the long long overloads and their "%lld" and
// "%llu".
string to_string(long value) { return narrow("%ld", value); }
string to_string(unsigned long value) { return narrow("%lu", value); }
string to_string(long long value) { return narrow("%lld", value); }
string to_string(unsigned long long value) { return narrow("%llu", value); }
// "%f" writes six decimals: 0.5 becomes "0.500000".
string to_string(double value) { return narrow("%f", value); }

wstring to_wstring(int value) { return wide("%d", value); }
wstring to_wstring(unsigned value) { return wide("%u", value); }
wstring to_wstring(long value) { return wide("%ld", value); }
wstring to_wstring(unsigned long value) { return wide("%lu", value); }
wstring to_wstring(long long value) { return wide("%lld", value); }
wstring to_wstring(unsigned long long value) { return wide("%llu", value); }
wstring to_wstring(double value) { return wide("%f", value); }

unsigned long long stoull(const string& text, size_t* used, int base) {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // look like a failure of this call.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, base);
    // No progress means no digits were found: "abc" throws, while "12abc" gives 12 and sets *used
    // to 2.
    if (end == text.c_str()) throw invalid_argument("stoull: no conversion");
    // On overflow strtoull returns the largest value, which is also the proper result for
    // "18446744073709551615"; only errno tells the two apart.
    if (errno == ERANGE) throw out_of_range("stoull: out of range");
    // Written only after both checks, so a throw leaves *used as it was. Skipped leading spaces
    // count too: " 7" gives 2.
    if (used) *used = static_cast<size_t>(end - text.c_str());
    return value;
}

_LIBCPP_END_NAMESPACE_STD
