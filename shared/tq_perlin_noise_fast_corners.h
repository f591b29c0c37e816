// The hash chain of the 4D kernel for one point, shared by every batch path. Scalar byte
// loads from the doubled permutation: on the processors we target they beat gathers.
// The functions are static so that each path (one of them built with -mavx2) keeps its
// own copy.
#ifndef TQ_PERLIN_NOISE_FAST_CORNERS_H
#define TQ_PERLIN_NOISE_FAST_CORNERS_H

#include <cstddef>
#include <cstdint>

namespace tq_xsi {
namespace noise_paths {

// Writes the gradient number (hash & 31) of corner (X + i, Y + j, Z + k, W + l) of the
// cell to out[(i + 2j + 4k + 8l) * stride]. X, Y, Z and W are cell indices in 0..255.
static inline void corner_gradients(const std::uint8_t* p, int X, int Y, int Z, int W, std::uint32_t* out,
                                    std::size_t stride) {
    const int A = p[X] + Y, B = p[X + 1] + Y;
    const int AA = p[A] + Z, AB = p[A + 1] + Z, BA = p[B] + Z, BB = p[B + 1] + Z;
    // The three-letter hashes, ordered by i + 2j + 4k.
    const int q[8] = {p[AA] + W,     p[BA] + W,     p[AB] + W,     p[BB] + W,
                      p[AA + 1] + W, p[BA + 1] + W, p[AB + 1] + W, p[BB + 1] + W};
    for (int c = 0; c < 8; ++c) {
        out[c * stride] = p[q[c]] & 31u;
        out[(c + 8) * stride] = p[q[c] + 1] & 31u;
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi

#endif
