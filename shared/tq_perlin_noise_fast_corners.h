// What every SIMD path of the 4D kernel shares: the gradient rewritten for selection
// without branches, and the hash chain of one point. The hash chain uses scalar byte
// loads from the doubled permutation: on the processors we target they beat gathers.
// The functions are static so that each path (one of them built with -mavx2) keeps its
// own copy.
#ifndef TQ_PERLIN_NOISE_FAST_CORNERS_H
#define TQ_PERLIN_NOISE_FAST_CORNERS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Writes corner_codes[hash index] of every corner of the cell, a pair of corners (c,
// c + 8) at a time: their codes lie side by side in corner_codes, so each pair is one
// 16-byte copy, corner c's code to out[c * stride] and corner c + 8's to
// out[c * stride + 1], for c < 8. X, Y, Z and W are cell indices in 0..255, so every index
// read lies in 0..511.
// Always inlined: it runs among the vector work of the caller, which it must not stall.
__attribute__((always_inline)) static inline void corner_code_pairs_of_cell(const std::uint8_t* p,
                                                                            const std::uint64_t* corner_codes,
                                                                            int X, int Y, int Z, int W,
                                                                            std::uint64_t* out, std::size_t stride) {
    // Each sum of a hash and a cell index is folded into a base pointer once per point
    // (p[p[X] + Y] is (p + Y)[p[X]]), so that the chain is loads alone: no additions and
    // no sign extensions of int indices between them.
    const std::uint8_t* const pY = p + Y;
    const std::uint8_t* const pZ = p + Z;
    const std::uint64_t* const cW = corner_codes + W;
    // Corners c and c + 8 get the codes of the three-letter hash h and of h + 1.
    auto pair = [&](int c, std::size_t h) { std::memcpy(out + c * stride, cW + h, 2 * sizeof *cW); };
    // A hash and the next one are adjacent bytes, read by one 16-bit load: the chain's
    // loads, not its arithmetic, set the pace of the widest paths.
    auto two = [](const std::uint8_t* q) {
        std::uint16_t v;
        std::memcpy(&v, q, sizeof v);
        return static_cast<unsigned>(v);
    };
    // The reference's hashes less the cell index they add: a is A - Y, aa is AA - Z, ...;
    // each name x_y holds x in its low byte and y in its high one (x86 is little-endian).
    const unsigned a_b = two(p + X);
    const unsigned aa_ab = two(pY + (a_b & 255u)), ba_bb = two(pY + (a_b >> 8));
    const unsigned aaa_aab = two(pZ + (aa_ab & 255u)), aba_abb = two(pZ + (aa_ab >> 8));
    const unsigned baa_bab = two(pZ + (ba_bb & 255u)), bba_bbb = two(pZ + (ba_bb >> 8));
    pair(0, aaa_aab & 255u);
    pair(1, baa_bab & 255u);
    pair(2, aba_abb & 255u);
    pair(3, bba_bbb & 255u);
    pair(4, aaa_aab >> 8);
    pair(5, baa_bab >> 8);
    pair(6, aba_abb >> 8);
    pair(7, bba_bbb >> 8);
}

}  // namespace noise_paths
}  // namespace tq_xsi

#endif
