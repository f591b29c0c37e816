// Stands in for the floating-point <charconv> of Microsoft's library: from_chars
// through the C runtime's strtod, and to_chars as the shortest digits that read back
// to the same double, in fixed or scientific notation, whichever is shorter.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

_LIBCPP_BEGIN_NAMESPACE_STD

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // from_chars takes no blanks and no sign but '-'; strtod would.
    const bool refused = p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                                        *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N') ||
                         format != chars_format::general;
    if (refused) return {first, errc::invalid_argument};
    // Nor does it read hexadecimal: "0x1p3" is the number 0 followed by "x1p3".
    if (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // Out of range: infinite, or so small that nothing of it is left.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return {ptr, errc::result_out_of_range};
    value = read;
    return {ptr, errc()};
}

namespace {

template <class Float>
to_chars_result shortest(char* first, char* last, Float value) {
    std::string out = std::signbit(value) ? "-" : "";
    const Float size = std::fabs(value);
    if (std::isnan(value) || std::isinf(value)) {
        out += std::isnan(value) ? "nan" : "inf";
    } else if (size == 0.0) {
        out += "0";
    } else {
        // The fewest significant digits that read back to the same number.
        char sci[32];
        int digits = 1;
        for (; digits < 17; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(size));
            if (static_cast<Float>(std::strtod(sci, nullptr)) == size) break;
        }
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(size));
        std::string d(1, sci[0]);
        const char* e = std::strchr(sci, 'e');
        for (const char* c = sci + 2; c < e && digits > 1; ++c) d += *c;
        const int exponent = std::atoi(e + 1);

        std::string fixed;
        if (exponent >= 0 && exponent + 1 >= digits) {
            fixed = d + std::string(exponent + 1 - digits, '0');
        } else if (exponent >= 0) {
            fixed = d.substr(0, exponent + 1) + "." + d.substr(exponent + 1);
        } else {
            fixed = "0." + std::string(-exponent - 1, '0') + d;
        }
        char tail[8];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        const std::string scientific = d.substr(0, 1) + (digits > 1 ? "." + d.substr(1) : "") + tail;
        out += scientific.size() < fixed.size() ? scientific : fixed;
    }
    if (out.size() > static_cast<std::size_t>(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), errc()};
}

template <class Unsigned>
char* decimal(Unsigned value, char* out) {
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) *out++ = reversed[--n];
    return out;
}

}  // namespace

to_chars_result to_chars(char* first, char* last, double value) { return shortest(first, last, value); }
to_chars_result to_chars(char* first, char* last, float value) { return shortest(first, last, value); }

namespace __itoa {
char* __u32toa(uint32_t value, char* buffer) noexcept { return decimal(value, buffer); }
char* __u64toa(uint64_t value, char* buffer) noexcept { return decimal(value, buffer); }
}  // namespace __itoa

_LIBCPP_END_NAMESPACE_STD
