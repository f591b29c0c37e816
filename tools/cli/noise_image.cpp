/*
 * Samples the noise at the centre of each pixel, one row at a time, scales the values to grey
 * levels and hands the finished picture to WritePng.
 */
#include "noise_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "png_file.h"
#include "tq_perlin_noise_fast.h"

namespace vorrel {

void WriteNoiseImage(const tq_xsi::tq_cPerlin_noise& noise, const std::filesystem::path& png, ImageSize size,
                     Extent extent, double z) {
    double low = noise.clamp_min, high = noise.clamp_max;
    // Written as a negation so that a NaN limit also falls back to 0..1; the division below then
    // has a range above zero.
    if (!(high > low)) {
        low = 0.0;
        high = 1.0;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    // A row at a time through the batch path, which samples as noise.Noise does.
    const tq_xsi::tq_cPerlin_noise_batch batch(noise);
    const std::size_t width = static_cast<std::size_t>(size.width);
    std::vector<double> row_points(3 * width), row_values(width);
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
            double* p = &row_points[3 * static_cast<std::size_t>(column)];
            // With four columns over 0..1 the samples lie at 0.125, 0.375, 0.625 and 0.875. Rows
            // count down from y1, because a PNG's first row is the top one.
            p[0] = extent.x0 + (column + 0.5) / size.width * (extent.x1 - extent.x0);
            p[1] = extent.y1 - (row + 0.5) / size.height * (extent.y1 - extent.y0);
            p[2] = z;
        }
        batch.Noise(row_points.data(), row_values.data(), width);
        for (int column = 0; column < size.width; ++column) {
            double t = (row_values[static_cast<std::size_t>(column)] - low) / (high - low);
            // NaN would pass through clamp unchanged, so it is made black first.
            if (!std::isfinite(t)) t = 0.0;
            // For a range of -1..1 a value of 0 gives t = 0.5, then 127.5, which rounds to 128.
            pixels[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] =
                static_cast<unsigned char>(std::lround(std::clamp(t, 0.0, 1.0) * 255.0));
        }
    }
    WritePng(png, size.width, size.height, PixelFormat::Grey, pixels);
}

}  // namespace vorrel
