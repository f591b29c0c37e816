// Batch evaluation of tq_cPerlin_noise: many points per call, with SIMD where the
// processor has it. Every path returns what the scalar Noise_step_4D and Noise return for
// the same point, bit for bit (a NaN result is a NaN, though its sign and payload are not
// promised: the compiler may swap the operands of the reference's own + and *, which
// decides them); only the speed differs.
#ifndef TQ_PERLIN_NOISE_FAST_H
#define TQ_PERLIN_NOISE_FAST_H

#include <cstddef>
#include <cstdint>

#include "tq_perlin_noise.h"

namespace tq_xsi {

// Which code evaluates a batch. Best is the widest one the processor runs, chosen once
// (with cpuid) on first use; the others force one path, for tests and benchmarks. A
// stand-in host may name the path that Best stands for (see Noise_path_for_best); the
// numbers are what it is told and tells back.
enum class NoisePath {
    Best,
    Reference,  // tq_cPerlin_noise::Noise itself, point after point
    Scalar,  // one point at a time, branch-free gradient selection
    Sse2,    // two points at a time; every x86 target of the plug-in has it
    Avx2,    // four points at a time, only on a processor with AVX2
    Avx512,  // eight points at a time, only where the processor has AVX-512 F and DQ (and
             // AVX2) and the operating system saves the opmask and ZMM registers
};

// Whether this processor can run path (Best, Reference, Scalar and Sse2 always can).
bool Noise_path_available(NoisePath path);
// The path that Best stands for on this processor: Avx512, Avx2 or Sse2.
NoisePath Noise_best_path();
// The path that Best stands for in this process: Noise_best_path(), unless the host that
// loaded the library names another it can run.
NoisePath Noise_path_for_best();

// A configured evaluator made ready for batches: it copies the evaluator, so it
// samples what the evaluator would when it was made. Building it costs about as much as
// a few hundred samples; make one per evaluation, then call it for every chunk of points.
// It only reads itself while sampling, so several threads may share one.
class tq_cPerlin_noise_batch {
public:
    // A path the processor cannot run (see Noise_path_available) is replaced by Best.
    explicit tq_cPerlin_noise_batch(const tq_cPerlin_noise& noise, NoisePath path = NoisePath::Best);

    // out[i] = Noise(point i) for i < n, where point i is (xyz[3i], xyz[3i+1], xyz[3i+2]).
    // xyz holds 3*n doubles, out n doubles; neither needs any alignment, and they must
    // not overlap. n may be 0.
    void Noise(const double* xyz, double* out, std::size_t n) const;
    // out[i] = Noise_step_4D(x[i], y[i], z[i], w[i]) for i < n: the bare kernel, for
    // benchmarks and for tests of the kernel alone. Same rules as Noise.
    void Noise_step_4D(const double* x, const double* y, const double* z, const double* w, double* out,
                       std::size_t n) const;

    NoisePath Path() const { return path_; }

private:
    tq_cPerlin_noise noise_;
    NoisePath path_;
    // What the path reads for each hash index in place of the gradient number.
    std::uint64_t corner_codes_[512];
};

}  // namespace tq_xsi

#endif
