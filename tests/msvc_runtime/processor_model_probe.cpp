// Prints the processor features that __builtin_cpu_supports reports, one per line as
// "<feature> <0 or 1>", then "best <path>": the noise path the dispatcher chose.
#include <cstdio>

#include "tq_perlin_noise_fast.h"

// Writes the compiler runtime's view of the processor and the dispatcher's choice to standard
// output, so that a caller can compare the two. It asks for each feature in turn, then for the
// noise path, and returns 0 whatever the answers are.
int main() {
    __builtin_cpu_init();
    std::printf("cmov %d\n", __builtin_cpu_supports("cmov") ? 1 : 0);
    std::printf("mmx %d\n", __builtin_cpu_supports("mmx") ? 1 : 0);
    std::printf("popcnt %d\n", __builtin_cpu_supports("popcnt") ? 1 : 0);
    std::printf("sse %d\n", __builtin_cpu_supports("sse") ? 1 : 0);
    std::printf("sse2 %d\n", __builtin_cpu_supports("sse2") ? 1 : 0);
    // The label is the flag name Linux uses in /proc/cpuinfo for SSE3; the sse4_1 and sse4_2
    // labels follow that spelling too.
    std::printf("pni %d\n", __builtin_cpu_supports("sse3") ? 1 : 0);
    std::printf("ssse3 %d\n", __builtin_cpu_supports("ssse3") ? 1 : 0);
    std::printf("sse4_1 %d\n", __builtin_cpu_supports("sse4.1") ? 1 : 0);
    std::printf("sse4_2 %d\n", __builtin_cpu_supports("sse4.2") ? 1 : 0);
    std::printf("avx %d\n", __builtin_cpu_supports("avx") ? 1 : 0);
    std::printf("avx2 %d\n", __builtin_cpu_supports("avx2") ? 1 : 0);
    std::printf("avx512f %d\n", __builtin_cpu_supports("avx512f") ? 1 : 0);
    std::printf("avx512dq %d\n", __builtin_cpu_supports("avx512dq") ? 1 : 0);
    const tq_xsi::NoisePath best = tq_xsi::Noise_best_path();
    // A path outside the three named here prints "other", so a new path needs its own branch.
    std::printf("best %s\n", best == tq_xsi::NoisePath::Avx512 ? "avx512"
                             : best == tq_xsi::NoisePath::Avx2 ? "avx2"
                             : best == tq_xsi::NoisePath::Sse2 ? "sse2"
                                                               : "other");
    return 0;
}
