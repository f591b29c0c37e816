// What every SIMD path of the 4D kernel shares: the gradient rewritten for selection
// without branches, and the hash chain of one point. The hash chain uses scalar byte
// loads from the doubled permutation: on the processors we target they beat gathers.
// The functions are static so that each path (one of them built with -mavx2) keeps its
// own copy.
#ifndef TQ_PERLIN_NOISE_FAST_CORNERS_H
#define TQ_PERLIN_NOISE_FAST_CORNERS_H

#include <cstddef>
#include <cstdint>

namespace tq_xsi {
namespace noise_paths {

// The gradient of number g takes (sa + sb) + sc from the offset. Addition commutes
// exactly, so this is (F + S) + T with the same signs, where
//   F = x when type is 1, else z;
//   S = y when type is 0, else w;
//   T = w when type is 0, y when type is 1, x when type is 2;
// and type is g >> 3, 3 counting as 0. F and S then need one selection each, T two.
struct Gradient_slots {
    bool type0, type1;
    bool flip_F, flip_S, flip_T;  // negate the slot
};

static constexpr Gradient_slots gradient_slots(unsigned g) {
    const unsigned type = (g >> 3) == 3 ? 0 : g >> 3;
    const bool flip_a = !(g & 4), flip_b = !(g & 2), flip_c = !(g & 1);
    // F is a only for type 2 (z), else b (z or x); S is b only for type 2 (w), else a.
    return Gradient_slots{type == 0, type == 1, type == 2 ? flip_a : flip_b, type == 2 ? flip_b : flip_a, flip_c};
}

// Corner (X + i, Y + j, Z + k, W + l) of the cell is corner number i + 2j + 4k + 8l.
constexpr int kCorners = 16;

// Writes corner_codes[hash index] of every corner of the cell to out[corner * stride].
// X, Y, Z and W are cell indices in 0..255, so every index read lies in 0..511.
// Always inlined: it runs among the vector work of the caller, which it must not stall.
__attribute__((always_inline)) static inline void corner_codes_of_cell(const std::uint8_t* p,
                                                                       const std::uint64_t* corner_codes,
                                                                       int X, int Y, int Z, int W,
                                                                       std::uint64_t* out, std::size_t stride) {
    // Corner c gets the code of the three-letter hash h, corner c + 8 that of h + 1.
    auto both_w = [&](int c, int h) {
        out[c * stride] = corner_codes[h];
        out[(c + 8) * stride] = corner_codes[h + 1];
    };
    const int A = p[X] + Y, B = p[X + 1] + Y;
    const int AA = p[A] + Z, AB = p[A + 1] + Z, BA = p[B] + Z, BB = p[B + 1] + Z;
    both_w(0, p[AA] + W);
    both_w(1, p[BA] + W);
    both_w(2, p[AB] + W);
    both_w(3, p[BB] + W);
    both_w(4, p[AA + 1] + W);
    both_w(5, p[BA + 1] + W);
    both_w(6, p[AB + 1] + W);
    both_w(7, p[BB + 1] + W);
}

}  // namespace noise_paths
}  // namespace tq_xsi

#endif
