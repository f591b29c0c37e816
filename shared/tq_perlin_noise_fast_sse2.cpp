// The batch noise two points at a time in SSE2 doubles (every x86 target has SSE2, the
// 32-bit one included). Each lane performs the reference's operations in the
// reference's order, so results match it bit for bit; nothing here may be fused.
#include <emmintrin.h>

#include <cstring>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::size_t kLanes = 2;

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

// Truncation of an out-of-range or NaN floor yields 0x80000000, whose low 8 bits are 0:
// exactly the reference's cell for such floors.
__m128i lattice_cells(__m128d floored) { return _mm_and_si128(_mm_cvttpd_epi32(floored), _mm_set1_epi32(255)); }

__m128d fade(__m128d f) {
    const __m128d cube = _mm_mul_pd(_mm_mul_pd(f, f), f);
    const __m128d poly = _mm_add_pd(
        _mm_mul_pd(f, _mm_sub_pd(_mm_mul_pd(f, _mm_set1_pd(6.0)), _mm_set1_pd(15.0))), _mm_set1_pd(10.0));
    return _mm_mul_pd(cube, poly);
}

__m128d lerp(__m128d f, __m128d a, __m128d b) { return _mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))); }

// g: the gradient numbers as two 64-bit lanes.
__m128d grad(__m128i g, __m128d x, __m128d y, __m128d z, __m128d w) {
    // SSE2 has no 64-bit compare; with high halves zero on both sides a 32-bit one will do.
    const __m128i part = _mm_and_si128(g, _mm_set1_epi64x(24));
    const __m128d is1 = _mm_castsi128_pd(_mm_cmpeq_epi32(part, _mm_set1_epi64x(8)));
    const __m128d is2 = _mm_castsi128_pd(_mm_cmpeq_epi32(part, _mm_set1_epi64x(16)));
    const __m128d a = select(is1, w, select(is2, z, y));
    const __m128d b = select(is1, x, select(is2, w, z));
    const __m128d c = select(is1, y, select(is2, x, w));
    const __m128d flip_a = _mm_castsi128_pd(_mm_slli_epi64(_mm_andnot_si128(g, _mm_set1_epi64x(4)), 61));
    const __m128d flip_b = _mm_castsi128_pd(_mm_slli_epi64(_mm_andnot_si128(g, _mm_set1_epi64x(2)), 62));
    const __m128d flip_c = _mm_castsi128_pd(_mm_slli_epi64(_mm_andnot_si128(g, _mm_set1_epi64x(1)), 63));
    return _mm_add_pd(_mm_add_pd(_mm_xor_pd(a, flip_a), _mm_xor_pd(b, flip_b)), _mm_xor_pd(c, flip_c));
}

__m128d step_4D(const std::uint8_t* perm, __m128d x, __m128d y, __m128d z, __m128d w) {
    const __m128d fx = floor_pd(x), fy = floor_pd(y), fz = floor_pd(z), fw = floor_pd(w);
    alignas(16) std::int32_t cell[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[0]), lattice_cells(fx));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[1]), lattice_cells(fy));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[2]), lattice_cells(fz));
    _mm_store_si128(reinterpret_cast<__m128i*>(cell[3]), lattice_cells(fw));
    alignas(16) std::uint32_t g[16][kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        corner_gradients(perm, cell[0][lane], cell[1][lane], cell[2][lane], cell[3][lane], &g[0][lane], kLanes);

    x = _mm_sub_pd(x, fx);
    y = _mm_sub_pd(y, fy);
    z = _mm_sub_pd(z, fz);
    w = _mm_sub_pd(w, fw);
    const __m128d u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d dx[2] = {x, _mm_sub_pd(x, one)}, dy[2] = {y, _mm_sub_pd(y, one)};
    const __m128d dz[2] = {z, _mm_sub_pd(z, one)}, dw[2] = {w, _mm_sub_pd(w, one)};

    __m128d L3[2];
    for (int l = 0; l < 2; ++l) {
        __m128d G[8];
        for (int c = 0; c < 8; ++c) {
            const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g[c + 8 * l]));
            G[c] = grad(_mm_unpacklo_epi32(lanes, _mm_setzero_si128()), dx[c & 1], dy[(c >> 1) & 1],
                        dz[c >> 2], dw[l]);
        }
        L3[l] = lerp(t, lerp(v, lerp(u, G[0], G[1]), lerp(u, G[2], G[3])),
                     lerp(v, lerp(u, G[4], G[5]), lerp(u, G[6], G[7])));
    }
    return lerp(s, L3[0], L3[1]);
}

// One block of kLanes points, xyz interleaved.
__m128d noise_block(const Noise_settings& s, const double* xyz) {
    const double* m = s.matrix;
    const __m128d px = _mm_set_pd(xyz[3], xyz[0]), py = _mm_set_pd(xyz[4], xyz[1]), pz = _mm_set_pd(xyz[5], xyz[2]);
    auto row = [&](int col) {
        return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(px, _mm_set1_pd(m[col])), _mm_mul_pd(py, _mm_set1_pd(m[4 + col]))),
                                     _mm_mul_pd(pz, _mm_set1_pd(m[8 + col]))),
                          _mm_set1_pd(m[12 + col]));
    };
    const __m128d frequency = _mm_set1_pd(s.frequency);
    __m128d x = _mm_mul_pd(row(0), frequency), y = _mm_mul_pd(row(1), frequency), z = _mm_mul_pd(row(2), frequency);
    double w = s.frequency * s.time;
    __m128d sum = _mm_setzero_pd();
    double amplitude = 1.0;
    const __m128d frequency_mul = _mm_set1_pd(s.frequency_mul);
    for (std::int32_t o = 0; o < s.complexity; ++o) {
        if (s.type == 0)
            sum = _mm_add_pd(sum, _mm_mul_pd(step_4D(s.perm, x, y, z, _mm_set1_pd(w)), _mm_set1_pd(amplitude)));
        x = _mm_mul_pd(x, frequency_mul);
        y = _mm_mul_pd(y, frequency_mul);
        z = _mm_mul_pd(z, frequency_mul);
        w = s.frequency_mul * w;
        amplitude = s.decay * amplitude;
    }
    sum = _mm_add_pd(_mm_mul_pd(sum, _mm_set1_pd(1.0 - 0.5)), _mm_set1_pd(0.5));
    sum = _mm_add_pd(_mm_mul_pd(sum, _mm_set1_pd(s.noise_max - s.noise_min)), _mm_set1_pd(s.noise_min));
    const __m128d lo = _mm_set1_pd(s.clamp_min), hi = _mm_set1_pd(s.clamp_max);
    return select(_mm_cmpgt_pd(lo, sum), lo, select(_mm_cmpgt_pd(sum, hi), hi, sum));
}

}  // namespace

void Noise_step_4D_batch_sse2(const std::uint8_t* perm, const double* x, const double* y, const double* z,
                              const double* w, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        _mm_storeu_pd(out + i, step_4D(perm, _mm_loadu_pd(x + i), _mm_loadu_pd(y + i), _mm_loadu_pd(z + i),
                                       _mm_loadu_pd(w + i)));
    if (i < n) {
        const __m128d r = step_4D(perm, _mm_set_pd(0.0, x[i]), _mm_set_pd(0.0, y[i]), _mm_set_pd(0.0, z[i]),
                                  _mm_set_pd(0.0, w[i]));
        _mm_store_sd(out + i, r);
    }
}

void Noise_batch_sse2(const Noise_settings& s, const double* xyz, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) _mm_storeu_pd(out + i, noise_block(s, xyz + 3 * i));
    if (i < n) {
        double padded[3 * kLanes] = {};
        std::memcpy(padded, xyz + 3 * i, 3 * (n - i) * sizeof(double));
        _mm_store_sd(out + i, noise_block(s, padded));
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi
