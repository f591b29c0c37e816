// A tiny 5 by 7 pixel font for the preview's legend: the off-screen OpenGL library has
// no text of its own. It knows the digits, ". - +", the space and the letters that
// numbers and the legend's words use.
#ifndef VORREL_TOOLS_BITMAP_FONT_H
#define VORREL_TOOLS_BITMAP_FONT_H

#include <cstdint>
#include <string>

#include "rgba_canvas.h"

namespace vorrel {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The glyph's rows from the top, the leftmost pixel in bit 4; nullptr for a character
// the font does not have.
const std::uint8_t* Glyph(char c);

// Every character the font has, for the tests.
const std::string& FontCharacters();

// The width in pixels of text drawn at scale (each font pixel scale by scale pixels).
int TextWidth(const std::string& text, int scale);

// text with its top-left corner at (x, y); characters the font does not have are drawn
// as a filled box, so that a missing glyph shows rather than vanishing.
void DrawText(const RgbaCanvas& canvas, int x, int y, int scale, const std::string& text, Rgb colour);

}  // namespace vorrel

#endif
