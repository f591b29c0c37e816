// CTime: frames, seconds and milliseconds.
#include <gtest/gtest.h>

#include "xsi_math.h"

using XSI::CTime;

TEST(CTime, DefaultIsFrameZeroAtThirty) {
    CTime t;
    EXPECT_EQ(t.GetTime(), 0.0);
    EXPECT_EQ(t.GetFrameRate(), 30.0);
}

TEST(CTime, Units) {
    EXPECT_EQ(CTime::Seconds, 0);
    CTime t(45.0, 30.0);
    EXPECT_EQ(t.GetTime(CTime::Frames), 45.0);
    // Seconds are frames divided by the rate: 45 / 30 = 1.5, and milliseconds are 1000 times that.
    EXPECT_EQ(t.GetTime(CTime::Seconds), 1.5);
    EXPECT_EQ(t.GetTime(CTime::Milliseconds), 1500.0);
    EXPECT_EQ(t.GetTime(static_cast<CTime::Unit>(0)), 1.5);  // unit 0 is seconds
    // PutTime takes frames, so 12 frames at the new rate of 24 are half a second.
    t.PutTime(12.0);
    t.PutFrameRate(24.0);
    EXPECT_EQ(t.GetTime(CTime::Seconds), 0.5);
    t.PutFrameRate(0.0);
    EXPECT_EQ(t.GetTime(CTime::Seconds), 0.0);  // no division by zero
}
