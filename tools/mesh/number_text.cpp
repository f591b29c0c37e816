#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace vorrel::mesh {
namespace {

// Whether a well-formed unsigned decimal number (digits, an optional point, an optional
// exponent) is below 1 in magnitude, from where its first non-zero digit stands and its
// exponent; "0.000...1", "0.01e-400" and "1e-400" are, "1e400" and "100...0" are not.
bool BelowOne(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // An exponent beyond 64 bits decides alone.
        if (result.ec == std::errc::result_out_of_range) return negative;
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return true;
    // The power of ten of the first non-zero digit.
    const std::int64_t order = first < point ? static_cast<std::int64_t>(point - first) - 1
                                             : -static_cast<std::int64_t>(first - point);
    return order + exponent < 0;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view token) {
    // from_chars takes no leading '+', which files do write.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+' || token.front() == ' ') return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (end != token.data() + token.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // A well-formed number too large or too small for a double: what correct
        // rounding gives, an infinity or a zero of its sign.
        const bool negative = token.front() == '-';
        return BelowOne(negative ? token.substr(1) : token)
                   ? (negative ? -0.0 : 0.0)
                   : (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::size_t ShortestTextInto(double value, char* buffer) {
    return static_cast<std::size_t>(std::to_chars(buffer, buffer + kShortestTextRoom, value).ptr - buffer);
}

std::string ShortestText(double value) {
    char buffer[kShortestTextRoom];
    return std::string(buffer, ShortestTextInto(value, buffer));
}

std::size_t ShortestTextInto(float value, char* buffer) {
    return static_cast<std::size_t>(std::to_chars(buffer, buffer + kShortestTextRoom, value).ptr - buffer);
}

std::string ShortestText(float value) {
    char buffer[kShortestTextRoom];
    return std::string(buffer, ShortestTextInto(value, buffer));
}

}  // namespace vorrel::mesh
