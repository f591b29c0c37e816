// The chunk pipeline of the SIMD batch noise, written once over the vector width. Each
// path (.cpp) supplies an Ops struct of its intrinsics and instantiates these templates;
// nothing else may include this header. Everything here sits in an unnamed namespace,
// so the AVX2 and AVX-512 paths' instantiations stay in their own objects and the linker
// can never hand them to a caller on a processor without those instructions.
//
// Each lane performs the reference's operations in the reference's order, so results
// match it bit for bit; nothing here may be fused or reordered.
//
// Points go through in chunks: first the cells and fractions of the whole chunk
// (vector; the first octave carries the points into noise space in the same pass), then
// block by block the gradients and first blends (vector), among which run the hash chains
// of the next block (scalar byte loads) and the last blends of the block before, so that
// independent work fills the latency of each.
//
// What an Ops struct provides, V being its vector of kLanes doubles:
//   load, store (unaligned), set1, add, sub, mul, floor;
//   load3(xyz, point): kLanes interleaved points as point[0] (x), point[1] (y), point[2] (z);
//   greater(a, b): the mask of a > b, false where either is NaN (a vector or an opmask);
//   select(mask, if_set, if_clear), mask being what greater returns;
//   store_cells(cells, floored): the low 8 bits of each truncated floor, as kLanes int32;
//   code_of(g): the corner code of gradient number g, laid out for grad;
//   pair_slot(lane): where the hash chain puts a lane's pair of codes among the kLanes
//     pairs of one corner pair;
//   code_of_pairs(pairs, second): from those kLanes pairs, the codes of the pair's first
//     corner (second 0) or second corner (1) in lane order;
//   grad(code, x, y, z, w): per lane, the gradient of that corner code dotted with the
//     offset (x, y, z, w).
#ifndef TQ_PERLIN_NOISE_FAST_PIPELINE_H
#define TQ_PERLIN_NOISE_FAST_PIPELINE_H

#include <cstddef>
#include <cstdint>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {
namespace {

constexpr std::size_t kChunk = 64;  // points per pass; its corner codes take 8 KB

template <class Ops>
void build_corner_codes(const std::uint8_t* perm, std::uint64_t* codes) {
    for (int q = 0; q < 512; ++q) codes[q] = Ops::code_of(perm[q] & 31u);
}

template <class Ops>
typename Ops::V fade(typename Ops::V f) {
    const typename Ops::V cube = Ops::mul(Ops::mul(f, f), f);
    const typename Ops::V poly =
        Ops::add(Ops::mul(f, Ops::sub(Ops::mul(f, Ops::set1(6.0)), Ops::set1(15.0))), Ops::set1(10.0));
    return Ops::mul(cube, poly);
}

template <class Ops>
typename Ops::V lerp(typename Ops::V f, typename Ops::V a, typename Ops::V b) {
    return Ops::add(a, Ops::mul(f, Ops::sub(b, a)));
}

// What the first level of a block's blends leaves for the rest: its eight lerps along x
// ([corner / 2]), then the fades along y, z and w.
constexpr int kPending = 8 + 3;

// Fractions, the fade of the w fraction and the corner codes of the cells to the gradients
// and their lerps along x. between(q) runs after each quarter of the corners: scalar work
// placed there overlaps the vector work instead of queueing behind it.
template <class Ops, class Code, class Between>
void first_level(const double* fx, const double* fy, const double* fz, const double* fw, typename Ops::V s,
                 Code code, Between between, double (&pending)[kPending][Ops::kLanes]) {
    using V = typename Ops::V;
    const V x = Ops::load(fx), y = Ops::load(fy), z = Ops::load(fz), w = Ops::load(fw);
    const V u = fade<Ops>(x);
    Ops::store(pending[8], fade<Ops>(y));
    Ops::store(pending[9], fade<Ops>(z));
    Ops::store(pending[10], s);
    const V one = Ops::set1(1.0);
    const V dx[2] = {x, Ops::sub(x, one)}, dy[2] = {y, Ops::sub(y, one)};
    const V dz[2] = {z, Ops::sub(z, one)}, dw[2] = {w, Ops::sub(w, one)};
    // Unrolled, so that the 16 corners are independent work rather than a loop-carried chain.
#pragma GCC unroll 2
    for (int l = 0; l < 2; ++l) {
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
#pragma GCC unroll 2
            for (int j = 0; j < 2; ++j) {
                const int c = 2 * j + 4 * k + 8 * l;
                // Both gradients as arguments leave their order to gcc, whose schedule
                // for AVX2 is the fastest we measured.
                Ops::store(pending[c / 2], lerp<Ops>(u, Ops::grad(code(c), dx[0], dy[j], dz[k], dw[l]),
                                                     Ops::grad(code(c + 1), dx[1], dy[j], dz[k], dw[l])));
            }
            between(2 * l + k);
        }
    }
}

// The rest of the blends, from what first_level left, to the kernel's value.
template <class Ops>
typename Ops::V upper_levels(const double (&pending)[kPending][Ops::kLanes]) {
    using V = typename Ops::V;
    const V v = Ops::load(pending[8]), t = Ops::load(pending[9]), s = Ops::load(pending[10]);
    V L3[2];
    for (int l = 0; l < 2; ++l) {
        V L2[2];
        for (int k = 0; k < 2; ++k)
            L2[k] = lerp<Ops>(v, Ops::load(pending[4 * l + 2 * k]), Ops::load(pending[4 * l + 2 * k + 1]));
        L3[l] = lerp<Ops>(t, L2[0], L2[1]);
    }
    return lerp<Ops>(s, L3[0], L3[1]);
}

template <class Ops>
std::size_t blocks_for(std::size_t count) {
    return (count + Ops::kLanes - 1) / Ops::kLanes;
}

// The kernel at blocks * kLanes points (1 <= blocks <= kChunk / kLanes). coordinate(b, d)
// gives dimension d (x, y, z, w) of block b and emit(b, value) takes the block's value,
// so that the fractal sum folds its per-octave passes into the kernel's own. With kSameW,
// w is the same at every point (as in each octave of the fractal sum): coordinate(0, 3)
// is its only w, and its cell, fraction and fade are worked out once.
template <class Ops, bool kSameW, class Coordinate, class Emit>
void kernel_chunk(const std::uint8_t* perm, const std::uint64_t* corner_codes, std::size_t blocks,
                  Coordinate coordinate, Emit emit) {
    constexpr std::size_t kLanes = Ops::kLanes, kBlocks = kChunk / kLanes;
    using V = typename Ops::V;
    double fraction[4][kChunk];
    std::int32_t cell[4][kChunk];
    auto cell_and_fraction = [&](std::size_t b, int d) __attribute__((always_inline)) {
        const V c = coordinate(b, d);
        const V floored = Ops::floor(c);
        // Truncating an out-of-range or NaN floor yields 0x80000000, whose low 8 bits are
        // 0: exactly the reference's cell for such floors.
        Ops::store_cells(cell[d] + b * kLanes, floored);
        Ops::store(fraction[d] + b * kLanes, Ops::sub(c, floored));
    };
    if (kSameW) cell_and_fraction(0, 3);
    const V same_s = kSameW ? fade<Ops>(Ops::load(fraction[3])) : Ops::set1(0.0);
    for (std::size_t b = 0; b < blocks; ++b)
        for (int d = 0; d < (kSameW ? 3 : 4); ++d) cell_and_fraction(b, d);
    // [block][corner pair][the pairs of the lanes, in the slots Ops::pair_slot gives them].
    std::uint64_t codes[kBlocks][kCorners / 2][2 * kLanes];
    double pending[2][kPending][kLanes];  // of the block and the one before it
    // Inlined, or each call would spill every vector register of the caller.
    auto hash_point = [&](std::size_t i) __attribute__((always_inline)) {
        corner_code_pairs_of_cell(perm, corner_codes, cell[0][i], cell[1][i], cell[2][i], cell[3][kSameW ? 0 : i],
                                  &codes[i / kLanes][0][2 * Ops::pair_slot(i % kLanes)], 2 * kLanes);
    };
    // The hash chains of the next block run among the gradients of this one: scalar and
    // vector work overlap, and every code is stored well before its vector load.
    for (std::size_t lane = 0; lane < kLanes; ++lane) hash_point(lane);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t i = b * kLanes, next = i + kLanes;
        auto hash_next = [&](int quarter) __attribute__((always_inline)) {
            if (next >= blocks * kLanes) return;
            // Unrolled where a quarter holds several points, so that their chains interleave.
            const std::size_t first = next + quarter * kLanes / 4, end = next + (quarter + 1) * kLanes / 4;
#pragma GCC unroll 4
            for (std::size_t point = first; point < end; ++point) hash_point(point);
        };
        auto code = [&](int c) __attribute__((always_inline)) { return Ops::code_of_pairs(codes[b][c & 7], c >> 3); };
        const double* fw = fraction[3] + (kSameW ? 0 : i);
        first_level<Ops>(fraction[0] + i, fraction[1] + i, fraction[2] + i, fw,
                         kSameW ? same_s : fade<Ops>(Ops::load(fw)), code, hash_next, pending[b & 1]);
        // The last levels of the block before: a chain of lerps, all latency, which this
        // block's gradients fill.
        if (b > 0) emit(b - 1, upper_levels<Ops>(pending[(b - 1) & 1]));
    }
    emit(blocks - 1, upper_levels<Ops>(pending[(blocks - 1) & 1]));
}

// The kernel at blocks * kLanes points of four coordinate arrays, written to out.
template <class Ops>
void kernel_chunk_of_arrays(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* const in[4],
                            std::size_t blocks, double* out) {
    constexpr std::size_t kLanes = Ops::kLanes;
    kernel_chunk<Ops, false>(
        perm, corner_codes, blocks,
        [&](std::size_t b, int d) __attribute__((always_inline)) { return Ops::load(in[d] + b * kLanes); },
        [&](std::size_t b, typename Ops::V value) __attribute__((always_inline)) {
            Ops::store(out + b * kLanes, value);
        });
}

// The full evaluation of count <= kChunk points, xyz interleaved. Each octave is one pass
// of the kernel: the first reads the points straight from xyz and carries them into noise
// space as it goes, later ones scale the coordinates the one before kept (the reference
// scales them after each octave; the values are the same); each adds its value into the
// sum as it emits, and the last octave maps and clamps the sum there too.
template <class Ops>
void noise_chunk(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                 std::size_t count) {
    constexpr std::size_t kLanes = Ops::kLanes;
    using V = typename Ops::V;
    const std::size_t blocks = blocks_for<Ops>(count);
    // Whole blocks read past a chunk that ends inside one: such a chunk reads a zero-padded copy.
    double padded[3 * kChunk];
    if (count % kLanes != 0) {
        for (std::size_t i = 0; i < 3 * count; ++i) padded[i] = xyz[i];
        for (std::size_t i = 3 * count; i < 3 * blocks * kLanes; ++i) padded[i] = 0.0;
        xyz = padded;
    }

    // The matrix's first three columns, each element in every lane, broadcast once.
    V m[4][3];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) m[row][col] = Ops::set1(s.matrix[4 * row + col]);
    const V frequency = Ops::set1(s.frequency);
    // The octave's coordinates, which the next octave scales.
    double p[3][kChunk];
    auto to_noise_space = [&](std::size_t b) __attribute__((always_inline)) {
        V point[3];
        Ops::load3(xyz + 3 * b * kLanes, point);
        for (int col = 0; col < 3; ++col) {
            const V row = Ops::add(Ops::add(Ops::add(Ops::mul(point[0], m[0][col]), Ops::mul(point[1], m[1][col])),
                                            Ops::mul(point[2], m[2][col])),
                                   m[3][col]);
            Ops::store(p[col] + b * kLanes, Ops::mul(row, frequency));
        }
    };

    const V half = Ops::set1(1.0 - 0.5), range = Ops::set1(s.noise_max - s.noise_min);
    const V lo = Ops::set1(s.clamp_min), hi = Ops::set1(s.clamp_max);
    auto finish = [&](V sum) __attribute__((always_inline)) {
        V v = Ops::add(Ops::mul(sum, half), Ops::set1(0.5));
        v = Ops::add(Ops::mul(v, range), Ops::set1(s.noise_min));
        // lo when lo > v, else hi when v > hi, else v: the ordered compares let NaN through.
        return Ops::select(Ops::greater(lo, v), lo, Ops::select(Ops::greater(v, hi), hi, v));
    };

    double sum[kChunk] = {};
    // Whole blocks are written straight to out; a chunk that ends inside one goes through
    // result.
    double result[kChunk];
    double* const to = count % kLanes == 0 ? out : result;
    // Only type 0 has a kernel; any other type sums nothing, whatever the octaves.
    const std::int32_t octaves = s.type == 0 && s.complexity > 0 ? s.complexity : 0;
    double w_octave = s.frequency * s.time;
    double amplitude = 1.0;
    const V frequency_mul = Ops::set1(s.frequency_mul);
    for (std::int32_t o = 0; o < octaves; ++o) {
        const V w = Ops::set1(w_octave), a = Ops::set1(amplitude);
        const bool last = o + 1 == octaves;
        kernel_chunk<Ops, true>(
            s.perm, corner_codes, blocks,
            [&](std::size_t b, int d) __attribute__((always_inline)) {
                if (d == 3) return w;
                double* q = p[d] + b * kLanes;
                if (o == 0) {
                    if (d == 0) to_noise_space(b);
                    return Ops::load(q);
                }
                const V scaled = Ops::mul(Ops::load(q), frequency_mul);
                Ops::store(q, scaled);
                return scaled;
            },
            [&](std::size_t b, V value) __attribute__((always_inline)) {
                const std::size_t i = b * kLanes;
                const V total = Ops::add(Ops::load(sum + i), Ops::mul(value, a));
                if (last)
                    Ops::store(to + i, finish(total));
                else
                    Ops::store(sum + i, total);
            });
        w_octave = s.frequency_mul * w_octave;
        amplitude = s.decay * amplitude;
    }
    if (octaves == 0)
        for (std::size_t i = 0; i < blocks * kLanes; i += kLanes) Ops::store(to + i, finish(Ops::load(sum + i)));
    if (to == result)
        for (std::size_t i = 0; i < count; ++i) out[i] = result[i];
}

// The bare kernel at n points; a short last chunk goes through zero-padded copies.
template <class Ops>
void noise_step_4D_batch(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                         const double* y, const double* z, const double* w, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kChunk <= n; i += kChunk) {
        const double* const in[4] = {x + i, y + i, z + i, w + i};
        kernel_chunk_of_arrays<Ops>(perm, corner_codes, in, kChunk / Ops::kLanes, out + i);
    }
    if (i < n) {
        const std::size_t count = n - i, blocks = blocks_for<Ops>(count);
        double in[4][kChunk] = {};
        for (std::size_t k = 0; k < count; ++k) {
            in[0][k] = x[i + k];
            in[1][k] = y[i + k];
            in[2][k] = z[i + k];
            in[3][k] = w[i + k];
        }
        const double* const padded[4] = {in[0], in[1], in[2], in[3]};
        double result[kChunk];
        kernel_chunk_of_arrays<Ops>(perm, corner_codes, padded, blocks, result);
        for (std::size_t k = 0; k < count; ++k) out[i + k] = result[k];
    }
}

template <class Ops>
void noise_batch(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                 std::size_t n) {
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t count = n - i < kChunk ? n - i : kChunk;
        noise_chunk<Ops>(s, corner_codes, xyz + 3 * i, out + i, count);
    }
}

}  // namespace
}  // namespace noise_paths
}  // namespace tq_xsi

#endif
