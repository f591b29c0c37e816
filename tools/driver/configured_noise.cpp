/*
 * Rounds the host's current frame to a whole number and has a new noise object read its parameters
 * from the property there.
 */
#include "configured_noise.h"

#include "tq_functions.h"

namespace vorrel {

tq_xsi::tq_cPerlin_noise ConfiguredNoise(standin::Host& host, const XSI::CustomProperty& property) {
    tq_xsi::tq_cPerlin_noise noise;
    float frame_number = static_cast<float>(tq_xsi::tq_round(host.Frame()));
    XSI::Property settings(property);
    noise.GetParameters(settings, true, frame_number);
    return noise;
}

}  // namespace vorrel
