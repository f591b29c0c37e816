// A fuzzer's bytes read as a stream of structured values. An exhausted input reads as
// zeros, so every input decodes to some case and short inputs stay cheap.
#ifndef VORREL_TESTS_FUZZ_FUZZ_INPUT_H
#define VORREL_TESTS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vorrel_fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    // 0 to bound - 1 (bound > 0).
    std::uint32_t Below(std::uint32_t bound) {
        std::uint32_t v = Byte();
        if (bound > 256) v = (v << 8) | Byte();
        return v % bound;
    }

    // Any bit pattern: NaN, infinities, denormals and extremes included.
    double RawDouble() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 8) | Byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // Mostly the values that break arithmetic, sometimes an arbitrary one.
    double Number() {
        static const double kSpecial[] = {
            0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 7.0, 255.5, 256.0, -256.0, 512.0, 1e-300, -1e-300,
            4.9e-324, 1e9, -1e9, 2147483648.0, -2147483649.0, 1e300, -1e300,
            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::quiet_NaN()};
        constexpr std::uint32_t count = sizeof kSpecial / sizeof kSpecial[0];
        const std::uint32_t pick = Below(count + 2);
        if (pick < count) return kSpecial[pick];
        if (pick == count) return RawDouble();
        return static_cast<double>(static_cast<std::int8_t>(Byte())) / 4.0;  // small, ordinary
    }

    bool Exhausted() const { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace vorrel_fuzz

#endif
