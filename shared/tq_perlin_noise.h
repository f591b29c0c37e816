// tq_cPerlin_noise: four-dimensional improved Perlin noise, summed over octaves,
// remapped and clamped; configured from the noise parameters of a host property.
#ifndef TQ_PERLIN_NOISE_H
#define TQ_PERLIN_NOISE_H

#include <cstdint>

#include "tq_common.h"
#include "xsi_ppglayout.h"
#include "xsi_sceneitem.h"

namespace tq_xsi {

// The quintic fade curve f*f*f*(f*(f*6 - 15) + 10); f is not changed.
double perlin_fade(double& f);
// The dot product of the offset (x, y, z, w) with the gradient that the low 5 bits
// of hash select: three of the components with signs, one left out.
double perlin_grad(int hash, double x, double y, double z, double w);
// v*(hi - lo) + lo; v is not changed.
double perlin_scale(double& v, double lo, double hi);
// lo when lo > v, else hi when v > hi, else v (so NaN passes through).
double perlin_clamp(double& v, double& lo, double& hi);

// A plain value: construct, configure with GetParameters, then sample with Noise.
// The fields are public so that tests can configure and inspect an evaluator
// directly; the system itself sets them only through GetParameters.
class tq_cPerlin_noise {
public:
    tq_cPerlin_noise();
    ~tq_cPerlin_noise();

    // One sample of the 4D kernel at a point of noise space, neither scaled nor
    // clamped. Reads only perm.
    double Noise_step_4D(double x, double y, double z, double w) const;
    // The final noise value of a sample point: matrix, frequency, octaves, remap, clamp.
    double Noise(tq_sVec3<double> point) const;
    float Noise(tq_sVec3<float> point) const;

    // Copies the 21 noise parameters of property into the fields and builds matrix,
    // the inverse of the noise transform. current: read at the current time, else at
    // frame (the rotation order is always read at the current time).
    void GetParameters(XSI::Property& property, bool current, float& frame);

    // Fields in declaration order. The settings start at zero until configured.
    bool active = false;
    std::uint8_t perm[512];
    std::int32_t type = 0;
    std::int32_t complexity = 0;
    double frequency = 0.0;
    double frequency_mul = 0.0;
    double decay = 0.0;
    double time = 0.0;
    double clamp_min = 0.0;
    double clamp_max = 0.0;
    double noise_min = 0.0;
    double noise_max = 0.0;
    tq_sMat4<double> matrix;
};

// Adds the 21 noise parameters, Perlin_active defaulting to active.
void Perlin_noise_add_paramters_to_property(XSI::CustomProperty& property, const bool& active);
// The "Features", "Range" and "Clamp" groups, after the Perlin_active item when show_active.
void Perlin_noise_add_paramters_to_layout_1_features(XSI::PPGLayout& layout, const bool& show_active);
// The "Scaling", "Rotation" and "Position" groups.
void Perlin_noise_add_paramters_to_layout_2_transform(XSI::PPGLayout& layout);

}  // namespace tq_xsi

#endif
