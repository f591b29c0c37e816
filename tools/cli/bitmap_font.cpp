/*
 * Draws short labels onto a canvas from a fixed bitmap table, one byte per pixel row. Glyph looks
 * a character up in the table, and DrawText paints each set bit as a square block of pixels,
 * putting kMissing where the lookup finds nothing. TextWidth and DrawText both step by kAdvance,
 * so a label measured with one and painted with the other has the same size.
 */
#include "bitmap_font.h"

#include <array>

namespace vorrel {
namespace {

struct GlyphRows {
    char c;
    // Bits 4 to 0 are the columns from left to right; the top three bits stay clear. If a
    // character were entered twice, its first entry would be the one drawn.
    std::array<std::uint8_t, kGlyphHeight> rows;
};

// clang-format off
constexpr GlyphRows kGlyphs[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {' ', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'c', {0b00000, 0b00000, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'d', {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111}},
    {'e', {0b00000, 0b00000, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110}},
    {'f', {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000}},
    {'i', {0b00100, 0b00000, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001}},
    {'n', {0b00000, 0b00000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'o', {0b00000, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'s', {0b00000, 0b00000, 0b01111, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'t', {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
};
// clang-format on

constexpr std::uint8_t kMissing[kGlyphHeight] = {0b11111, 0b11111, 0b11111, 0b11111, 0b11111, 0b11111, 0b11111};

// One font pixel of space between characters.
constexpr int kAdvance = kGlyphWidth + 1;

}  // namespace

const std::uint8_t* Glyph(char c) {
    for (const GlyphRows& g : kGlyphs)
        if (g.c == c) return g.rows.data();
    return nullptr;
}

const std::string& FontCharacters() {
    static const std::string all = [] {
        std::string s;
        for (const GlyphRows& g : kGlyphs) s += g.c;
        return s;
    }();
    return all;
}

int TextWidth(const std::string& text, int scale) {
    if (text.empty()) return 0;
    // The last character has no gap after it, hence the minus one: three characters at scale 2
    // give (3 * 6 - 1) * 2 = 34 pixels. Empty text returns early because the formula would give it
    // -scale.
    return (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

void DrawText(const RgbaCanvas& canvas, int x, int y, int scale, const std::string& text, Rgb colour) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Works byte by byte, so a UTF-8 character of two bytes comes out as two boxes, and
        // TextWidth counts it as two as well.
        const std::uint8_t* rows = Glyph(text[k]);
        if (!rows) rows = kMissing;
        const int left = x + static_cast<int>(k) * kAdvance * scale;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Column 0 tests bit 4 and column 4 tests bit 0, so the top row of '1', 0b00100,
                // sets only column 2. Clear bits paint nothing and leave the canvas as it was.
                if (!(rows[row] & (1u << (kGlyphWidth - 1 - column)))) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) canvas.Set(left + column * scale + dx, y + row * scale + dy, colour);
            }
    }
}

}  // namespace vorrel
