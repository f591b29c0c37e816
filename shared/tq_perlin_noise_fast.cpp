// Chooses the batch noise path: the processor is asked once, when the library loads, so
// that an update writes nothing static and takes no initialisation guard.
#include "tq_perlin_noise_fast.h"

#include <cpuid.h>

#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {

namespace {

using namespace noise_paths;

bool processor_has_avx2() {
    // Also false when the operating system does not save the AVX registers.
    __builtin_cpu_init();
    // Reads what __builtin_cpu_init has just gathered, so the two calls keep this order.
    return __builtin_cpu_supports("avx2");
}

// Asked of cpuid and XCR0 here rather than of the runtime's processor model, which not
// every runtime we build with fills beyond AVX2.
bool processor_has_avx512() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return false;
    unsigned xcr0, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    // The system saves the SSE, AVX, opmask, upper ZMM and ZMM16-31 state on a thread switch.
    constexpr unsigned kZmmState = 0x02 | 0x04 | 0x20 | 0x40 | 0x80;
    if ((xcr0 & kZmmState) != kZmmState) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & bit_AVX512F) && (ebx & bit_AVX512DQ);
}

const bool c_has_avx2 = processor_has_avx2();
// The AVX-512 path is built with AVX2 too (its compiler may use it).
const bool c_has_avx512 = c_has_avx2 && processor_has_avx512();
const NoisePath c_best_path = c_has_avx512 ? NoisePath::Avx512 : c_has_avx2 ? NoisePath::Avx2 : NoisePath::Sse2;

NoisePath runnable(NoisePath path) {
    return Noise_path_available(path) && path != NoisePath::Best ? path : Noise_path_for_best();
}

// The permutation is passed on as a pointer, not copied, so the settings must not outlive noise.
Noise_settings settings_of(const tq_cPerlin_noise& noise) {
    Noise_settings s;
    s.perm = noise.perm;
    s.type = noise.type;
    s.complexity = noise.complexity;
    s.frequency = noise.frequency;
    s.frequency_mul = noise.frequency_mul;
    s.decay = noise.decay;
    s.time = noise.time;
    s.clamp_min = noise.clamp_min;
    s.clamp_max = noise.clamp_max;
    s.noise_min = noise.noise_min;
    s.noise_max = noise.noise_max;
    for (int i = 0; i < 16; ++i) s.matrix[i] = noise.matrix[i];
    return s;
}

}  // namespace

bool Noise_path_available(NoisePath path) {
    switch (path) {
        case NoisePath::Avx2: return c_has_avx2;
        case NoisePath::Avx512: return c_has_avx512;
        default: return true;
    }
}

NoisePath Noise_best_path() { return c_best_path; }

#if defined(__ELF__)
// Defined by the stand-in host alone, for checking one path against another on one
// machine. Weak, so that a host without it loads the library all the same and the
// pointer is null; nothing else reaches the choice, and nothing is exported for it.
extern "C" int standin_noise_path(int best) __attribute__((weak));

NoisePath Noise_path_for_best() {
    if (!standin_noise_path) return c_best_path;
    const NoisePath named = static_cast<NoisePath>(standin_noise_path(static_cast<int>(c_best_path)));
    return named != NoisePath::Best && Noise_path_available(named) ? named : c_best_path;
}
#else
NoisePath Noise_path_for_best() { return c_best_path; }
#endif

tq_cPerlin_noise_batch::tq_cPerlin_noise_batch(const tq_cPerlin_noise& noise, NoisePath path)
    : noise_(noise), path_(runnable(path)), corner_codes_() {
    switch (path_) {
        case NoisePath::Avx512: Corner_codes_avx512(noise_.perm, corner_codes_); break;
        case NoisePath::Avx2: Corner_codes_avx2(noise_.perm, corner_codes_); break;
        case NoisePath::Sse2: Corner_codes_sse2(noise_.perm, corner_codes_); break;
        default: Corner_codes_scalar(noise_.perm, corner_codes_); break;
    }
}

void tq_cPerlin_noise_batch::Noise(const double* xyz, double* out, std::size_t n) const {
    const Noise_settings s = settings_of(noise_);
    switch (path_) {
        case NoisePath::Avx512: Noise_batch_avx512(s, corner_codes_, xyz, out, n); break;
        case NoisePath::Avx2: Noise_batch_avx2(s, corner_codes_, xyz, out, n); break;
        case NoisePath::Sse2: Noise_batch_sse2(s, corner_codes_, xyz, out, n); break;
        case NoisePath::Reference:
            for (std::size_t i = 0; i < n; ++i) {
                tq_sVec3<double> point;
                point.x = xyz[3 * i];
                point.y = xyz[3 * i + 1];
                point.z = xyz[3 * i + 2];
                out[i] = noise_.Noise(point);
            }
            break;
        default: Noise_batch_scalar(s, corner_codes_, xyz, out, n); break;
    }
}

void tq_cPerlin_noise_batch::Noise_step_4D(const double* x, const double* y, const double* z, const double* w,
                                           double* out, std::size_t n) const {
    switch (path_) {
        case NoisePath::Avx512: Noise_step_4D_batch_avx512(noise_.perm, corner_codes_, x, y, z, w, out, n); break;
        case NoisePath::Avx2: Noise_step_4D_batch_avx2(noise_.perm, corner_codes_, x, y, z, w, out, n); break;
        case NoisePath::Sse2: Noise_step_4D_batch_sse2(noise_.perm, corner_codes_, x, y, z, w, out, n); break;
        case NoisePath::Reference:
            for (std::size_t i = 0; i < n; ++i) out[i] = noise_.Noise_step_4D(x[i], y[i], z[i], w[i]);
            break;
        default: Noise_step_4D_batch_scalar(noise_.perm, corner_codes_, x, y, z, w, out, n); break;
    }
}

}  // namespace tq_xsi
