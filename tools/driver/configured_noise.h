// The noise evaluator exactly as the operator configures it on every evaluation, for
// sampling the noise without deforming anything.
#ifndef VORREL_TOOLS_CONFIGURED_NOISE_H
#define VORREL_TOOLS_CONFIGURED_NOISE_H

#include "standin.h"
#include "tq_perlin_noise.h"
#include "xsi.h"

namespace vorrel {

// From the settings property at the host's current frame.
tq_xsi::tq_cPerlin_noise ConfiguredNoise(standin::Host& host, const XSI::CustomProperty& property);

}  // namespace vorrel

#endif
