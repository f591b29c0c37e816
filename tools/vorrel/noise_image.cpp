/*
 * Samples a slice of the noise at height z over the extent and writes it as a grey picture, with
 * the noise's clamp range stretched from black to white.
 */
#include "noise_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "png_file.h"

namespace vorrel {

void WriteNoiseImage(const tq_xsi::tq_cPerlin_noise& noise, const std::filesystem::path& png, ImageSize size,
                     Extent extent, double z) {
    double low = noise.clamp_min, high = noise.clamp_max;
    // Written as a negation so that a NaN bound falls back to 0..1 too, as an empty or reversed
    // range does.
    if (!(high > low)) {
        low = 0.0;
        high = 1.0;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int row = 0; row < size.height; ++row)
        for (int column = 0; column < size.width; ++column) {
            tq_xsi::tq_sVec3<double> p;
            // Samples sit at pixel centres: four columns over 0..8 give 1, 3, 5 and 7.
            p.x = extent.x0 + (column + 0.5) / size.width * (extent.x1 - extent.x0);
            p.y = extent.y1 - (row + 0.5) / size.height * (extent.y1 - extent.y0);
            p.z = z;
            double t = (noise.Noise(p) - low) / (high - low);
            // Clamping would let NaN through to lround, so it becomes black here.
            if (!std::isfinite(t)) t = 0.0;
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(column)] =
                static_cast<unsigned char>(std::lround(std::clamp(t, 0.0, 1.0) * 255.0));
        }
    WritePng(png, size.width, size.height, PixelFormat::Grey, pixels);
}

}  // namespace vorrel
