/*
 * Paints the colour scale straight into the picture's pixels, one column at a time, then writes
 * the two end distances and the caption on one shared text line below it.
 */
#include "preview_legend.h"

#include <cmath>
#include <cstdio>

#include "bitmap_font.h"
#include "displacement_ramp.h"

namespace vorrel {

std::string LegendNumber(double distance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", distance);
    return text;
}

void DrawLegend(const RgbaCanvas& canvas, double least, double most) {
    const int top = canvas.height - kLegendHeight;
    const int left = kLegendInset, right = canvas.width - kLegendInset;
    for (int x = left; x < right; ++x) {
        // Dividing by one less than the width makes the last column exactly 1: on a 512-pixel
        // canvas x runs from 16 to 495, giving 479 / 479. A ramp one column wide takes 0, which
        // avoids dividing by zero.
        const RampColour c = Ramp(right - left > 1 ? static_cast<double>(x - left) / (right - left - 1) : 0.0);
        const Rgb rgb = {static_cast<unsigned char>(std::lround(c.r * 255.0f)), static_cast<unsigned char>(std::lround(c.g * 255.0f)),
                         static_cast<unsigned char>(std::lround(c.b * 255.0f))};
        for (int y = top + kLegendRampTop; y < top + kLegendRampTop + kLegendRampHeight; ++y) canvas.Set(x, y, rgb);
    }
    const int y = top + kLegendTextTop;
    const std::string low = LegendNumber(least), high = LegendNumber(most), words = "scene units moved";
    DrawText(canvas, left, y, kLegendTextScale, low, kLegendText);
    DrawText(canvas, right - TextWidth(high, kLegendTextScale), y, kLegendTextScale, high, kLegendText);
    DrawText(canvas, (canvas.width - TextWidth(words, kLegendTextScale)) / 2, y, kLegendTextScale, words, kLegendText);
}

}  // namespace vorrel
