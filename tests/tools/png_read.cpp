/*
 * Decodes a PNG into RGBA bytes with libpng's simplified API and measures the result, taking the
 * top-left pixel as the background. A failed read gives an empty Picture, for which CoveredShare
 * and DistinctLevels return 0; At and IsBackground need a loaded picture and coordinates inside
 * it.
 */
#include "png_read.h"

#include <png.h>

#include <cstring>
#include <set>

Picture ReadPng(const std::filesystem::path& path) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return picture;
    image.format = PNG_FORMAT_RGBA;
    // The size follows from image.format, so the format must be set first.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return picture;
}

double Picture::CoveredShare() const {
    if (rgba.empty()) return 0.0;
    std::size_t covered = 0;
    // Comparing three bytes leaves alpha out.
    for (std::size_t i = 0; i < rgba.size(); i += 4) covered += std::memcmp(&rgba[i], &rgba[0], 3) != 0;
    return static_cast<double>(covered) / static_cast<double>(rgba.size() / 4);
}

int Picture::DistinctLevels() const {
    std::set<unsigned char> levels;
    for (std::size_t i = 0; i < rgba.size(); i += 4) levels.insert(rgba[i]);
    return static_cast<int>(levels.size());
}

const unsigned char* Picture::At(int x, int y) const {
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
}

bool Picture::IsBackground(int x, int y) const { return std::memcmp(At(x, y), &rgba[0], 3) == 0; }
