// The evaluator's settings as one value, for the noise tests' tables of cases.
#ifndef VORREL_TESTS_SHARED_NOISE_SETTINGS_H
#define VORREL_TESTS_SHARED_NOISE_SETTINGS_H

#include <cstdint>

#include "tq_perlin_noise.h"

namespace vorrel_test {

struct NoiseFields {
    std::int32_t type, complexity;
    double frequency, frequency_mul, decay, time, noise_min, noise_max, clamp_min, clamp_max;
};

// What the default parameter values give.
constexpr NoiseFields kDefaultNoise = {0, 3, 0.256, 2.0, 0.5, 0.0, 0.0, 1.0, 0.0, 1.0};

// Sets every field of the evaluator that NoiseFields holds; the rest stay as they are.
inline void Configure(tq_xsi::tq_cPerlin_noise& noise, const NoiseFields& s) {
    noise.type = s.type;
    noise.complexity = s.complexity;
    noise.frequency = s.frequency;
    noise.frequency_mul = s.frequency_mul;
    noise.decay = s.decay;
    noise.time = s.time;
    noise.noise_min = s.noise_min;
    noise.noise_max = s.noise_max;
    noise.clamp_min = s.clamp_min;
    noise.clamp_max = s.clamp_max;
}

}  // namespace vorrel_test

#endif
