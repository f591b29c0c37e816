// Stands in for compiler-rt's cpu_model.c, which Debian ships for Linux only: the
// processor model that __builtin_cpu_supports reads. It fills the features up to AVX2 and
// AVX-512 F and DQ, all that the noise paths and their tests ask about, with the same bit
// numbers as compiler-rt.
#include <cpuid.h>

namespace {

enum Feature {
    CMOV, MMX, POPCNT, SSE, SSE2, SSE3, SSSE3, SSE4_1, SSE4_2, AVX, AVX2,
    AVX512F = 15, AVX512DQ = 22,
};

// The register state that the operating system saves on a thread switch (XCR0), 0
// without XSAVE.
unsigned os_saved_state(unsigned ecx1) {
    if (!(ecx1 & bit_OSXSAVE)) return 0;
    unsigned eax, edx;
    __asm__("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return eax;
}

// SSE and AVX; then the opmask, upper ZMM and ZMM16-31 state.
constexpr unsigned kYmmState = 0x06, kZmmState = kYmmState | 0xe0;

}  // namespace

extern "C" {

struct ProcessorModel {
    unsigned vendor;
    unsigned type;
    unsigned subtype;
    unsigned features[1];
} __cpu_model;

int __cpu_indicator_init() {
    if (__cpu_model.vendor) return 0;
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return -1;
    const unsigned max_leaf = eax;
    const bool intel = ebx == signature_INTEL_ebx, amd = ebx == signature_AMD_ebx;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    unsigned f = 0;
    if (edx & bit_CMOV) f |= 1u << CMOV;
    if (edx & bit_MMX) f |= 1u << MMX;
    if (ecx & bit_POPCNT) f |= 1u << POPCNT;
    if (edx & bit_SSE) f |= 1u << SSE;
    if (edx & bit_SSE2) f |= 1u << SSE2;
    if (ecx & bit_SSE3) f |= 1u << SSE3;
    if (ecx & bit_SSSE3) f |= 1u << SSSE3;
    if (ecx & bit_SSE41) f |= 1u << SSE4_1;
    if (ecx & bit_SSE42) f |= 1u << SSE4_2;
    const unsigned saved = os_saved_state(ecx);
    const bool ymm = (saved & kYmmState) == kYmmState, zmm = (saved & kZmmState) == kZmmState;
    if (ymm && (ecx & bit_AVX)) f |= 1u << AVX;
    if (ymm && max_leaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        if (ebx & bit_AVX2) f |= 1u << AVX2;
        if (zmm && (ebx & bit_AVX512F)) f |= 1u << AVX512F;
        if (zmm && (ebx & bit_AVX512DQ)) f |= 1u << AVX512DQ;
    }
    __cpu_model.features[0] = f;
    __cpu_model.vendor = intel ? 1 : amd ? 2 : 3;
    return 0;
}
}
