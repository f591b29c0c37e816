#include "settings_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "configured_noise.h"
#include "number_text.h"

namespace vorrel {
namespace {

bool IsIdentity(const std::array<double, 16>& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[static_cast<std::size_t>(4 * r + c)] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

std::array<double, 3> Times(const std::array<double, 3>& p, const double* m) {
    return {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
}

// The largest magnitude of a noise-space coordinate that the first octave gives any point
// of the object's box: an affine map takes its extremes over a box at its corners.
double LargestFirstOctaveCoordinate(const SeenSettings& seen, const CheckedObject& object) {
    double largest = std::fabs(seen.noise.frequency * seen.noise.time);
    for (int corner = 0; corner < 8; ++corner) {
        std::array<double, 3> p{corner & 1 ? object.high[0] : object.low[0], corner & 2 ? object.high[1] : object.low[1],
                                corner & 4 ? object.high[2] : object.low[2]};
        if (seen.swim && object.transform) p = Times(p, object.transform->data());
        p = Times(p, seen.noise.matrix.m);
        for (double c : p) largest = std::max(largest, std::fabs(c * seen.noise.frequency));
        if (std::any_of(p.begin(), p.end(), [](double c) { return std::isnan(c); })) return HUGE_VAL;
    }
    return largest;
}

std::string Rounded(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The noise lattice's cells are numbered by 32-bit integers; beyond them every point
// falls into cell 0 and the noise degenerates.
std::optional<std::string> LatticeWarning(const SeenSettings& seen, const CheckedObject& object) {
    constexpr double kLatticeLimit = 2147483648.0;
    double largest = LargestFirstOctaveCoordinate(seen, object);
    for (int octave = 0; octave < seen.noise.complexity; ++octave) {
        if (largest >= kLatticeLimit) {
            return object.name + ": from octave " + std::to_string(octave + 1) + " of " +
                   std::to_string(seen.noise.complexity) + " the noise coordinates reach " + Rounded("%.4g", largest) +
                   ", beyond the noise lattice's 32-bit range (2147483648), where the noise degenerates (lower "
                   "Perlin_frequency, Perlin_frequency_mul or Perlin_complexity, or bring the points nearer the "
                   "origin)";
        }
        largest *= seen.noise.frequency_mul;
    }
    return std::nullopt;
}

// The least and the greatest value the evaluator can return. The kernel stays within 2:
// a corner's value is a sum of three of the point's offsets from it, and along each axis
// the fade-weighted offsets average at most 1/2. The octaves add that times their
// amplitudes; the remap is linear, so the sum's extremes bound it, and the clamp keeps
// what it can reach of them.
struct NoiseReach {
    double least = 0.0;
    double greatest = 0.0;
    double Magnitude() const { return std::max(std::fabs(least), std::fabs(greatest)); }
};

NoiseReach ReachOf(const tq_xsi::tq_cPerlin_noise& noise) {
    double amplitudes = 0.0;
    if (noise.type == 0) {
        double amplitude = 1.0;
        for (int octave = 0; octave < noise.complexity; ++octave) {
            amplitudes += std::fabs(amplitude);
            amplitude *= noise.decay;
        }
    }
    const auto remapped = [&](double sum) {
        return noise.noise_min + (0.5 + 0.5 * sum) * (noise.noise_max - noise.noise_min);
    };
    const double low = std::min(remapped(-2.0 * amplitudes), remapped(2.0 * amplitudes));
    const double high = std::max(remapped(-2.0 * amplitudes), remapped(2.0 * amplitudes));
    if (noise.clamp_min <= noise.clamp_max)
        return {std::clamp(low, noise.clamp_min, noise.clamp_max), std::clamp(high, noise.clamp_min, noise.clamp_max)};
    // Crossed bounds: a sum below clamp_min gives clamp_min, every other sum clamp_max.
    if (high < noise.clamp_min) return {noise.clamp_min, noise.clamp_min};
    if (low >= noise.clamp_min) return {noise.clamp_max, noise.clamp_max};
    return {noise.clamp_max, noise.clamp_min};
}

// The largest move of a point along a unit normal over the frames whose settings these
// are (the surface decay only ever lowers it), and the noise at that frame.
struct LargestMove {
    double length = 0.0;
    double displacement = 0.0;
    NoiseReach noise;
};

LargestMove LargestMoveOver(const std::vector<SeenSettings>& frames) {
    LargestMove largest;
    for (const SeenSettings& s : frames) {
        const NoiseReach noise = ReachOf(s.noise);
        const double length = std::fabs(s.displacement) * noise.Magnitude();
        if (length > largest.length) largest = {length, s.displacement, noise};
    }
    return largest;
}

double Diagonal(const CheckedObject& object) {
    const double dx = object.high[0] - object.low[0], dy = object.high[1] - object.low[1],
                 dz = object.high[2] - object.low[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// To one significant figure: a suggestion, not a measurement.
double OneFigure(double value) {
    const double unit = std::pow(10.0, std::floor(std::log10(value)));
    return std::round(value / unit) * unit;
}

// Noise of a scene unit's size on an object a tenth of one across turns it into a ball;
// a point of no size (a diagonal of 0) has no shape to lose.
std::optional<std::string> ScaleWarning(const LargestMove& move, const CheckedObject& object) {
    const double diagonal = Diagonal(object);
    if (diagonal == 0.0 || !(move.length > diagonal)) return std::nullopt;
    const double fitting = std::copysign(OneFigure(diagonal / (10.0 * move.noise.Magnitude())), move.displacement);
    const bool both_ways = move.noise.least < 0.0 && move.noise.greatest > 0.0;
    return object.name + ": the settings can move a point by up to " + Rounded("%.4g", move.length) +
           ", more than the diagonal of its bounding box (" + Rounded("%.4g", diagonal) +
           "); a Displacement of about " + Rounded("%.6g", fitting) +
           " moves points by about a tenth of that at most" +
           (both_ways ? "" : ", and --preset centred (noise from -0.5 to 0.5) moves them both ways");
}

template <typename Holds>
bool AtEveryFrame(const std::vector<SeenSettings>& frames, Holds holds) {
    return std::all_of(frames.begin(), frames.end(), holds);
}

// As a value of the host's single-precision ranges is written: 0.8, not 0.800000011920929.
std::string Number(double value) {
    const float single = static_cast<float>(value);
    return static_cast<double>(single) == value ? mesh::ShortestText(single) : mesh::ShortestText(value);
}

}  // namespace

void BoundPoints(const double* xyz, std::size_t count, CheckedObject& object) {
    object.low = {0, 0, 0};
    object.high = {0, 0, 0};
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 3; ++c) {
            const double v = xyz[3 * i + c];
            if (i == 0 || v < object.low[c]) object.low[c] = v;
            if (i == 0 || v > object.high[c]) object.high[c] = v;
        }
}

SeenSettings SeeSettings(standin::Host& host, const XSI::CustomProperty& property) {
    SeenSettings seen;
    seen.swim = static_cast<bool>(property.GetParameterValue(XSI::CString(L"Swim")));
    seen.active = static_cast<bool>(property.GetParameterValue(XSI::CString(L"Perlin_active")));
    seen.surface_decay = static_cast<int>(property.GetParameterValue(XSI::CString(L"Surface_decay")));
    seen.displacement = static_cast<double>(property.GetParameterValue(XSI::CString(L"Displacement")));
    seen.noise = ConfiguredNoise(host, property);
    return seen;
}

std::vector<double> FramesToCheck(double first, double last, const ParameterPlan& plan) {
    std::set<double> at{first, last};
    for (const ParameterKey& k : plan.keys)
        if (k.frame > first && k.frame < last) at.insert(k.frame);
    return {at.begin(), at.end()};
}

std::vector<SettingWarning> CheckSettings(const std::vector<SeenSettings>& frames,
                                          const std::vector<CheckedObject>& objects, const std::string& subject) {
    std::vector<SettingWarning> warnings;
    const bool swim = std::any_of(frames.begin(), frames.end(), [](const SeenSettings& s) { return s.swim; });
    const bool placed = std::any_of(objects.begin(), objects.end(),
                                    [](const CheckedObject& o) { return o.transform && !IsIdentity(*o.transform); });
    if (swim && !placed)
        warnings.push_back({"Swim", "Swim is on, but " + subject +
                                        " gives its geometry no transform: world space is object space, so Swim "
                                        "changes nothing"});
    const bool nurbs = std::any_of(objects.begin(), objects.end(), [](const CheckedObject& o) { return o.nurbs; });
    for (const SeenSettings& s : frames)
        if (s.surface_decay != 0 && !nurbs) {
            warnings.push_back({"Surface_decay", "Surface_decay=" + std::to_string(s.surface_decay) +
                                                     " fades NURBS surfaces only, and " + subject +
                                                     " has none: it changes nothing"});
            break;
        }
    for (const SeenSettings& s : frames)
        if (s.noise.type != 0) {
            warnings.push_back({"Perlin_type", "Perlin_type=" + std::to_string(s.noise.type) +
                                                   " is no noise type (the only one is 0, Perlin): the noise is the "
                                                   "same at every point"});
            break;
        }
    if (AtEveryFrame(frames, [](const SeenSettings& s) { return !s.active; }))
        warnings.push_back({"Perlin_active", "Perlin_active is off, but the deformer does not read it: the noise "
                                             "acts all the same (Mute turns the deformer off)"});
    if (AtEveryFrame(frames, [](const SeenSettings& s) { return s.noise.clamp_min > s.noise.clamp_max; }))
        warnings.push_back({"Perlin_clamp_min", "Perlin_clamp_min (" + Number(frames[0].noise.clamp_min) +
                                                    ") is above Perlin_clamp_max (" +
                                                    Number(frames[0].noise.clamp_max) +
                                                    "): every point gets one of the two, so the result is flat"});
    if (AtEveryFrame(frames, [](const SeenSettings& s) { return s.noise.noise_min == s.noise.noise_max; }))
        warnings.push_back({"Perlin_noise_min", "Perlin_noise_min equals Perlin_noise_max (" +
                                                    Number(frames[0].noise.noise_min) +
                                                    "): the noise is the same at every point, so every point "
                                                    "moves by the same amount"});
    if (AtEveryFrame(frames, [](const SeenSettings& s) { return s.displacement == 0.0; }))
        warnings.push_back({"Displacement", "Displacement is 0: no point moves"});
    const LargestMove move = LargestMoveOver(frames);
    for (const CheckedObject& o : objects)
        if (std::optional<std::string> scale = ScaleWarning(move, o)) warnings.push_back({"Displacement", *scale});
    for (const CheckedObject& o : objects)
        for (const SeenSettings& s : frames)
            if (std::optional<std::string> lattice = LatticeWarning(s, o)) {
                warnings.push_back({"Perlin_frequency", *lattice});
                break;
            }
    return warnings;
}

}  // namespace vorrel
