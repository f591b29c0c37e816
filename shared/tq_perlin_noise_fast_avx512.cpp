// The batch noise eight points at a time in AVX-512 doubles: the AVX-512 operations of
// the chunk pipeline in tq_perlin_noise_fast_pipeline.h. This file alone is compiled
// with AVX-512 F and DQ and runs only after the dispatcher has seen both in cpuid and
// the opmask and ZMM state in XCR0; it includes no header with inline functions (see
// tq_perlin_noise_fast_paths.h).
// gcc 12 warns of the placeholder its own AVX-512 intrinsics leave unset on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"
#include "tq_perlin_noise_fast_pipeline.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

// Corner code bits: 63 flips F, 62 flips S, 0 flips T (see Gradient_slots); 1 is set for
// type 0 and 2 for type 1, which one test each turns into an opmask. F's flip is already
// the sign bit, S's and T's are one shift away from it.
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kFlipS = kBit63 >> 1, kType0 = 2, kType1 = 4;

// vpternlog's truth table for a ^ (b & c).
constexpr int kXorOfAnd = 0xF0 ^ (0xCC & 0xAA);

__m512i bits(__m512d v) { return _mm512_castpd_si512(v); }

struct Avx512_ops {
    using V = __m512d;
    static constexpr std::size_t kLanes = 8;

    static V load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V set1(double x) { return _mm512_set1_pd(x); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V floor(V x) { return _mm512_roundscale_pd(x, _MM_FROUND_FLOOR); }

    // Eight points are 24 doubles, three vectors a, b, c: each coordinate takes six of its
    // values from a and b with one two-source permute, and its last two from c with another.
    static void load3(const double* xyz, V* point) {
        const V a = _mm512_loadu_pd(xyz), b = _mm512_loadu_pd(xyz + 8), c = _mm512_loadu_pd(xyz + 16);
        const __m512i from_ab[3] = {_mm512_setr_epi64(0, 3, 6, 9, 12, 15, 0, 0),
                                    _mm512_setr_epi64(1, 4, 7, 10, 13, 0, 0, 0),
                                    _mm512_setr_epi64(2, 5, 8, 11, 14, 0, 0, 0)};
        const __m512i with_c[3] = {_mm512_setr_epi64(0, 1, 2, 3, 4, 5, 10, 13),
                                   _mm512_setr_epi64(0, 1, 2, 3, 4, 8, 11, 14),
                                   _mm512_setr_epi64(0, 1, 2, 3, 4, 9, 12, 15)};
        for (int d = 0; d < 3; ++d)
            point[d] = _mm512_permutex2var_pd(_mm512_permutex2var_pd(a, from_ab[d], b), with_c[d], c);
    }
    static __mmask8 greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static V select(__mmask8 mask, V if_set, V if_clear) { return _mm512_mask_blend_pd(mask, if_clear, if_set); }

    static void store_cells(std::int32_t* cells, V floored) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells),
                            _mm256_and_si256(_mm512_cvttpd_epi32(floored), _mm256_set1_epi32(255)));
    }

    static std::uint64_t code_of(unsigned g) {
        const Gradient_slots s = gradient_slots(g);
        return (s.flip_F ? kBit63 : 0) | (s.flip_S ? kFlipS : 0) | (s.flip_T ? 1u : 0u) | (s.type0 ? kType0 : 0) |
               (s.type1 ? kType1 : 0);
    }

    // Lanes 2k in the first 64 bytes, 2k + 1 in the next: one unpack of the two halves
    // puts either corner's codes in lane order.
    static constexpr std::size_t pair_slot(std::size_t lane) { return (lane & 1) * 4 + (lane >> 1); }
    static __m512i code_of_pairs(const std::uint64_t* pairs, int second) {
        const __m512i a = _mm512_loadu_si512(pairs);
        const __m512i b = _mm512_loadu_si512(pairs + 8);
        return second ? _mm512_unpackhi_epi64(a, b) : _mm512_unpacklo_epi64(a, b);
    }

    static V grad(__m512i code, V x, V y, V z, V w) {
        const __m512i sign = _mm512_set1_epi64(static_cast<long long>(kBit63));
        const __mmask8 type0 = _mm512_test_epi64_mask(code, _mm512_set1_epi64(kType0));
        const __mmask8 type1 = _mm512_test_epi64_mask(code, _mm512_set1_epi64(kType1));
        const __m512i F = bits(_mm512_mask_blend_pd(type1, z, x));
        const __m512i S = bits(_mm512_mask_blend_pd(type0, w, y));
        const __m512i T = bits(_mm512_mask_blend_pd(type0, _mm512_mask_blend_pd(type1, x, y), w));
        const V signed_F = _mm512_castsi512_pd(_mm512_ternarylogic_epi64(F, code, sign, kXorOfAnd));
        const V signed_S = _mm512_castsi512_pd(_mm512_ternarylogic_epi64(S, _mm512_slli_epi64(code, 1), sign, kXorOfAnd));
        const V signed_T = _mm512_castsi512_pd(_mm512_xor_si512(T, _mm512_slli_epi64(code, 63)));
        return _mm512_add_pd(_mm512_add_pd(signed_F, signed_S), signed_T);
    }
};

}  // namespace

void Corner_codes_avx512(const std::uint8_t* perm, std::uint64_t* codes) {
    build_corner_codes<Avx512_ops>(perm, codes);
}

void Noise_step_4D_batch_avx512(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                                const double* y, const double* z, const double* w, double* out, std::size_t n) {
    noise_step_4D_batch<Avx512_ops>(perm, corner_codes, x, y, z, w, out, n);
}

void Noise_batch_avx512(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                        std::size_t n) {
    noise_batch<Avx512_ops>(s, corner_codes, xyz, out, n);
}

}  // namespace noise_paths
}  // namespace tq_xsi
