// The noise evaluator: Ken Perlin's improved noise ("Improving Noise", SIGGRAPH 2002)
// carried from three to four dimensions, summed over octaves. This scalar code is the
// reference that any faster path must match bit for bit, so every expression keeps
// the evaluation order it is written in.
#include "tq_perlin_noise.h"

#include <cmath>

namespace tq_xsi {

namespace {

// The cell index of a coordinate whose floor is given: the low 8 bits of the floor as a
// 32-bit two's-complement integer. Converting an out-of-range double to an integer is
// undefined, so such floors (and NaN, which fails both tests) take cell 0.
int lattice_cell(double floored) {
    if (!(floored >= -2147483648.0 && floored <= 2147483647.0)) return 0;
    const auto cell = static_cast<std::int32_t>(floored);
    return static_cast<int>(static_cast<std::uint32_t>(cell) & 255u);
}

double lerp(double f, double a, double b) { return a + f * (b - a); }

}  // namespace

double perlin_fade(double& f) { return ((f * f) * f) * (f * (f * 6.0 - 15.0) + 10.0); }

double perlin_grad(int hash, double x, double y, double z, double w) {
    const int g = hash & 31;
    double a, b, c;
    switch (g >> 3) {
        case 0: a = y; b = z; c = w; break;
        case 1: a = w; b = x; c = y; break;
        case 2: a = z; b = w; c = x; break;
        default: a = y; b = z; c = w; break;
    }
    const double sa = (g & 4) ? a : -a;
    const double sb = (g & 2) ? b : -b;
    const double sc = (g & 1) ? c : -c;
    return (sa + sb) + sc;
}

double perlin_scale(double& v, double lo, double hi) { return v * (hi - lo) + lo; }

double perlin_clamp(double& v, double& lo, double& hi) {
    if (lo > v) return lo;
    if (v > hi) return hi;
    return v;
}

tq_cPerlin_noise::tq_cPerlin_noise() {
    static const std::int32_t permutation[256] = {
        151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
        140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
        247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
        57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
        74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
        60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
        65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
        200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
        52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
        207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
        119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
        129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
        218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
        81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
        184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
        222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
    // Doubled so that every hash index p[q] + k + 1 (at most 511) is valid without a wrap.
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<std::uint8_t>(permutation[i] & 255);
        perm[i + 256] = byte;
        perm[i] = byte;
    }
}

tq_cPerlin_noise::~tq_cPerlin_noise() {}

double tq_cPerlin_noise::Noise_step_4D(double x, double y, double z, double w) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    const double fw = std::floor(w);
    const int X = lattice_cell(fx);
    const int Y = lattice_cell(fy);
    const int Z = lattice_cell(fz);
    const int W = lattice_cell(fw);
    x = x - fx;
    y = y - fy;
    z = z - fz;
    w = w - fw;

    const double u = perlin_fade(x);
    const double v = perlin_fade(y);
    const double t = perlin_fade(z);
    const double s = perlin_fade(w);

    const std::uint8_t* p = perm;
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    const int AAA = p[AA] + W, AAB = p[AA + 1] + W, ABA = p[AB] + W, ABB = p[AB + 1] + W;
    const int BAA = p[BA] + W, BAB = p[BA + 1] + W, BBA = p[BB] + W, BBB = p[BB + 1] + W;

    const double x1 = x - 1, y1 = y - 1, z1 = z - 1, w1 = w - 1;

    // Blend along x, then y, then z, then w; the last name letter is the w step.
    const double l3_0 = lerp(t,
        lerp(v, lerp(u, perlin_grad(p[AAA], x, y, z, w), perlin_grad(p[BAA], x1, y, z, w)),
                lerp(u, perlin_grad(p[ABA], x, y1, z, w), perlin_grad(p[BBA], x1, y1, z, w))),
        lerp(v, lerp(u, perlin_grad(p[AAB], x, y, z1, w), perlin_grad(p[BAB], x1, y, z1, w)),
                lerp(u, perlin_grad(p[ABB], x, y1, z1, w), perlin_grad(p[BBB], x1, y1, z1, w))));
    const double l3_1 = lerp(t,
        lerp(v, lerp(u, perlin_grad(p[AAA + 1], x, y, z, w1), perlin_grad(p[BAA + 1], x1, y, z, w1)),
                lerp(u, perlin_grad(p[ABA + 1], x, y1, z, w1), perlin_grad(p[BBA + 1], x1, y1, z, w1))),
        lerp(v, lerp(u, perlin_grad(p[AAB + 1], x, y, z1, w1), perlin_grad(p[BAB + 1], x1, y, z1, w1)),
                lerp(u, perlin_grad(p[ABB + 1], x, y1, z1, w1), perlin_grad(p[BBB + 1], x1, y1, z1, w1))));
    return lerp(s, l3_0, l3_1);
}

double tq_cPerlin_noise::Noise(tq_sVec3<double> point) const {
    double sum = 0.0;
    double amplitude = 1.0;

    // The transform takes its matrix by non-constant reference; this method is const.
    tq_sMat4<double> to_noise_space = matrix;
    point *= to_noise_space;
    point *= frequency;
    double w = frequency * time;

    for (std::int32_t i = 0; i < complexity; ++i) {
        // Any other type contributes nothing, so its kernel value is not computed.
        if (type == 0) sum = sum + Noise_step_4D(point.x, point.y, point.z, w) * amplitude;
        point *= frequency_mul;
        w = frequency_mul * w;
        amplitude = decay * amplitude;
    }

    sum = perlin_scale(sum, 0.5, 1.0);
    sum = perlin_scale(sum, noise_min, noise_max);
    double lo = clamp_min;
    double hi = clamp_max;
    return perlin_clamp(sum, lo, hi);
}

float tq_cPerlin_noise::Noise(tq_sVec3<float> point) const {
    tq_sVec3<double> wide;
    wide = point;
    return static_cast<float>(Noise(wide));
}

}  // namespace tq_xsi
