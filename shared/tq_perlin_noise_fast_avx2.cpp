// The batch noise four points at a time in AVX2 doubles. This file alone is compiled
// with -mavx2 and runs only after the dispatcher has seen AVX2 in cpuid; it includes no
// header with inline functions (see tq_perlin_noise_fast_paths.h). Each lane performs
// the reference's operations in the reference's order, so results match it bit for bit.
#include <immintrin.h>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::size_t kLanes = 4;

// Truncation of an out-of-range or NaN floor yields 0x80000000, whose low 8 bits are 0:
// exactly the reference's cell for such floors.
__m128i lattice_cells(__m256d floored) {
    return _mm_and_si128(_mm256_cvttpd_epi32(floored), _mm_set1_epi32(255));
}

__m256d fade(__m256d f) {
    const __m256d cube = _mm256_mul_pd(_mm256_mul_pd(f, f), f);
    const __m256d poly = _mm256_add_pd(
        _mm256_mul_pd(f, _mm256_sub_pd(_mm256_mul_pd(f, _mm256_set1_pd(6.0)), _mm256_set1_pd(15.0))),
        _mm256_set1_pd(10.0));
    return _mm256_mul_pd(cube, poly);
}

__m256d lerp(__m256d f, __m256d a, __m256d b) { return _mm256_add_pd(a, _mm256_mul_pd(f, _mm256_sub_pd(b, a))); }

// g: the gradient numbers as four 64-bit lanes.
__m256d grad(__m256i g, __m256d x, __m256d y, __m256d z, __m256d w) {
    const __m256i part = _mm256_and_si256(g, _mm256_set1_epi64x(24));
    const __m256d is1 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(part, _mm256_set1_epi64x(8)));
    const __m256d is2 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(part, _mm256_set1_epi64x(16)));
    const __m256d a = _mm256_blendv_pd(_mm256_blendv_pd(y, z, is2), w, is1);
    const __m256d b = _mm256_blendv_pd(_mm256_blendv_pd(z, w, is2), x, is1);
    const __m256d c = _mm256_blendv_pd(_mm256_blendv_pd(w, x, is2), y, is1);
    const __m256d flip_a = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_andnot_si256(g, _mm256_set1_epi64x(4)), 61));
    const __m256d flip_b = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_andnot_si256(g, _mm256_set1_epi64x(2)), 62));
    const __m256d flip_c = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_andnot_si256(g, _mm256_set1_epi64x(1)), 63));
    return _mm256_add_pd(_mm256_add_pd(_mm256_xor_pd(a, flip_a), _mm256_xor_pd(b, flip_b)),
                         _mm256_xor_pd(c, flip_c));
}

__m256d step_4D(const std::uint8_t* perm, __m256d x, __m256d y, __m256d z, __m256d w) {
    const __m256d fx = _mm256_floor_pd(x), fy = _mm256_floor_pd(y);
    const __m256d fz = _mm256_floor_pd(z), fw = _mm256_floor_pd(w);
    alignas(16) std::int32_t cell[4][kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[0]), lattice_cells(fx));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[1]), lattice_cells(fy));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[2]), lattice_cells(fz));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[3]), lattice_cells(fw));
    alignas(16) std::uint32_t g[16][kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        corner_gradients(perm, cell[0][lane], cell[1][lane], cell[2][lane], cell[3][lane], &g[0][lane], kLanes);

    x = _mm256_sub_pd(x, fx);
    y = _mm256_sub_pd(y, fy);
    z = _mm256_sub_pd(z, fz);
    w = _mm256_sub_pd(w, fw);
    const __m256d u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d dx[2] = {x, _mm256_sub_pd(x, one)}, dy[2] = {y, _mm256_sub_pd(y, one)};
    const __m256d dz[2] = {z, _mm256_sub_pd(z, one)}, dw[2] = {w, _mm256_sub_pd(w, one)};

    __m256d L3[2];
    for (int l = 0; l < 2; ++l) {
        __m256d G[8];
        for (int c = 0; c < 8; ++c) {
            const __m256i lanes =
                _mm256_cvtepu32_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(g[c + 8 * l])));
            G[c] = grad(lanes, dx[c & 1], dy[(c >> 1) & 1], dz[c >> 2], dw[l]);
        }
        L3[l] = lerp(t, lerp(v, lerp(u, G[0], G[1]), lerp(u, G[2], G[3])),
                     lerp(v, lerp(u, G[4], G[5]), lerp(u, G[6], G[7])));
    }
    return lerp(s, L3[0], L3[1]);
}

// One block of kLanes points, xyz interleaved.
__m256d noise_block(const Noise_settings& s, const double* xyz) {
    const double* m = s.matrix;
    const __m256d px = _mm256_set_pd(xyz[9], xyz[6], xyz[3], xyz[0]);
    const __m256d py = _mm256_set_pd(xyz[10], xyz[7], xyz[4], xyz[1]);
    const __m256d pz = _mm256_set_pd(xyz[11], xyz[8], xyz[5], xyz[2]);
    auto row = [&](int col) {
        return _mm256_add_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(px, _mm256_set1_pd(m[col])),
                                        _mm256_mul_pd(py, _mm256_set1_pd(m[4 + col]))),
                          _mm256_mul_pd(pz, _mm256_set1_pd(m[8 + col]))),
            _mm256_set1_pd(m[12 + col]));
    };
    const __m256d frequency = _mm256_set1_pd(s.frequency);
    __m256d x = _mm256_mul_pd(row(0), frequency), y = _mm256_mul_pd(row(1), frequency);
    __m256d z = _mm256_mul_pd(row(2), frequency);
    double w = s.frequency * s.time;
    __m256d sum = _mm256_setzero_pd();
    double amplitude = 1.0;
    const __m256d frequency_mul = _mm256_set1_pd(s.frequency_mul);
    for (std::int32_t o = 0; o < s.complexity; ++o) {
        if (s.type == 0)
            sum = _mm256_add_pd(sum, _mm256_mul_pd(step_4D(s.perm, x, y, z, _mm256_set1_pd(w)), _mm256_set1_pd(amplitude)));
        x = _mm256_mul_pd(x, frequency_mul);
        y = _mm256_mul_pd(y, frequency_mul);
        z = _mm256_mul_pd(z, frequency_mul);
        w = s.frequency_mul * w;
        amplitude = s.decay * amplitude;
    }
    sum = _mm256_add_pd(_mm256_mul_pd(sum, _mm256_set1_pd(1.0 - 0.5)), _mm256_set1_pd(0.5));
    sum = _mm256_add_pd(_mm256_mul_pd(sum, _mm256_set1_pd(s.noise_max - s.noise_min)), _mm256_set1_pd(s.noise_min));
    const __m256d lo = _mm256_set1_pd(s.clamp_min), hi = _mm256_set1_pd(s.clamp_max);
    return _mm256_blendv_pd(_mm256_blendv_pd(sum, hi, _mm256_cmp_pd(sum, hi, _CMP_GT_OQ)), lo,
                            _mm256_cmp_pd(lo, sum, _CMP_GT_OQ));
}

}  // namespace

void Noise_step_4D_batch_avx2(const std::uint8_t* perm, const double* x, const double* y, const double* z,
                              const double* w, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        _mm256_storeu_pd(out + i, step_4D(perm, _mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i),
                                          _mm256_loadu_pd(z + i), _mm256_loadu_pd(w + i)));
    if (i < n) {
        alignas(32) double in[4][kLanes] = {};
        for (std::size_t k = 0; k < n - i; ++k) {
            in[0][k] = x[i + k];
            in[1][k] = y[i + k];
            in[2][k] = z[i + k];
            in[3][k] = w[i + k];
        }
        alignas(32) double r[kLanes];
        _mm256_store_pd(r, step_4D(perm, _mm256_load_pd(in[0]), _mm256_load_pd(in[1]), _mm256_load_pd(in[2]),
                                   _mm256_load_pd(in[3])));
        for (std::size_t k = 0; k < n - i; ++k) out[i + k] = r[k];
    }
}

void Noise_batch_avx2(const Noise_settings& s, const double* xyz, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) _mm256_storeu_pd(out + i, noise_block(s, xyz + 3 * i));
    if (i < n) {
        double padded[3 * kLanes] = {};
        for (std::size_t k = 0; k < 3 * (n - i); ++k) padded[k] = xyz[3 * i + k];
        alignas(32) double r[kLanes];
        _mm256_store_pd(r, noise_block(s, padded));
        for (std::size_t k = 0; k < n - i; ++k) out[i + k] = r[k];
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi
