/*
 * Checks easing curves at both ends and at chosen points between, calling each as a plain function
 * of time, start value, change and duration.
 */
#include <gtest/gtest.h>

#include "platform/core/Easing.hpp"

using platform::Easing;

TEST(Easing, EveryCurveStartsAndEndsOnItsValues) {
    using Curve = double (*)(double, double, double, double);
    // The third argument is a change, not an end value, so each curve must finish at 10 + 90 =
    // 100.
    for (Curve curve : {&Easing::linear, &Easing::quadraticIn, &Easing::quadraticOut, &Easing::quadraticInOut,
                        &Easing::quinticOut, &Easing::elasticOut}) {
        EXPECT_NEAR(curve(0, 10, 90, 8), 10, 1e-9);
        EXPECT_NEAR(curve(8, 10, 90, 8), 100, 1e-9);
        EXPECT_EQ(curve(3, 10, 90, 0), 100);  // no duration: at the end at once
    }
}

TEST(Easing, MidpointsHaveTheirShapes) {
    EXPECT_DOUBLE_EQ(Easing::linear(5, 0, 100, 10), 50);
    EXPECT_DOUBLE_EQ(Easing::quadraticIn(5, 0, 100, 10), 25);
    EXPECT_DOUBLE_EQ(Easing::quadraticOut(5, 0, 100, 10), 75);
    EXPECT_DOUBLE_EQ(Easing::quadraticInOut(5, 0, 100, 10), 50);
    // A quarter of the way: 2 * 0.25 * 0.25 * 100 = 12.5.
    EXPECT_DOUBLE_EQ(Easing::quadraticInOut(2.5, 0, 100, 10), 12.5);
    // 1 - 0.5 to the fifth power is 0.96875.
    EXPECT_DOUBLE_EQ(Easing::quinticOut(5, 0, 100, 10), 96.875);
    // Elastic overshoots the end before settling.
    double highest = 0;
    for (int t = 1; t < 40; ++t) highest = std::max(highest, Easing::elasticOut(t, 0, 100, 40));
    EXPECT_GT(highest, 100);
}
