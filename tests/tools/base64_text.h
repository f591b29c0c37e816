// Base64 of a byte string, for glTF fixtures that carry their buffer in a data: URI.
#ifndef VORREL_TESTS_BASE64_TEXT_H
#define VORREL_TESTS_BASE64_TEXT_H

#include <cstdint>
#include <string>

namespace fixtures {

inline std::string Base64(const std::string& data) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t t = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) t |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < data.size()) t |= static_cast<unsigned char>(data[i + 2]);
        out += digits[(t >> 18) & 63];
        out += digits[(t >> 12) & 63];
        out += i + 1 < data.size() ? digits[(t >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[t & 63] : '=';
    }
    return out;
}

}  // namespace fixtures

#endif
