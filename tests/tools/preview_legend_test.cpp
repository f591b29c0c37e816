/*
 * Checks the legend drawn at the foot of a preview image, from how its numbers are spelled to
 * where its pixels land. The number table needs no canvas, while the drawing tests share a fixture
 * that gives each call a zeroed RGBA buffer and tells a drawn pixel by its alpha. Positions are
 * computed from the legend's own layout constants, so a changed constant moves the expected places
 * along with the drawing. The colour ramp is compared with the ramp function itself, and the text
 * with the same strings drawn alone on a second canvas.
 */
#include "preview_legend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bitmap_font.h"
#include "displacement_ramp.h"

namespace {

using vorrel::kLegendHeight;

struct NumberCase {
    double distance;
    const char* text;
};

TEST(PreviewLegend, WritesDistancesInFourSignificantDigits) {
    // Four significant digits round 0.123456 to 0.1235 and drop trailing zeros. The exponent form
    // takes over when the value is too large or too small for them: 123456 becomes 1.235e+05 and
    // 1.5e-7 stays an exponent.
    const NumberCase cases[] = {{0.0, "0"},          {0.31, "0.31"},     {0.123456, "0.1235"}, {14.1421356, "14.14"},
                                {39.76, "39.76"},    {1.5e-7, "1.5e-07"}, {123456.0, "1.235e+05"}, {1e300, "1e+300"},
                                {INFINITY, "inf"}, {std::nan(""), "nan"}};
    for (const NumberCase& c : cases) {
        EXPECT_EQ(vorrel::LegendNumber(c.distance), c.text) << c.distance;
        // A number is of use only if the font can draw it, so the letters of "inf" and "nan" and
        // the signs of an exponent need glyphs as well.
        for (char ch : vorrel::LegendNumber(c.distance)) EXPECT_NE(vorrel::Glyph(ch), nullptr) << c.text;
    }
}

class LegendDrawn : public ::testing::Test {
protected:
    static constexpr int kWidth = 512, kHeight = 512;
    std::vector<unsigned char> Draw(double least, double most) const {
        std::vector<unsigned char> rgba(kWidth * kHeight * 4, 0);
        vorrel::DrawLegend(vorrel::RgbaCanvas{rgba, kWidth, kHeight}, least, most);
        return rgba;
    }
    // Rows follow one another from the top, four bytes a pixel: x 10, y 1 starts at byte (512 +
    // 10) * 4 = 2088.
    static const unsigned char* At(const std::vector<unsigned char>& rgba, int x, int y) { return &rgba[(y * kWidth + x) * 4]; }
    // The buffer starts as zeros, so a nonzero alpha byte shows that something was drawn there.
    static bool Drawn(const std::vector<unsigned char>& rgba, int x, int y) { return At(rgba, x, y)[3] != 0; }
};

TEST_F(LegendDrawn, StaysInItsBandAndLaysTheRampFromLeastToMostMoved) {
    const std::vector<unsigned char> rgba = Draw(0.5, 2.0);
    for (int y = 0; y < kHeight - kLegendHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_FALSE(Drawn(rgba, x, y)) << x << "," << y;
    const int row = kHeight - kLegendHeight + vorrel::kLegendRampTop;
    const int left = vorrel::kLegendInset, right = kWidth - vorrel::kLegendInset - 1;
    EXPECT_FALSE(Drawn(rgba, left - 1, row));
    EXPECT_FALSE(Drawn(rgba, right + 1, row));
    // left + right + 1 equals kWidth, so the middle sample lies at x = 256. An even number of
    // pixels has none exactly at t = 0.5, which is one reason for the tolerance of two colour
    // steps.
    for (const auto& [x, t] : {std::pair{left, 0.0}, std::pair{(left + right + 1) / 2, 0.5}, std::pair{right, 1.0}}) {
        const vorrel::RampColour c = vorrel::Ramp(t);
        const unsigned char* got = At(rgba, x, row);
        EXPECT_NEAR(got[0], c.r * 255, 2.0) << x;
        EXPECT_NEAR(got[1], c.g * 255, 2.0) << x;
        EXPECT_NEAR(got[2], c.b * 255, 2.0) << x;
    }
    // The ramp changes across and not down, so the left column repeats its first pixel over the
    // full ramp height.
    for (int y = row; y < row + vorrel::kLegendRampHeight; ++y) EXPECT_EQ(std::memcmp(At(rgba, left, y), At(rgba, left, row), 4), 0);
}

TEST_F(LegendDrawn, WritesTheLeastMovedUnderTheLeftEndAndTheMostMovedUnderTheRight) {
    // Each number drawn alone, where the legend puts it.
    auto text_only = [&](const std::string& text, int x) {
        std::vector<unsigned char> rgba(kWidth * kHeight * 4, 0);
        vorrel::DrawText(vorrel::RgbaCanvas{rgba, kWidth, kHeight}, x, kHeight - kLegendHeight + vorrel::kLegendTextTop,
                         vorrel::kLegendTextScale, text, vorrel::kLegendText);
        return rgba;
    };
    const std::vector<unsigned char> legend = Draw(0.25, 31.5);
    const int right = kWidth - vorrel::kLegendInset;
    const std::vector<unsigned char> low = text_only("0.25", vorrel::kLegendInset);
    // The right number ends at the inset, so its start is found by taking its width away from the
    // right edge.
    const std::vector<unsigned char> high = text_only("31.5", right - vorrel::TextWidth("31.5", vorrel::kLegendTextScale));
    const int top = kHeight - kLegendHeight + vorrel::kLegendTextTop;
    for (int y = top; y < top + vorrel::kGlyphHeight * vorrel::kLegendTextScale; ++y) {
        // This compares which pixels are covered, not their colours, in the outer 120 columns at
        // either end.
        for (int x = 0; x < 120; ++x) EXPECT_EQ(Drawn(legend, x, y), Drawn(low, x, y)) << x << "," << y;
        for (int x = kWidth - 120; x < kWidth; ++x) EXPECT_EQ(Drawn(legend, x, y), Drawn(high, x, y)) << x << "," << y;
    }
    // Changing just the greater distance must change the image, which a legend with fixed text
    // would not do.
    EXPECT_NE(Draw(0.25, 31.6), legend);
}

}  // namespace
