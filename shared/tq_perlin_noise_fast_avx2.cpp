// The batch noise four points at a time in AVX2 doubles. This file alone is compiled
// with -mavx2 and runs only after the dispatcher has seen AVX2 in cpuid; it includes no
// header with inline functions (see tq_perlin_noise_fast_paths.h). Each lane performs
// the reference's operations in the reference's order, so results match it bit for bit.
//
// Points go through in chunks: first the cells and fractions of the whole chunk
// (vector), then block by block the gradients and blends (vector), among which run the
// hash chains of the next block (scalar byte loads), so that both kinds of work overlap.
#include <immintrin.h>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::size_t kLanes = 4;
constexpr std::size_t kChunk = 64;  // points per pass; its corner codes take 8 KB
constexpr std::size_t kBlocks = kChunk / kLanes;

// Corner code bits: 63 flips F, 60 flips S, 0 flips T (see Gradient_slots); bits 1-2
// hold the type, 1 for type 0 and 2 for type 1. A flip must become the sign bit alone,
// which takes one instruction for F and T. The selections compare the type: gcc turns a
// blendv on a mask made any other way into a compare and a blendv anyway.
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
constexpr long long kType0 = 2, kType1 = 4, kTypeBits = 6;

std::uint64_t code_of(unsigned g) {
    const Gradient_slots s = gradient_slots(g);
    return (s.flip_F ? kBit63 : 0) | (s.flip_S ? kBit63 >> 3 : 0) | (s.flip_T ? 1u : 0u) |
           (s.type0 ? kType0 : 0) | (s.type1 ? kType1 : 0);
}

__m256d fade(__m256d f) {
    const __m256d cube = _mm256_mul_pd(_mm256_mul_pd(f, f), f);
    const __m256d poly = _mm256_add_pd(
        _mm256_mul_pd(f, _mm256_sub_pd(_mm256_mul_pd(f, _mm256_set1_pd(6.0)), _mm256_set1_pd(15.0))),
        _mm256_set1_pd(10.0));
    return _mm256_mul_pd(cube, poly);
}

__m256d lerp(__m256d f, __m256d a, __m256d b) { return _mm256_add_pd(a, _mm256_mul_pd(f, _mm256_sub_pd(b, a))); }

__m256d grad(const std::uint64_t* codes, __m256d x, __m256d y, __m256d z, __m256d w) {
    const __m256i code = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes));
    const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(kBit63));
    const __m256i type = _mm256_and_si256(code, _mm256_set1_epi64x(kTypeBits));
    const __m256d type0 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(type, _mm256_set1_epi64x(kType0)));
    const __m256d type1 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(type, _mm256_set1_epi64x(kType1)));
    const __m256d flip_F = _mm256_castsi256_pd(_mm256_and_si256(code, sign));
    const __m256d flip_S = _mm256_castsi256_pd(_mm256_and_si256(_mm256_slli_epi64(code, 3), sign));
    const __m256d flip_T = _mm256_castsi256_pd(_mm256_slli_epi64(code, 63));
    const __m256d F = _mm256_blendv_pd(z, x, type1);
    const __m256d S = _mm256_blendv_pd(w, y, type0);
    const __m256d T = _mm256_blendv_pd(_mm256_blendv_pd(x, y, type1), w, type0);
    return _mm256_add_pd(_mm256_add_pd(_mm256_xor_pd(F, flip_F), _mm256_xor_pd(S, flip_S)),
                         _mm256_xor_pd(T, flip_T));
}

// Fractions and the corner codes of their cells ([corner][lane]) to the kernel's value.
// between(q) runs after each quarter of the corners: scalar work placed there overlaps
// the vector work instead of queueing behind it.
template <class Between>
__m256d blend_corners(const double* fx, const double* fy, const double* fz, const double* fw,
                      const std::uint64_t* codes, Between between) {
    const __m256d x = _mm256_loadu_pd(fx), y = _mm256_loadu_pd(fy), z = _mm256_loadu_pd(fz), w = _mm256_loadu_pd(fw);
    const __m256d u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d dx[2] = {x, _mm256_sub_pd(x, one)}, dy[2] = {y, _mm256_sub_pd(y, one)};
    const __m256d dz[2] = {z, _mm256_sub_pd(z, one)}, dw[2] = {w, _mm256_sub_pd(w, one)};
    __m256d L3[2];
    // Unrolled, so that the 16 corners are independent work rather than a loop-carried chain.
#pragma GCC unroll 2
    for (int l = 0; l < 2; ++l) {
        __m256d L2[2];
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            __m256d L1[2];
#pragma GCC unroll 2
            for (int j = 0; j < 2; ++j) {
                const std::uint64_t* c = codes + (2 * j + 4 * k + 8 * l) * kLanes;
                L1[j] = lerp(u, grad(c, dx[0], dy[j], dz[k], dw[l]), grad(c + kLanes, dx[1], dy[j], dz[k], dw[l]));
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
            const __m256d c = _mm256_loadu_pd(in[d] + b * kLanes);
            const __m256d floored = _mm256_floor_pd(c);
            // Truncating an out-of-range or NaN floor yields 0x80000000, whose low 8 bits
            // are 0: exactly the reference's cell for such floors.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cell[d] + b * kLanes),
                             _mm_and_si128(_mm256_cvttpd_epi32(floored), _mm_set1_epi32(255)));
            _mm256_storeu_pd(fraction[d] + b * kLanes, _mm256_sub_pd(c, floored));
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
        _mm256_storeu_pd(out + i, blend_corners(fraction[0] + i, fraction[1] + i, fraction[2] + i, fraction[3] + i,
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
    const __m256d frequency = _mm256_set1_pd(s.frequency);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t i = b * kLanes;
        const __m256d px = _mm256_loadu_pd(p[0] + i), py = _mm256_loadu_pd(p[1] + i), pz = _mm256_loadu_pd(p[2] + i);
        __m256d row[3];
        for (int col = 0; col < 3; ++col)
            row[col] = _mm256_add_pd(
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(px, _mm256_set1_pd(m[col])),
                                            _mm256_mul_pd(py, _mm256_set1_pd(m[4 + col]))),
                              _mm256_mul_pd(pz, _mm256_set1_pd(m[8 + col]))),
                _mm256_set1_pd(m[12 + col]));
        for (int d = 0; d < 3; ++d) _mm256_storeu_pd(p[d] + i, _mm256_mul_pd(row[d], frequency));
    }

    double sum[kChunk] = {};
    double w[kChunk];
    double octave[kChunk];
    double w_octave = s.frequency * s.time;
    double amplitude = 1.0;
    const __m256d frequency_mul = _mm256_set1_pd(s.frequency_mul);
    for (std::int32_t o = 0; o < s.complexity; ++o) {
        if (s.type == 0) {
            for (std::size_t i = 0; i < blocks * kLanes; ++i) w[i] = w_octave;
            kernel_chunk(s.perm, corner_codes, p[0], p[1], p[2], w, blocks, octave);
            const __m256d a = _mm256_set1_pd(amplitude);
            for (std::size_t i = 0; i < blocks * kLanes; i += kLanes)
                _mm256_storeu_pd(sum + i, _mm256_add_pd(_mm256_loadu_pd(sum + i),
                                                        _mm256_mul_pd(_mm256_loadu_pd(octave + i), a)));
        }
        for (int d = 0; d < 3; ++d)
            for (std::size_t i = 0; i < blocks * kLanes; i += kLanes)
                _mm256_storeu_pd(p[d] + i, _mm256_mul_pd(_mm256_loadu_pd(p[d] + i), frequency_mul));
        w_octave = s.frequency_mul * w_octave;
        amplitude = s.decay * amplitude;
    }

    const __m256d half = _mm256_set1_pd(1.0 - 0.5), range = _mm256_set1_pd(s.noise_max - s.noise_min);
    const __m256d lo = _mm256_set1_pd(s.clamp_min), hi = _mm256_set1_pd(s.clamp_max);
    double result[kChunk];
    for (std::size_t i = 0; i < blocks * kLanes; i += kLanes) {
        __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(sum + i), half), _mm256_set1_pd(0.5));
        v = _mm256_add_pd(_mm256_mul_pd(v, range), _mm256_set1_pd(s.noise_min));
        // lo when lo > v, else hi when v > hi, else v: the ordered compares let NaN through.
        v = _mm256_blendv_pd(_mm256_blendv_pd(v, hi, _mm256_cmp_pd(v, hi, _CMP_GT_OQ)), lo,
                             _mm256_cmp_pd(lo, v, _CMP_GT_OQ));
        _mm256_storeu_pd(result + i, v);
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = result[i];
}

}  // namespace

void Corner_codes_avx2(const std::uint8_t* perm, std::uint64_t* corner_codes) {
    for (int q = 0; q < 512; ++q) corner_codes[q] = code_of(perm[q] & 31u);
}

void Noise_step_4D_batch_avx2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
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

void Noise_batch_avx2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n) {
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t count = n - i < kChunk ? n - i : kChunk;
        noise_chunk(s, corner_codes, xyz + 3 * i, out + i, count);
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi
