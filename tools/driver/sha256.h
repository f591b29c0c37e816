// SHA-256 of bytes fed in pieces, as a manifest records every file and every frame's points.
#ifndef VORREL_DRIVER_SHA256_H
#define VORREL_DRIVER_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorrel {

class Sha256 {
public:
    Sha256();
    void Add(const void* bytes, std::size_t count);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    // The digest as 64 lower-case hexadecimal digits; the object is spent after it.
    std::string HexDigest();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_pending{};
    std::size_t m_pending_count = 0;
    std::uint64_t m_total = 0;
};

std::string Sha256Of(std::string_view bytes);

}  // namespace vorrel

#endif
