// What the dispatcher hands to each instruction-set path of the batch noise. The AVX2
// and AVX-512 paths are compiled for their instruction sets, so they must not include
// headers with inline functions of their own (the linker could keep their copy for
// everyone): this header,
// tq_perlin_noise_fast_corners.h and tq_perlin_noise_fast_pipeline.h declare only plain
// data and internal-linkage code.
#ifndef TQ_PERLIN_NOISE_FAST_PATHS_H
#define TQ_PERLIN_NOISE_FAST_PATHS_H

#include <cstddef>
#include <cstdint>

namespace tq_xsi {
namespace noise_paths {

// The fields of tq_cPerlin_noise that Noise reads, copied out of the evaluator.
struct Noise_settings {
    const std::uint8_t* perm;  // 512 entries
    std::int32_t type;
    std::int32_t complexity;
    double frequency;
    double frequency_mul;
    double decay;
    double time;
    double clamp_min;
    double clamp_max;
    double noise_min;
    double noise_max;
    double matrix[16];
};

// corner_codes[q]: the corner code (see each path) of the gradient number perm[q] & 31,
// for every hash index q of the kernel (0..511). Each path lays out its code so that its
// own instructions decode it cheaply.
void Corner_codes_scalar(const std::uint8_t* perm, std::uint64_t* corner_codes);
void Corner_codes_sse2(const std::uint8_t* perm, std::uint64_t* corner_codes);
void Corner_codes_avx2(const std::uint8_t* perm, std::uint64_t* corner_codes);
void Corner_codes_avx512(const std::uint8_t* perm, std::uint64_t* corner_codes);

// Each path: the full evaluation of n points (xyz interleaved) and the bare kernel, with
// the corner codes that its Corner_codes_* function built from s.perm.
void Noise_batch_scalar(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                        std::size_t n);
void Noise_batch_sse2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n);
void Noise_batch_avx2(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                      std::size_t n);
void Noise_batch_avx512(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                        std::size_t n);

void Noise_step_4D_batch_scalar(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                                const double* y, const double* z, const double* w, double* out, std::size_t n);
void Noise_step_4D_batch_sse2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                              const double* y, const double* z, const double* w, double* out, std::size_t n);
void Noise_step_4D_batch_avx2(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                              const double* y, const double* z, const double* w, double* out, std::size_t n);
void Noise_step_4D_batch_avx512(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                                const double* y, const double* z, const double* w, double* out, std::size_t n);

}  // namespace noise_paths
}  // namespace tq_xsi

#endif
