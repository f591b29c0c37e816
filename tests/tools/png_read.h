// Reading the pictures that `vorrel` writes, to look at what they show.
#ifndef VORREL_TESTS_TOOLS_PNG_READ_H
#define VORREL_TESTS_TOOLS_PNG_READ_H

#include <filesystem>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // rows from the top; empty when the file is no PNG
    // The share of pixels that differ from the top-left one (the background).
    double CoveredShare() const;
    // The number of distinct grey values (of the red channel).
    int DistinctLevels() const;
    // The pixel's red, green and blue (and alpha), x from the left, y from the top.
    const unsigned char* At(int x, int y) const;
    // Whether the pixel is the top-left one's colour (the background).
    bool IsBackground(int x, int y) const;
};

Picture ReadPng(const std::filesystem::path& path);

#endif
