#include "displacement_ramp.h"

#include <algorithm>

namespace vorrel {

RampColour Ramp(double t) {
    // The same stops as the view's, so that a preview and the view colour alike.
    static const RampColour stops[] = {{0.19f, 0.07f, 0.23f}, {0.27f, 0.53f, 0.98f}, {0.10f, 0.89f, 0.71f}, {0.64f, 0.99f, 0.24f},
                                       {0.98f, 0.73f, 0.22f}, {0.89f, 0.27f, 0.04f}, {0.48f, 0.02f, 0.01f}};
    constexpr int last = static_cast<int>(sizeof stops / sizeof stops[0]) - 1;
    const double x = (t >= 0.0 ? std::min(t, 1.0) : 0.0) * last;  // NaN falls to the least moved
    const int i = std::min(last - 1, static_cast<int>(x));
    const float u = static_cast<float>(x - i);
    const RampColour& a = stops[i];
    const RampColour& b = stops[i + 1];
    return RampColour{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

}  // namespace vorrel
