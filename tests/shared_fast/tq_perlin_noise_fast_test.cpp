// Every batch noise path against the scalar reference, bit for bit: the kernel over a
// million points, Noise over every option, any batch length, and the path dispatch.
#include "tq_perlin_noise_fast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../shared/noise_settings.h"
#include "case_name.h"
#include "float_bits.h"

namespace {

using vorrel_test::BitsOf;

using tq_xsi::NoisePath;
using tq_xsi::tq_cPerlin_noise;
using tq_xsi::tq_sVec3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

std::string describe(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(BitsOf(v)));
    return text;
}

// Coordinates where a fast path is most likely to part from the reference: cell
// boundaries and values a hair either side, signed zeros, the ends of the 32-bit range
// the cell index is taken from, magnitudes where the fraction vanishes or floor is the
// identity, and non-numbers.
const std::vector<double>& edge_values() {
    static const std::vector<double> all = [] {
        const double base[] = {0.0,         1.0,          255.0,        256.0,        -1.0,          -256.0,
                               0.5,         2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 2147483647.5,
                               -2147483648.5, 4294967296.0, 0x1p52,      0x1p52 - 0.5, 0x1p53,        1e17,
                               1e300,       kMax,         kTiny,        1e-300,       kInf,          kNaN};
        std::vector<double> v;
        for (double b : base) {
            for (double s : {b, -b}) {
                v.push_back(s);
                v.push_back(std::nextafter(s, kInf));
                v.push_back(std::nextafter(s, -kInf));
            }
        }
        return v;
    }();
    return all;
}

// A coordinate: uniform in one of several ranges, or an edge value.
double coordinate(std::mt19937_64& rng) {
    const double unit = static_cast<double>(rng() >> 11) * 0x1p-53;
    switch (rng() % 8) {
        case 0: return unit * 2.0 - 1.0;
        case 1: return unit * 512.0 - 256.0;
        case 2: return unit * 2e9 - 1e9;
        case 3: return (unit * 2.0 - 1.0) * 1e18;
        case 4: return std::ldexp(unit * 2.0 - 1.0, static_cast<int>(rng() % 80) - 20);
        case 5: return static_cast<double>(static_cast<std::int32_t>(rng() % 1024) - 512);  // on a boundary
        default: return edge_values()[rng() % edge_values().size()];
    }
}

struct Points4 {
    std::vector<double> x, y, z, w;
};

Points4 points4(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Points4 p;
    for (auto* v : {&p.x, &p.y, &p.z, &p.w}) v->reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        for (auto* v : {&p.x, &p.y, &p.z, &p.w}) v->push_back(coordinate(rng));
    return p;
}

std::vector<double> points3(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<double> xyz(3 * n);
    for (double& c : xyz) c = coordinate(rng);
    return xyz;
}

struct Path_case {
    const char* name;
    NoisePath path;
};

const Path_case kPaths[] = {{"Reference", NoisePath::Reference}, {"Scalar", NoisePath::Scalar},
                            {"Sse2", NoisePath::Sse2},           {"Avx2", NoisePath::Avx2},
                            {"Avx512", NoisePath::Avx512},       {"Best", NoisePath::Best}};

class FastNoisePath : public ::testing::TestWithParam<Path_case> {
protected:
    void SetUp() override {
        if (!tq_xsi::Noise_path_available(GetParam().path))
            GTEST_SKIP() << "this processor has no " << GetParam().name
                         << " (or its operating system does not save those registers); that path cannot be tested here";
    }
    NoisePath path() const { return GetParam().path; }
};

// The same bits, or NaN on both sides. Which NaN comes out is the compiler's choice,
// not the reference's: when both operands of + or * are NaN the processor keeps the first
// one's sign, and the compiler may swap the operands; the reference's own NaN signs
// change with the optimisation level.
bool same_result(double expected, double actual) {
    return BitsOf(expected) == BitsOf(actual) || (std::isnan(expected) && std::isnan(actual));
}

// Counts the outputs that differ from the reference's and describes the first few.
template <class Input>
void expect_same_bits(const std::vector<double>& expected, const std::vector<double>& actual, Input input) {
    ASSERT_EQ(expected.size(), actual.size());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (same_result(expected[i], actual[i])) continue;
        if (++mismatches <= 5)
            ADD_FAILURE() << "point " << i << " " << input(i) << ": reference " << describe(expected[i])
                          << ", fast path " << describe(actual[i]);
    }
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " points";
}

TEST_P(FastNoisePath, KernelMatchesReferenceBitForBitOverAMillionPoints) {
    constexpr std::size_t kCount = 1u << 20;
    const Points4 p = points4(kCount, 0x4d);
    const tq_cPerlin_noise noise;
    std::vector<double> expected(kCount), actual(kCount);
    for (std::size_t i = 0; i < kCount; ++i) expected[i] = noise.Noise_step_4D(p.x[i], p.y[i], p.z[i], p.w[i]);
    tq_xsi::tq_cPerlin_noise_batch(noise, path())
        .Noise_step_4D(p.x.data(), p.y.data(), p.z.data(), p.w.data(), actual.data(), kCount);
    expect_same_bits(expected, actual, [&](std::size_t i) {
        return "(" + describe(p.x[i]) + ", " + describe(p.y[i]) + ", " + describe(p.z[i]) + ", " +
               describe(p.w[i]) + ")";
    });
}

struct Settings {
    const char* name;
    vorrel_test::NoiseFields fields;
    bool rotated;  // a non-identity matrix with a translation
};

const Settings kSettings[] = {
    {"defaults", 0, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 1.0, false},
    {"no_octave", 0, 0, 0.256, 2.0, 0.5, 0.0, 0.2, 0.6, 0.0, 1.0, false},
    {"negative_octaves", 0, -3, 1.0, 2.0, 0.5, 0.3, 0.0, 1.0, 0.0, 1.0, false},
    {"one_octave_raw", 0, 1, 1.0, 2.0, 0.5, 0.5, -1.0, 1.0, -10.0, 10.0, false},
    {"two_octaves_rotated", 0, 2, 0.75, 1.9, 0.6, 1.25, -2.0, 3.0, -5.0, 5.0, true},
    {"nine_octaves_wide_clamp", 0, 9, 0.01, 2.5, 0.7, -3.5, -1.0, 1.0, -100.0, 100.0, true},
    {"four_octaves_biting_clamp", 0, 4, 1.3, 2.0, 0.5, 7.0, 0.0, 1.0, 0.4, 0.6, false},
    {"crossed_clamp", 0, 3, 0.5, 2.0, 0.5, 0.0, 0.0, 1.0, 0.7, 0.3, true},
    {"inverted_range", 0, 5, 3.0, 1.5, 0.9, 2.0, 1.0, -1.0, -2.0, 2.0, false},
    {"high_frequency", 0, 6, 1e6, 3.0, 0.25, 1e5, 0.0, 10.0, -1e9, 1e9, true},
    {"shrinking_octaves", 0, 7, 64.0, 0.5, 1.5, 0.125, -0.5, 0.5, -1.0, 1.0, false},
    {"type_one", 1, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 1.0, false},
    {"type_other", 7, 8, 1.0, 2.0, 0.5, 1.0, -3.0, 5.0, -1.0, 2.0, true},
    {"nan_clamp", 0, 2, 1.0, 2.0, 0.5, 0.0, 0.0, 1.0, kNaN, kNaN, false},
    {"infinite_time", 0, 2, 1.0, 2.0, 0.5, kInf, 0.0, 1.0, -10.0, 10.0, false},
    // w in the last cell in every octave (255.5, then 511): the corner codes read up to
    // the table's last entry.
    {"last_cell_in_time", 0, 2, 1.0, 2.0, 0.5, 255.5, 0.0, 1.0, 0.0, 1.0, false},
};

void configure(tq_cPerlin_noise& noise, const Settings& s) {
    vorrel_test::Configure(noise, s.fields);
    if (s.rotated) {
        const double m[16] = {0.36, 0.48, -0.8, 0, -0.8, 0.6, 0, 0, 0.48, 0.64, 0.6, 0, -10.5, 3.25, 7.0, 1};
        for (int i = 0; i < 16; ++i) noise.matrix[i] = m[i];
    }
}

tq_sVec3<double> vec(const double* c) {
    tq_sVec3<double> v;
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    return v;
}

TEST_P(FastNoisePath, NoiseMatchesReferenceBitForBitForEverySetting) {
    constexpr std::size_t kCount = 1u << 15;
    const std::vector<double> xyz = points3(kCount, 0x3d);
    for (const Settings& s : kSettings) {
        SCOPED_TRACE(s.name);
        tq_cPerlin_noise noise;
        configure(noise, s);
        std::vector<double> expected(kCount), actual(kCount);
        for (std::size_t i = 0; i < kCount; ++i) expected[i] = noise.Noise(vec(&xyz[3 * i]));
        tq_xsi::tq_cPerlin_noise_batch(noise, path()).Noise(xyz.data(), actual.data(), kCount);
        expect_same_bits(expected, actual, [&](std::size_t i) {
            return "(" + describe(xyz[3 * i]) + ", " + describe(xyz[3 * i + 1]) + ", " + describe(xyz[3 * i + 2]) +
                   ")";
        });
    }
}

// Lengths around the lane counts and the 64-point chunks, from odd offsets into the
// buffers: every point is still the reference's value, and nothing past n is written.
TEST_P(FastNoisePath, AnyBatchLengthAndAlignmentWritesExactlyNValues) {
    constexpr double kUntouched = -12345.678;
    const std::vector<double> xyz = points3(140, 0x11);
    const Points4 p = points4(140, 0x12);
    tq_cPerlin_noise noise;
    configure(noise, kSettings[4]);
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 129u}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        std::vector<double> out(n + 3, kUntouched), kernel_out(n + 3, kUntouched);
        const tq_xsi::tq_cPerlin_noise_batch batch(noise, path());
        batch.Noise(xyz.data() + 3, out.data() + 1, n);
        batch.Noise_step_4D(p.x.data() + 1, p.y.data() + 1, p.z.data() + 1, p.w.data() + 1, kernel_out.data() + 1, n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_PRED2(same_result, noise.Noise(vec(&xyz[3 * (i + 1)])), out[i + 1]) << "point " << i;
            EXPECT_PRED2(same_result, noise.Noise_step_4D(p.x[i + 1], p.y[i + 1], p.z[i + 1], p.w[i + 1]),
                         kernel_out[i + 1])
                << "point " << i;
        }
        for (const auto* v : {&out, &kernel_out}) {
            EXPECT_EQ((*v)[0], kUntouched);
            EXPECT_EQ((*v)[n + 1], kUntouched);
            EXPECT_EQ((*v)[n + 2], kUntouched);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FastNoisePath, ::testing::ValuesIn(kPaths),
                         vorrel_test::CaseName());

// The runtime's processor model (libgcc's, compiler-rt's or ours) also clears AVX and
// AVX-512 where the operating system does not save their registers.
TEST(FastNoiseDispatch, BestIsTheWidestPathThisProcessorRuns) {
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    EXPECT_TRUE(tq_xsi::Noise_path_available(NoisePath::Scalar));
    EXPECT_TRUE(tq_xsi::Noise_path_available(NoisePath::Sse2));
    EXPECT_TRUE(tq_xsi::Noise_path_available(NoisePath::Best));
    EXPECT_EQ(tq_xsi::Noise_path_available(NoisePath::Avx2), avx2);
    EXPECT_EQ(tq_xsi::Noise_path_available(NoisePath::Avx512), avx512);
    const NoisePath best = tq_xsi::Noise_best_path();
    EXPECT_EQ(best, avx512 ? NoisePath::Avx512 : avx2 ? NoisePath::Avx2 : NoisePath::Sse2);

    const tq_cPerlin_noise noise;
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise).Path(), best);
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise, NoisePath::Reference).Path(), NoisePath::Reference);
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise, NoisePath::Scalar).Path(), NoisePath::Scalar);
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise, NoisePath::Sse2).Path(), NoisePath::Sse2);
    // A path the processor cannot run falls back to the best one.
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise, NoisePath::Avx2).Path(), avx2 ? NoisePath::Avx2 : best);
    EXPECT_EQ(tq_xsi::tq_cPerlin_noise_batch(noise, NoisePath::Avx512).Path(), avx512 ? NoisePath::Avx512 : best);
}

// The batch samples the evaluator as it was when the batch was made.
TEST(FastNoiseBatch, KeepsTheSettingsItWasMadeWith) {
    tq_cPerlin_noise noise;
    configure(noise, kSettings[0]);
    const tq_xsi::tq_cPerlin_noise_batch batch(noise);
    const std::vector<double> xyz = points3(8, 0x21);
    std::vector<double> expected(8), actual(8);
    for (std::size_t i = 0; i < 8; ++i) expected[i] = noise.Noise(vec(&xyz[3 * i]));
    configure(noise, kSettings[4]);
    noise.perm[0] = noise.perm[256] = static_cast<std::uint8_t>(noise.perm[0] ^ 1);
    batch.Noise(xyz.data(), actual.data(), 8);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_PRED2(same_result, expected[i], actual[i]) << "point " << i;
}

}  // namespace
