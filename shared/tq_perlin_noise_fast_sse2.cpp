// The batch noise two points at a time in SSE2 doubles (every x86 target has SSE2, the
// 32-bit one included): the SSE2 operations of the chunk pipeline in
// tq_perlin_noise_fast_pipeline.h.
#include <emmintrin.h>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"
#include "tq_perlin_noise_fast_pipeline.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

// Corner code bits: 63 flips F, 60 flips S, 0 flips T (see Gradient_slots); the type,
// 1 for type 0 and 2 for type 1, sits in bits 1-2 of both 32-bit halves, so that a
// 32-bit compare (SSE2 has no 64-bit one) gives a mask over the whole lane.
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
constexpr int kType0 = 2, kType1 = 4, kTypeBits = 6;

struct Sse2_ops {
    using V = __m128d;
    static constexpr std::size_t kLanes = 2;

    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V set1(double x) { return _mm_set1_pd(x); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
    static V select(V mask, V if_set, V if_clear) {
        return _mm_or_pd(_mm_and_pd(mask, if_set), _mm_andnot_pd(mask, if_clear));
    }

    // SSE2 has no rounding instruction. Adding and removing 2^52 (with the sign of x)
    // rounds to nearest; stepping down where that rounded up gives the floor. The sign of
    // x goes back in because floor(-0) is -0; magnitudes from 2^52 up, infinities and NaN
    // are already their own floor.
    static V floor(V x) {
        const V sign = _mm_set1_pd(-0.0);
        const V two52 = _mm_set1_pd(4503599627370496.0);
        const V x_sign = _mm_and_pd(x, sign);
        const V shift = _mm_or_pd(two52, x_sign);
        V r = _mm_sub_pd(_mm_add_pd(x, shift), shift);
        r = _mm_sub_pd(r, _mm_and_pd(_mm_cmpgt_pd(r, x), _mm_set1_pd(1.0)));
        r = _mm_or_pd(r, x_sign);
        return select(_mm_cmplt_pd(_mm_andnot_pd(sign, x), two52), r, x);
    }

    // Two points, (x0 y0) (z0 x1) (y1 z1): one shuffle per coordinate.
    static void load3(const double* xyz, V* point) {
        const V xy = _mm_loadu_pd(xyz), zx = _mm_loadu_pd(xyz + 2), yz = _mm_loadu_pd(xyz + 4);
        point[0] = _mm_shuffle_pd(xy, zx, 0b10);
        point[1] = _mm_shuffle_pd(xy, yz, 0b01);
        point[2] = _mm_shuffle_pd(zx, yz, 0b10);
    }

    static void store_cells(std::int32_t* cells, V floored) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cells),
                         _mm_and_si128(_mm_cvttpd_epi32(floored), _mm_set1_epi32(255)));
    }

    static std::uint64_t code_of(unsigned g) {
        const Gradient_slots s = gradient_slots(g);
        const std::uint64_t type = s.type0 ? kType0 : (s.type1 ? kType1 : 0);
        return (s.flip_F ? kBit63 : 0) | (s.flip_S ? kBit63 >> 3 : 0) | (s.flip_T ? 1u : 0u) | type | (type << 32);
    }

    static constexpr std::size_t pair_slot(std::size_t lane) { return lane; }
    static __m128i code_of_pairs(const std::uint64_t* pairs, int second) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2));
        return second ? _mm_unpackhi_epi64(a, b) : _mm_unpacklo_epi64(a, b);
    }

    // Without blendv, each selection is a ^ ((b ^ a) & mask): b where mask is set, a
    // elsewhere.
    static V grad(__m128i code, V x, V y, V z, V w) {
        const __m128i sign = _mm_set1_epi64x(static_cast<long long>(kBit63));
        const __m128i type = _mm_and_si128(code, _mm_set1_epi32(kTypeBits));
        const V type0 = _mm_castsi128_pd(_mm_cmpeq_epi32(type, _mm_set1_epi32(kType0)));
        const V type1 = _mm_castsi128_pd(_mm_cmpeq_epi32(type, _mm_set1_epi32(kType1)));
        const V flip_F = _mm_castsi128_pd(_mm_and_si128(code, sign));
        const V flip_S = _mm_castsi128_pd(_mm_and_si128(_mm_slli_epi64(code, 3), sign));
        const V flip_T = _mm_castsi128_pd(_mm_slli_epi64(code, 63));
        const V F = _mm_xor_pd(z, _mm_xor_pd(_mm_and_pd(_mm_xor_pd(x, z), type1), flip_F));
        const V S = _mm_xor_pd(w, _mm_xor_pd(_mm_and_pd(_mm_xor_pd(y, w), type0), flip_S));
        const V T = _mm_xor_pd(
            x, _mm_xor_pd(_mm_xor_pd(_mm_and_pd(_mm_xor_pd(y, x), type1), _mm_and_pd(_mm_xor_pd(w, x), type0)),
                          flip_T));
        return _mm_add_pd(_mm_add_pd(F, S), T);
    }
};

}  // namespace

void Corner_codes_sse2(const std::uint8_t* perm, std::uint64_t* codes) {
    build_corner_codes<Sse2_ops>(perm, codes);
}

void Noise_step_4D_batch_sse2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                              const double* y, const double* z, const double* w, double* out, std::size_t n) {
    noise_step_4D_batch<Sse2_ops>(perm, corner_codes, x, y, z, w, out, n);
}

void Noise_batch_sse2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n) {
    noise_batch<Sse2_ops>(s, corner_codes, xyz, out, n);
}

}  // namespace noise_paths
}  // namespace tq_xsi
