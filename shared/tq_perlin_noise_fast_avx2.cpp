// The batch noise four points at a time in AVX2 doubles: the AVX2 operations of the
// chunk pipeline in tq_perlin_noise_fast_pipeline.h. This file alone is compiled with
// -mavx2 and runs only after the dispatcher has seen AVX2 in cpuid; it includes no
// header with inline functions (see tq_perlin_noise_fast_paths.h).
#include <immintrin.h>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"
#include "tq_perlin_noise_fast_pipeline.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

// Corner code bits: 63 flips F, 60 flips S, 0 flips T (see Gradient_slots); 62 is set
// for type 1 and 61 for type 0. blendv reads only the sign bit of its mask, so a type
// mask is the code shifted, with no compare. A flip must become the sign bit alone,
// which takes one instruction for F and T.
constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kType1 = kBit63 >> 1, kType0 = kBit63 >> 2, kFlipS = kBit63 >> 3;

// if_set where the sign bit of mask is set, else if_clear. gcc would compare the mask
// with zero first (its blendv takes a full-lane mask), an instruction more per selection.
__m256d blend_on_sign(__m256d if_clear, __m256d if_set, __m256i mask) {
    __m256d r;
    __asm__("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(if_clear), "x"(if_set), "x"(mask));
    return r;
}

struct Avx2_ops {
    using V = __m256d;
    static constexpr std::size_t kLanes = 4;

    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V set1(double x) { return _mm256_set1_pd(x); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V floor(V x) { return _mm256_floor_pd(x); }

    // Points 0 and 2, 1 and 3 share the halves of each 128-bit lane pair, so that one
    // in-lane shuffle per coordinate takes it out.
    static void load3(const double* xyz, V* point) {
        auto halves = [xyz](int lo) {
            return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(xyz + lo)), _mm_loadu_pd(xyz + lo + 6), 1);
        };
        const V xy = halves(0), zx = halves(2), yz = halves(4);  // (x0 y0 | x2 y2), (z0 x1 | z2 x3), (y1 z1 | y3 z3)
        point[0] = _mm256_shuffle_pd(xy, zx, 0b1010);
        point[1] = _mm256_shuffle_pd(xy, yz, 0b0101);
        point[2] = _mm256_shuffle_pd(zx, yz, 0b1010);
    }
    static V greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static V select(V mask, V if_set, V if_clear) { return _mm256_blendv_pd(if_clear, if_set, mask); }

    static void store_cells(std::int32_t* cells, V floored) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells),
                         _mm_and_si128(_mm256_cvttpd_epi32(floored), _mm_set1_epi32(255)));
    }

    static std::uint64_t code_of(unsigned g) {
        const Gradient_slots s = gradient_slots(g);
        return (s.flip_F ? kBit63 : 0) | (s.flip_S ? kFlipS : 0) | (s.flip_T ? 1u : 0u) | (s.type0 ? kType0 : 0) |
               (s.type1 ? kType1 : 0);
    }

    // Lanes 0 and 2 in the first 32 bytes, 1 and 3 in the next: one unpack of the two
    // halves puts either corner's codes in lane order.
    static constexpr std::size_t pair_slot(std::size_t lane) { return (lane & 1) * 2 + (lane >> 1); }
    static __m256i code_of_pairs(const std::uint64_t* pairs, int second) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + 4));
        return second ? _mm256_unpackhi_epi64(a, b) : _mm256_unpacklo_epi64(a, b);
    }

    static V grad(__m256i code, V x, V y, V z, V w) {
        const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(kBit63));
        const __m256i type0 = _mm256_slli_epi64(code, 2), type1 = _mm256_slli_epi64(code, 1);
        const V flip_F = _mm256_castsi256_pd(_mm256_and_si256(code, sign));
        const V flip_S = _mm256_castsi256_pd(_mm256_and_si256(_mm256_slli_epi64(code, 3), sign));
        const V flip_T = _mm256_castsi256_pd(_mm256_slli_epi64(code, 63));
        const V F = blend_on_sign(z, x, type1);
        const V S = blend_on_sign(w, y, type0);
        const V T = blend_on_sign(blend_on_sign(x, y, type1), w, type0);
        return _mm256_add_pd(_mm256_add_pd(_mm256_xor_pd(F, flip_F), _mm256_xor_pd(S, flip_S)),
                             _mm256_xor_pd(T, flip_T));
    }
};

}  // namespace

void Corner_codes_avx2(const std::uint8_t* perm, std::uint64_t* codes) {
    build_corner_codes<Avx2_ops>(perm, codes);
}

void Noise_step_4D_batch_avx2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                              const double* y, const double* z, const double* w, double* out, std::size_t n) {
    noise_step_4D_batch<Avx2_ops>(perm, corner_codes, x, y, z, w, out, n);
}

void Noise_batch_avx2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n) {
    noise_batch<Avx2_ops>(s, corner_codes, xyz, out, n);
}

}  // namespace noise_paths
}  // namespace tq_xsi
