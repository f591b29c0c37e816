// The batch noise two points at a time in SSE2 doubles (every x86 target has SSE2, the
// 32-bit one included). Each lane performs the reference's operations in the
// reference's order, so results match it bit for bit; nothing here may be fused.
//
// Points go through in chunks: first the cells and fractions of the whole chunk
// (vector), then block by block the gradients and blends (vector), among which run the
// hash chains of the next block (scalar byte loads), so that both kinds of work overlap.
#include <emmintrin.h>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::size_t kLanes = 2;
constexpr std::size_t kChunk = 64;  // points per pass; its corner codes take 8 KB
constexpr std::size_t kBlocks = kChunk / kLanes;

// Corner code bits: 63 flips F, 60 flips S, 0 flips T (see Gradient_slots); the type,
// 1 for type 0 and 2 for type 1, sits in bits 1-2 of both 32-bit halves, so that a
// 32-bit compare (SSE2 has no 64-bit one) gives a mask over the whole lane.
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
constexpr int kType0 = 2, kType1 = 4, kTypeBits = 6;

std::uint64_t code_of(unsigned g) {
    const Gradient_slots s = gradient_slots(g);
    const std::uint64_t type = s.type0 ? kType0 : (s.type1 ? kType1 : 0);
    return (s.flip_F ? kBit63 : 0) | (s.flip_S ? kBit63 >> 3 : 0) | (s.flip_T ? 1u : 0u) | type | (type << 32);
}

__m128d select(__m128d mask, __m128d if_set, __m128d if_clear) {
    return _mm_or_pd(_mm_and_pd(mask, if_set), _mm_andnot_pd(mask, if_clear));
}

// SSE2 has no rounding instruction. Adding and removing 2^52 (with the sign of x) rounds
// to nearest; stepping down where that rounded up gives the floor. The sign of x goes
// back in because floor(-0) is -0; magnitudes from 2^52 up, infinities and NaN are
// already their own floor.
__m128d floor_pd(__m128d x) {
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d two52 = _mm_set1_pd(4503599627370496.0);
    const __m128d x_sign = _mm_and_pd(x, sign);
    const __m128d shift = _mm_or_pd(two52, x_sign);
    __m128d r = _mm_sub_pd(_mm_add_pd(x, shift), shift);
    r = _mm_sub_pd(r, _mm_and_pd(_mm_cmpgt_pd(r, x), _mm_set1_pd(1.0)));
    r = _mm_or_pd(r, x_sign);
    return select(_mm_cmplt_pd(_mm_andnot_pd(sign, x), two52), r, x);
}

__m128d fade(__m128d f) {
    const __m128d cube = _mm_mul_pd(_mm_mul_pd(f, f), f);
    const __m128d poly = _mm_add_pd(
        _mm_mul_pd(f, _mm_sub_pd(_mm_mul_pd(f, _mm_set1_pd(6.0)), _mm_set1_pd(15.0))), _mm_set1_pd(10.0));
    return _mm_mul_pd(cube, poly);
}

__m128d lerp(__m128d f, __m128d a, __m128d b) { return _mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))); }

// The offsets of one corner, with the bitwise differences that the selections take:
// a ^ ((b ^ a) & mask) is b where mask is set and a elsewhere.
struct Corner_offsets {
    __m128d x, y, z, w;
    __m128d xz, yw, yx, wx;
};

__m128d grad(const std::uint64_t* codes, const Corner_offsets& d) {
    const __m128i code = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
    const __m128i sign = _mm_set1_epi64x(static_cast<long long>(kBit63));
    const __m128i type = _mm_and_si128(code, _mm_set1_epi32(kTypeBits));
    const __m128d type0 = _mm_castsi128_pd(_mm_cmpeq_epi32(type, _mm_set1_epi32(kType0)));
    const __m128d type1 = _mm_castsi128_pd(_mm_cmpeq_epi32(type, _mm_set1_epi32(kType1)));
    const __m128d flip_F = _mm_castsi128_pd(_mm_and_si128(code, sign));
    const __m128d flip_S = _mm_castsi128_pd(_mm_and_si128(_mm_slli_epi64(code, 3), sign));
    const __m128d flip_T = _mm_castsi128_pd(_mm_slli_epi64(code, 63));
    const __m128d F = _mm_xor_pd(d.z, _mm_xor_pd(_mm_and_pd(d.xz, type1), flip_F));
    const __m128d S = _mm_xor_pd(d.w, _mm_xor_pd(_mm_and_pd(d.yw, type0), flip_S));
    const __m128d T =
        _mm_xor_pd(d.x, _mm_xor_pd(_mm_xor_pd(_mm_and_pd(d.yx, type1), _mm_and_pd(d.wx, type0)), flip_T));
    return _mm_add_pd(_mm_add_pd(F, S), T);
}

// Fractions and the corner codes of their cells ([corner][lane]) to the kernel's value.
// between(q) runs after each quarter of the corners: scalar work placed there overlaps
// the vector work instead of queueing behind it.
template <class Between>
__m128d blend_corners(const double* fx, const double* fy, const double* fz, const double* fw,
                      const std::uint64_t* codes, Between between) {
    const __m128d x = _mm_loadu_pd(fx), y = _mm_loadu_pd(fy), z = _mm_loadu_pd(fz), w = _mm_loadu_pd(fw);
    const __m128d u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d dx[2] = {x, _mm_sub_pd(x, one)}, dy[2] = {y, _mm_sub_pd(y, one)};
    const __m128d dz[2] = {z, _mm_sub_pd(z, one)}, dw[2] = {w, _mm_sub_pd(w, one)};
    __m128d L3[2];
    // Unrolled, so that the 16 corners are independent work rather than a loop-carried chain.
#pragma GCC unroll 2
    for (int l = 0; l < 2; ++l) {
        __m128d L2[2];
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            __m128d L1[2];
#pragma GCC unroll 2
            for (int j = 0; j < 2; ++j) {
                __m128d G[2];
#pragma GCC unroll 2
                for (int i = 0; i < 2; ++i) {
                    const Corner_offsets d = {dx[i],
                                              dy[j],
                                              dz[k],
                                              dw[l],
                                              _mm_xor_pd(dx[i], dz[k]),
                                              _mm_xor_pd(dy[j], dw[l]),
                                              _mm_xor_pd(dy[j], dx[i]),
                                              _mm_xor_pd(dw[l], dx[i])};
                    G[i] = grad(codes + (i + 2 * j + 4 * k + 8 * l) * kLanes, d);
                }
                L1[j] = lerp(u, G[0], G[1]);
            }
            L2[k] = lerp(v, L1[0], L1[1]);
            between(2 * l + k);
        }
        L3[l] = lerp(t, L2[0], L2[1]);
    }
    return lerp(s, L3[0], L3[1]);
}

// The kernel at blocks * kLanes points (blocks <= kBlocks), written to out.
void kernel_chunk(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x, const double* y,
                  const double* z, const double* w, std::size_t blocks, double* out) {
    double fraction[4][kChunk];
    std::int32_t cell[4][kChunk];
    const double* in[4] = {x, y, z, w};
    for (std::size_t b = 0; b < blocks; ++b) {
        for (int d = 0; d < 4; ++d) {
            const __m128d c = _mm_loadu_pd(in[d] + b * kLanes);
            const __m128d floored = floor_pd(c);
            // Truncating an out-of-range or NaN floor yields 0x80000000, whose low 8 bits
            // are 0: exactly the reference's cell for such floors.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cell[d] + b * kLanes),
                             _mm_and_si128(_mm_cvttpd_epi32(floored), _mm_set1_epi32(255)));
            _mm_storeu_pd(fraction[d] + b * kLanes, _mm_sub_pd(c, floored));
        }
    }
    std::uint64_t codes[kBlocks][kCorners][kLanes];
    // Inlined, or each call would spill every vector register of the caller.
    auto hash_point = [&](std::size_t i) __attribute__((always_inline)) {
        corner_codes_of_cell(perm, corner_codes, cell[0][i], cell[1][i], cell[2][i], cell[3][i],
                             &codes[i / kLanes][0][i % kLanes], kLanes);
    };
    // The hash chains of the next block run among the gradients of this one: scalar and
    // vector work overlap, and every code is stored well before its vector load.
    for (std::size_t lane = 0; lane < kLanes; ++lane) hash_point(lane);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t i = b * kLanes, next = i + kLanes;
        auto hash_next = [&](int quarter) __attribute__((always_inline)) {
            if (next < blocks * kLanes)
                for (std::size_t lane = quarter * kLanes / 4; lane < (quarter + 1) * kLanes / 4; ++lane)
                    hash_point(next + lane);
        };
        _mm_storeu_pd(out + i, blend_corners(fraction[0] + i, fraction[1] + i, fraction[2] + i, fraction[3] + i,
                                     codes[b][0], hash_next));
    }
}

std::size_t blocks_for(std::size_t count) { return (count + kLanes - 1) / kLanes; }

// The full evaluation of count <= kChunk points, xyz interleaved.
void noise_chunk(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                 std::size_t count) {
    const std::size_t blocks = blocks_for(count);
    double p[3][kChunk] = {};
    for (std::size_t i = 0; i < count; ++i)
        for (int d = 0; d < 3; ++d) p[d][i] = xyz[3 * i + d];

    const double* m = s.matrix;
    const __m128d frequency = _mm_set1_pd(s.frequency);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t i = b * kLanes;
        const __m128d px = _mm_loadu_pd(p[0] + i), py = _mm_loadu_pd(p[1] + i), pz = _mm_loadu_pd(p[2] + i);
        __m128d row[3];
        for (int col = 0; col < 3; ++col)
            row[col] = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(px, _mm_set1_pd(m[col])),
                                                        _mm_mul_pd(py, _mm_set1_pd(m[4 + col]))),
                                             _mm_mul_pd(pz, _mm_set1_pd(m[8 + col]))),
                                  _mm_set1_pd(m[12 + col]));
        for (int d = 0; d < 3; ++d) _mm_storeu_pd(p[d] + i, _mm_mul_pd(row[d], frequency));
    }

    double sum[kChunk] = {};
    double w[kChunk];
    double octave[kChunk];
    double w_octave = s.frequency * s.time;
    double amplitude = 1.0;
    const __m128d frequency_mul = _mm_set1_pd(s.frequency_mul);
    for (std::int32_t o = 0; o < s.complexity; ++o) {
        if (s.type == 0) {
            for (std::size_t i = 0; i < blocks * kLanes; ++i) w[i] = w_octave;
            kernel_chunk(s.perm, corner_codes, p[0], p[1], p[2], w, blocks, octave);
            const __m128d a = _mm_set1_pd(amplitude);
            for (std::size_t i = 0; i < blocks * kLanes; i += kLanes)
                _mm_storeu_pd(sum + i, _mm_add_pd(_mm_loadu_pd(sum + i), _mm_mul_pd(_mm_loadu_pd(octave + i), a)));
        }
        for (int d = 0; d < 3; ++d)
            for (std::size_t i = 0; i < blocks * kLanes; i += kLanes)
                _mm_storeu_pd(p[d] + i, _mm_mul_pd(_mm_loadu_pd(p[d] + i), frequency_mul));
        w_octave = s.frequency_mul * w_octave;
        amplitude = s.decay * amplitude;
    }

    const __m128d half = _mm_set1_pd(1.0 - 0.5), range = _mm_set1_pd(s.noise_max - s.noise_min);
    const __m128d lo = _mm_set1_pd(s.clamp_min), hi = _mm_set1_pd(s.clamp_max);
    double result[kChunk];
    for (std::size_t i = 0; i < blocks * kLanes; i += kLanes) {
        __m128d v = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(sum + i), half), _mm_set1_pd(0.5));
        v = _mm_add_pd(_mm_mul_pd(v, range), _mm_set1_pd(s.noise_min));
        // lo when lo > v, else hi when v > hi, else v: the ordered compares let NaN through.
        v = select(_mm_cmpgt_pd(lo, v), lo, select(_mm_cmpgt_pd(v, hi), hi, v));
        _mm_storeu_pd(result + i, v);
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = result[i];
}

}  // namespace

void Corner_codes_sse2(const std::uint8_t* perm, std::uint64_t* corner_codes) {
    for (int q = 0; q < 512; ++q) corner_codes[q] = code_of(perm[q] & 31u);
}

void Noise_step_4D_batch_sse2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                              const double* y, const double* z, const double* w, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kChunk <= n; i += kChunk) kernel_chunk(perm, corner_codes, x + i, y + i, z + i, w + i, kBlocks, out + i);
    if (i < n) {
        const std::size_t count = n - i, blocks = blocks_for(count);
        double in[4][kChunk] = {};
        for (std::size_t k = 0; k < count; ++k) {
            in[0][k] = x[i + k];
            in[1][k] = y[i + k];
            in[2][k] = z[i + k];
            in[3][k] = w[i + k];
        }
        double result[kChunk];
        kernel_chunk(perm, corner_codes, in[0], in[1], in[2], in[3], blocks, result);
        for (std::size_t k = 0; k < count; ++k) out[i + k] = result[k];
    }
}

void Noise_batch_sse2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n) {
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t count = n - i < kChunk ? n - i : kChunk;
        noise_chunk(s, corner_codes, xyz + 3 * i, out + i, count);
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi
