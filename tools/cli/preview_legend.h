// The preview's legend, in a band along the bottom of the picture: the colour ramp from
// the least moved point to the most moved, the two distances under its ends in scene
// units, and the words "scene units moved" between them.
#ifndef VORREL_TOOLS_PREVIEW_LEGEND_H
#define VORREL_TOOLS_PREVIEW_LEGEND_H

#include <string>

#include "rgba_canvas.h"

namespace vorrel {

// The band's height in pixels; the geometry is drawn above it.
constexpr int kLegendHeight = 48;
// Where the ramp lies in the band, from the band's top, and how far in from each side.
constexpr int kLegendRampTop = 4, kLegendRampHeight = 12, kLegendInset = 16;
constexpr int kLegendTextTop = 20, kLegendTextScale = 2;
constexpr Rgb kLegendText = {210, 210, 215};

// A distance as the legend writes it: four significant digits, the exponent form for
// very small and large ones.
std::string LegendNumber(double distance);

// Draws over the bottom kLegendHeight rows of canvas.
void DrawLegend(const RgbaCanvas& canvas, double least, double most);

}  // namespace vorrel

#endif
