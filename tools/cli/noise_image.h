// A grey picture of a configured noise evaluator over a rectangle of the plane z = Z.
#ifndef VORREL_TOOLS_NOISE_IMAGE_H
#define VORREL_TOOLS_NOISE_IMAGE_H

#include <filesystem>

#include "arguments.h"
#include "tq_perlin_noise.h"

namespace vorrel {

// Pixel centres sample the rectangle, the top row at Y1; the evaluator's clamp range
// maps to black..white.
void WriteNoiseImage(const tq_xsi::tq_cPerlin_noise& noise, const std::filesystem::path& png, ImageSize size,
                     Extent extent, double z);

}  // namespace vorrel

#endif
