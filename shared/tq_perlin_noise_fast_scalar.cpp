// The batch noise one point at a time: the reference arithmetic, with the gradient
// chosen by bit masks from a small table instead of a switch and three tests on the
// hash, whose mispredictions cost most of the reference's time.
#include <cmath>
#include <cstring>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// For each gradient number, the masks that pick and negate its three slots (see
// Gradient_slots), applied to the offsets' bit patterns: a ^ ((b ^ a) & m) is b where m
// is set, and flipping the sign bit is exactly the reference's negation.
struct Gradient_masks {
    std::uint64_t type0, type1, flip_F, flip_S, flip_T;
};

struct Gradient_table {
    Gradient_masks g[32];
};

constexpr std::uint64_t all_or_none(bool b) { return b ? ~std::uint64_t{0} : 0; }

constexpr Gradient_table make_gradient_table() {
    Gradient_table t{};
    for (unsigned g = 0; g < 32; ++g) {
        const Gradient_slots s = gradient_slots(g);
        t.g[g] = {all_or_none(s.type0), all_or_none(s.type1), s.flip_F ? kSignBit : 0, s.flip_S ? kSignBit : 0,
                  s.flip_T ? kSignBit : 0};
    }
    return t;
}

constexpr Gradient_table kGradients = make_gradient_table();

std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double double_of(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// d: the bit patterns of the corner's offsets x, y, z, w.
double grad(std::uint64_t g, const std::uint64_t (&d)[4]) {
    const Gradient_masks& m = kGradients.g[g];
    const std::uint64_t x = d[0], y = d[1], z = d[2], w = d[3];
    const std::uint64_t F = z ^ ((x ^ z) & m.type1) ^ m.flip_F;
    const std::uint64_t S = w ^ ((y ^ w) & m.type0) ^ m.flip_S;
    const std::uint64_t T = x ^ ((y ^ x) & m.type1) ^ ((w ^ x) & m.type0) ^ m.flip_T;
    return (double_of(F) + double_of(S)) + double_of(T);
}

// Low 8 bits of the floor as a 32-bit integer; 0 when the floor does not fit (or is NaN).
int lattice_cell(double floored) {
    const bool fits = floored >= -2147483648.0 && floored <= 2147483647.0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int32_t>(fits ? floored : 0.0)) & 255u);
}

double fade(double f) { return ((f * f) * f) * (f * (f * 6.0 - 15.0) + 10.0); }

double lerp(double f, double a, double b) { return a + f * (b - a); }

double step_4D(const std::uint8_t* perm, const std::uint64_t* corner_codes, double x, double y, double z, double w) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z), fw = std::floor(w);
    std::uint64_t g[kCorners];  // in pairs: corner c's code at 2 * (c & 7) + (c >> 3)
    corner_code_pairs_of_cell(perm, corner_codes, lattice_cell(fx), lattice_cell(fy), lattice_cell(fz),
                              lattice_cell(fw), g, 2);
    x = x - fx;
    y = y - fy;
    z = z - fz;
    w = w - fw;
    const double u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const std::uint64_t offset[2][4] = {{bits_of(x), bits_of(y), bits_of(z), bits_of(w)},
                                        {bits_of(x - 1), bits_of(y - 1), bits_of(z - 1), bits_of(w - 1)}};

    double G[16];
    // Unrolled, so that every offset is picked at compile time.
#pragma GCC unroll 16
    for (int c = 0; c < 16; ++c) {
        const std::uint64_t d[4] = {offset[c & 1][0], offset[(c >> 1) & 1][1], offset[(c >> 2) & 1][2],
                                    offset[c >> 3][3]};
        G[c] = grad(g[2 * (c & 7) + (c >> 3)], d);
    }
    double L3[2];
#pragma GCC unroll 2
    for (int l = 0; l < 2; ++l) {
        const double* q = G + 8 * l;
        L3[l] = lerp(t, lerp(v, lerp(u, q[0], q[1]), lerp(u, q[2], q[3])),
                     lerp(v, lerp(u, q[4], q[5]), lerp(u, q[6], q[7])));
    }
    return lerp(s, L3[0], L3[1]);
}

}  // namespace

void Corner_codes_scalar(const std::uint8_t* perm, std::uint64_t* corner_codes) {
    for (int q = 0; q < 512; ++q) corner_codes[q] = perm[q] & 31u;
}

void Noise_step_4D_batch_scalar(const std::uint8_t* perm, const std::uint64_t* corner_codes, const double* x,
                                const double* y, const double* z, const double* w, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = step_4D(perm, corner_codes, x[i], y[i], z[i], w[i]);
}

void Noise_batch_scalar(const Noise_settings& s, const std::uint64_t* corner_codes, const double* xyz, double* out,
                        std::size_t n) {
    const double* m = s.matrix;
    for (std::size_t i = 0; i < n; ++i) {
        const double px = xyz[3 * i], py = xyz[3 * i + 1], pz = xyz[3 * i + 2];
        double x = ((px * m[0] + py * m[4]) + pz * m[8]) + m[12];
        double y = ((px * m[1] + py * m[5]) + pz * m[9]) + m[13];
        double z = ((px * m[2] + py * m[6]) + pz * m[10]) + m[14];
        x = x * s.frequency;
        y = y * s.frequency;
        z = z * s.frequency;
        double w = s.frequency * s.time;
        double sum = 0.0;
        double amplitude = 1.0;
        for (std::int32_t o = 0; o < s.complexity; ++o) {
            if (s.type == 0) sum = sum + step_4D(s.perm, corner_codes, x, y, z, w) * amplitude;
            x = x * s.frequency_mul;
            y = y * s.frequency_mul;
            z = z * s.frequency_mul;
            w = s.frequency_mul * w;
            amplitude = s.decay * amplitude;
        }
        sum = sum * (1.0 - 0.5) + 0.5;
        sum = sum * (s.noise_max - s.noise_min) + s.noise_min;
        out[i] = s.clamp_min > sum ? s.clamp_min : (sum > s.clamp_max ? s.clamp_max : sum);
    }
}

}  // namespace noise_paths
}  // namespace tq_xsi
