#include "bitmap_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using vorrel::DrawText;
using vorrel::Glyph;
using vorrel::Rgb;
using vorrel::RgbaCanvas;

constexpr Rgb kInk = {255, 255, 255};

int Lit(const std::vector<unsigned char>& rgba) {
    int n = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) n += rgba[i + 3] != 0;
    return n;
}

TEST(BitmapFont, HasEveryCharacterOfTheLegendEachDrawnItsOwnWay) {
    for (char c : std::string("0123456789.-+e scenuitmovdaf")) EXPECT_NE(Glyph(c), nullptr) << "'" << c << "'";
    const std::string& all = vorrel::FontCharacters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        int lit = 0;
        for (int row = 0; row < vorrel::kGlyphHeight; ++row) {
            EXPECT_LT(Glyph(all[i])[row], 1u << vorrel::kGlyphWidth) << "'" << all[i] << "' is wider than the font";
            for (int b = 0; b < vorrel::kGlyphWidth; ++b) lit += (Glyph(all[i])[row] >> b) & 1;
        }
        EXPECT_EQ(lit == 0, all[i] == ' ') << "'" << all[i] << "'";
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(std::memcmp(Glyph(all[i]), Glyph(all[j]), vorrel::kGlyphHeight), 0) << "'" << all[i] << "' and '" << all[j] << "'";
    }
    EXPECT_EQ(Glyph('x'), nullptr);
}

TEST(BitmapFont, DrawsEachFontPixelAsAScaledSquare) {
    std::vector<unsigned char> rgba(40 * 20 * 4, 0);
    const RgbaCanvas canvas{rgba, 40, 20};
    DrawText(canvas, 1, 2, 2, "-", kInk);
    // '-' is the middle row, five pixels wide: a 10 by 2 bar.
    EXPECT_EQ(Lit(rgba), 20);
    for (int x = 1; x < 11; ++x)
        for (int y : {8, 9}) EXPECT_EQ(rgba[(y * 40 + x) * 4], 255) << x << "," << y;
    EXPECT_EQ(vorrel::TextWidth("-", 2), 10);
    EXPECT_EQ(vorrel::TextWidth("-+", 2), 22);
    EXPECT_EQ(vorrel::TextWidth("", 2), 0);
}

TEST(BitmapFont, ShowsAMissingCharacterAndClipsAtTheEdges) {
    std::vector<unsigned char> rgba(12 * 10 * 4, 0);
    DrawText(RgbaCanvas{rgba, 12, 10}, 0, 0, 1, "?", kInk);
    EXPECT_EQ(Lit(rgba), vorrel::kGlyphWidth * vorrel::kGlyphHeight);
    std::vector<unsigned char> edge(12 * 10 * 4, 0);
    DrawText(RgbaCanvas{edge, 12, 10}, -3, 6, 1, "?8", kInk);
    EXPECT_EQ(Lit(edge), 2 * 4 + 10);  // the box's two columns left in, and the 8's four top rows (3, 2, 2, 3)
}

}  // namespace
