// The float32 and int32 values of cache files, in either byte order, and the check that
// a double fits a float32 at all.
#ifndef VORREL_MESH_CACHE_VALUES_H
#define VORREL_MESH_CACHE_VALUES_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vorrel::mesh {

enum class ByteOrder { Little, Big };

inline void PutUint32(std::uint32_t v, ByteOrder order, char* out) {
    for (int b = 0; b < 4; ++b) {
        const int shift = order == ByteOrder::Little ? 8 * b : 8 * (3 - b);
        out[b] = static_cast<char>((v >> shift) & 0xFFu);
    }
}

inline void PutInt32(std::int32_t v, ByteOrder order, char* out) { PutUint32(static_cast<std::uint32_t>(v), order, out); }

inline void PutFloat(float v, ByteOrder order, char* out) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutUint32(bits, order, out);
}

// A finite double whose nearest float32 is finite too; a cache cannot hold the others.
inline bool FitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace vorrel::mesh

#endif
