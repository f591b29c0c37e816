// A picture being drawn on the processor: 8-bit RGBA rows from the top.
#ifndef VORREL_TOOLS_RGBA_CANVAS_H
#define VORREL_TOOLS_RGBA_CANVAS_H

#include <cstddef>
#include <vector>

namespace vorrel {

struct Rgb {
    unsigned char r, g, b;
};

struct RgbaCanvas {
    std::vector<unsigned char>& rgba;  // width * height * 4 bytes
    int width, height;

    // Pixels outside the picture are left alone, so that text may run off an edge.
    void Set(int x, int y, Rgb c) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
};

}  // namespace vorrel

#endif
