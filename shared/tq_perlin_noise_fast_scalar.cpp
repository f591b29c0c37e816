// The batch noise one point at a time: the reference arithmetic, with the gradient
// chosen through small tables instead of a switch and three tests on the hash, whose
// mispredictions cost most of the reference's time.
#include <cmath>
#include <cstring>

#include "tq_perlin_noise_fast_corners.h"
#include "tq_perlin_noise_fast_paths.h"

namespace tq_xsi {
namespace noise_paths {

namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// For each gradient number: which offsets (0 x, 1 y, 2 z, 3 w) are a, b and c, and the
// sign bit to flip into each (flipping the sign bit is exactly the reference's negation).
struct Gradient {
    std::uint8_t a, b, c;
    std::uint64_t flip_a, flip_b, flip_c;
};

struct Gradient_table {
    Gradient g[32];
};

constexpr Gradient_table make_gradient_table() {
    Gradient_table t{};
    constexpr std::uint8_t pick[4][3] = {{1, 2, 3}, {3, 0, 1}, {2, 3, 0}, {1, 2, 3}};
    for (int g = 0; g < 32; ++g) {
        t.g[g].a = pick[g >> 3][0];
        t.g[g].b = pick[g >> 3][1];
        t.g[g].c = pick[g >> 3][2];
        t.g[g].flip_a = (g & 4) ? 0 : kSignBit;
        t.g[g].flip_b = (g & 2) ? 0 : kSignBit;
        t.g[g].flip_c = (g & 1) ? 0 : kSignBit;
    }
    return t;
}

constexpr Gradient_table kGradients = make_gradient_table();

double flip_sign(double v, std::uint64_t mask) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    b ^= mask;
    std::memcpy(&v, &b, sizeof b);
    return v;
}

double grad(std::uint32_t g, const double (&d)[4]) {
    const Gradient& e = kGradients.g[g];
    return (flip_sign(d[e.a], e.flip_a) + flip_sign(d[e.b], e.flip_b)) + flip_sign(d[e.c], e.flip_c);
}

// Low 8 bits of the floor as a 32-bit integer; 0 when the floor does not fit (or is NaN).
int lattice_cell(double floored) {
    const bool fits = floored >= -2147483648.0 && floored <= 2147483647.0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int32_t>(fits ? floored : 0.0)) & 255u);
}

double fade(double f) { return ((f * f) * f) * (f * (f * 6.0 - 15.0) + 10.0); }

double lerp(double f, double a, double b) { return a + f * (b - a); }

double step_4D(const std::uint8_t* perm, double x, double y, double z, double w) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z), fw = std::floor(w);
    std::uint32_t g[16];
    corner_gradients(perm, lattice_cell(fx), lattice_cell(fy), lattice_cell(fz), lattice_cell(fw), g, 1);
    x = x - fx;
    y = y - fy;
    z = z - fz;
    w = w - fw;
    const double u = fade(x), v = fade(y), t = fade(z), s = fade(w);
    const double offset[2][4] = {{x, y, z, w}, {x - 1, y - 1, z - 1, w - 1}};

    double G[16];
    for (int c = 0; c < 16; ++c) {
        const double d[4] = {offset[c & 1][0], offset[(c >> 1) & 1][1], offset[(c >> 2) & 1][2],
                             offset[c >> 3][3]};
        G[c] = grad(g[c], d);
    }
    double L3[2];
    for (int l = 0; l < 2; ++l) {
        const double* q = G + 8 * l;
        L3[l] = lerp(t, lerp(v, lerp(u, q[0], q[1]), lerp(u, q[2], q[3])),
                     lerp(v, lerp(u, q[4], q[5]), lerp(u, q[6], q[7])));
    }
    return lerp(s, L3[0], L3[1]);
}

}  // namespace

void Noise_step_4D_batch_scalar(const std::uint8_t* perm, const double* x, const double* y, const double* z,
                                const double* w, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = step_4D(perm, x[i], y[i], z[i], w[i]);
}

void Noise_batch_scalar(const Noise_settings& s, const double* xyz, double* out, std::size_t n) {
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
            if (s.type == 0) sum = sum + step_4D(s.perm, x, y, z, w) * amplitude;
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
