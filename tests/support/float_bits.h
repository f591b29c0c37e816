// The bits of a double, and the distance between two doubles in representable values:
// what tests compare when "equal" must mean the same bits.
#ifndef VORREL_TESTS_SUPPORT_FLOAT_BITS_H
#define VORREL_TESTS_SUPPORT_FLOAT_BITS_H

#include <cstdint>
#include <cstring>
#include <limits>

namespace vorrel_test {

inline std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// How many representable doubles lie between a and b, across zero too (0 and -0 are 0
// apart). Not for NaN.
inline std::int64_t UlpsApart(double a, double b) {
    const auto ordered = [](double v) {
        const std::int64_t i = static_cast<std::int64_t>(BitsOf(v));
        return i < 0 ? -(i & std::numeric_limits<std::int64_t>::max()) : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

}  // namespace vorrel_test

#endif
