/*
 * Checks the colours that Ramp gives at both ends, at two places between them and for input that
 * is not a position on the ramp, each channel within 1e-6.
 */
#include "displacement_ramp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RampCase {
    const char* name;
    double t;
    vorrel::RampColour expected;
};

// The view's stops: a preview and the view must colour a point alike.
TEST(DisplacementRamp, GivesTheViewsColoursFromLeastToMostMoved) {
    // Values outside 0 to 1 take the colour of the nearer end. NaN, which compares false with both
    // ends, must take the least moved colour.
    const RampCase cases[] = {
        {"least moved", 0.0, {0.19f, 0.07f, 0.23f}},
        {"between the first two stops", 1.0 / 12, {0.23f, 0.30f, 0.605f}},
        {"half way", 0.5, {0.64f, 0.99f, 0.24f}},
        {"most moved", 1.0, {0.48f, 0.02f, 0.01f}},
        {"below the range", -2.0, {0.19f, 0.07f, 0.23f}},
        {"above the range", 7.0, {0.48f, 0.02f, 0.01f}},
        {"not a number", std::nan(""), {0.19f, 0.07f, 0.23f}},
    };
    for (const RampCase& c : cases) {
        const vorrel::RampColour got = vorrel::Ramp(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.name;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.name;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.name;
    }
}

}  // namespace
