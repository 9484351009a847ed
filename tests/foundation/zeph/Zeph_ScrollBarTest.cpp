#include <gtest/gtest.h>

#include <cmath>

#include "foundation/zeph/ZephFixture.hpp"

namespace {

class Zeph_ScrollBarTest : public zephtest::ZephFixture {
protected:
    void press(double x, double y) { stage->pointerMove(x, y), stage->pointerDown(x, y); }
    void move(double x, double y) { stage->pointerMove(x, y); }
    void release(double x, double y) { stage->pointerUp(x, y); }
    // A drag on the list whose last move is 30 pixels down.
    void flickDown(double releaseX = 50) {
        press(50, 100);
        move(50, 141);
        move(50, 171);
        release(releaseX, 171);
    }
};

TEST_F(Zeph_ScrollBarTest, FlickOf30CoastsByTheSeries) {
    auto list = makeList(200);
    auto& bar = *list->scrollBar();
    bar.setScrollPosition(-8000);
    frame();
    flickDown();
    std::vector<double> series;
    while (bar.inertia != 0) {
        series.push_back(bar.inertia);
        frame();
        ASSERT_LT(series.size(), 200u);
    }
    ASSERT_GE(series.size(), 3u);
    EXPECT_DOUBLE_EQ(series[0], 30);
    EXPECT_DOUBLE_EQ(series[1], 30 * 0.98);
    EXPECT_DOUBLE_EQ(series[2], 30 * 0.98 * 0.98);
    EXPECT_NEAR(series[2], 28.812, 1e-9);
    // x 0.98 while above 25, then x 0.92 while above 4, then rest.
    for (std::size_t i = 1; i < series.size(); ++i) {
        const double factor = std::abs(series[i - 1]) > 25 ? 0.98 : 0.92;
        EXPECT_NEAR(series[i], series[i - 1] * factor, 1e-9) << i;
    }
    EXPECT_LE(std::abs(series.back()), 4);  // the resting tick
    EXPECT_GT(std::abs(series[series.size() - 2]), 4);
    EXPECT_DOUBLE_EQ(series[9], 30 * std::pow(0.98, 9));  // still above 25 after nine ticks
    EXPECT_LE(30 * std::pow(0.98, 10), 25.0 + 0.1);
}

TEST_F(Zeph_ScrollBarTest, SameDragReleasedOutsideDoesNotCoast) {
    auto list = makeList(200);
    list->scrollBar()->setScrollPosition(-8000);
    frame();
    bool stageSawRelease = false;
    press(50, 100);
    stage->addEventListener(platform::EventType::MouseUp, [&](platform::Event&) { stageSawRelease = true; });
    move(50, 141);
    move(50, 171);
    release(600, 171);  // right of the list
    EXPECT_EQ(list->scrollBar()->inertia, 0);
    EXPECT_FALSE(stageSawRelease);  // the bar stops the release outside for later listeners
}

TEST_F(Zeph_ScrollBarTest, CoastingIntoTheTopStopsThereWithoutInertia) {
    auto list = makeList(200);
    list->scrollBar()->setScrollPosition(-100);
    frame();
    flickDown();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(list->rowContainer()->y, 1);
    EXPECT_EQ(list->scrollBar()->inertia, 0);
}

TEST_F(Zeph_ScrollBarTest, ThumbStaysOpaqueThroughCoastingThenFadesOverTenTicks) {
    auto list = makeList(200);
    auto& bar = *list->scrollBar();
    EXPECT_EQ(bar.thumb()->alpha, 1);
    bar.setScrollPosition(-8000);
    frame();
    flickDown();
    EXPECT_EQ(bar.thumbOpacity(), 3);
    while (bar.inertia != 0) frame();
    EXPECT_EQ(bar.thumb()->alpha, 1) << bar.thumbOpacity();
    int ticks = 0;
    while (bar.touchTimerRunning()) {
        frame();
        ++ticks;
        if (ticks < 20) {  // with the resting tick, 20 ticks fully opaque
            EXPECT_EQ(bar.thumb()->alpha, 1);
        }
    }
    EXPECT_EQ(ticks, 29);  // the resting tick is already one step down
    EXPECT_EQ(bar.thumb()->alpha, 0);
}

TEST_F(Zeph_ScrollBarTest, OwnerHearsDownHoldAndUpForAStillPress) {
    auto list = makeList(200);
    auto& bar = *list->scrollBar();
    std::vector<std::string> calls;
    bar.onTouchDown = [&] { calls.push_back("down"); };
    bar.onTouchDelay = [&] { calls.push_back("delay"); };
    bar.onTouchMove = [&] { calls.push_back("move"); };
    bar.onTouchUp = [&] { calls.push_back("up"); };
    press(50, 100);
    move(90, 130);  // 30 down and sideways: under the threshold
    for (int i = 0; i < 6; ++i) frame();
    release(90, 140);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "delay", "up"}));
    EXPECT_EQ(list->rowContainer()->y, 1);
    EXPECT_EQ(bar.inertia, 0);
}

TEST_F(Zeph_ScrollBarTest, ContentThatFitsStaysAtTheTop) {
    auto list = makeList(3);
    auto& bar = *list->scrollBar();
    EXPECT_FALSE(bar.canScroll());
    for (double y : {-500.0, 40.0, 1.0}) {
        bar.setScrollPosition(y);
        EXPECT_EQ(list->rowContainer()->y, 1);
    }
    press(50, 100);
    move(50, 200);
    release(50, 200);
    EXPECT_EQ(list->rowContainer()->y, 1);
}

TEST_F(Zeph_ScrollBarTest, SetScrollPositionGivesWholePixelsInsideTheBounds) {
    auto list = makeList(100);
    auto& bar = *list->scrollBar();
    EXPECT_EQ(bar.maxScrollPosition(), 300 - 5300 - 1);
    bar.setScrollPosition(-1234.7);
    EXPECT_EQ(list->rowContainer()->y, -1234);
    const double travel = bar.scrollTrackHeight - bar.thumbHeight();
    EXPECT_NEAR(bar.thumb()->y, travel * (-1234 - 1) / double(-5001 - 1), 1e-9);
    bar.setScrollPosition(99);
    EXPECT_EQ(list->rowContainer()->y, 1);
    EXPECT_EQ(bar.thumb()->y, 0);
}

TEST_F(Zeph_ScrollBarTest, ThumbIsAtLeastFifteenAndMayOutgrowItsTrack) {
    auto list = makeList(1000);
    EXPECT_EQ(list->scrollBar()->thumbHeight(), 15);
    // A list only 20 pixels high: the track (18) is barely longer than the minimum thumb.
    auto tiny = makeList(50, 200, 10);
    auto& bar = *tiny->scrollBar();
    EXPECT_EQ(bar.scrollTrackHeight, 8u);
    EXPECT_EQ(bar.thumbHeight(), 15);  // longer than its track
    bar.setScrollPosition(-100);
    EXPECT_EQ(tiny->rowContainer()->y, -100);
    EXPECT_EQ(bar.thumb()->y, 0);  // stays at the track's top, no division by zero
    // A negative inside (border wider than half the list) leaves a track of 0.
    tiny->setUseGlobalSkins(false);
    tiny->setListBorderWidth(8);
    frame();
    EXPECT_EQ(bar.scrollTrackHeight, 0u);
}

TEST_F(Zeph_ScrollBarTest, MouseModeWheelArrowsAndTrack) {
    auto list = makeList(100, 200, 300, "mouse");
    auto& bar = *list->scrollBar();
    ASSERT_FALSE(bar.isTouchScrollMode());
    EXPECT_EQ(bar.scrollBarWidth(), 15);
    EXPECT_EQ(bar.x, 200 - 1 - 15);
    EXPECT_EQ(bar.scrollTrackHeight, 300u - 2 - 30);
    // Wheel: one row per event, positive shows earlier rows.
    stage->wheel(50, 50, -3);
    EXPECT_EQ(list->rowContainer()->y, 1 - 53);
    stage->wheel(50, 50, 1);
    EXPECT_EQ(list->rowContainer()->y, 1);
    // A short click on the down arrow moves one row.
    const double downY = 1 + bar.downArrow()->y + 7;
    press(192, downY);
    for (int i = 0; i < 5; ++i) frame(10);
    release(192, downY);
    EXPECT_EQ(list->rowContainer()->y, 1 - 53);
    // Holding it: 7 pixels a tick from the eleventh tick, no extra row at the release.
    press(192, downY);
    for (int i = 0; i < 13; ++i) frame(10);
    release(192, downY);
    EXPECT_EQ(list->rowContainer()->y, 1 - 53 - 3 * 7);
    // The track at three quarters of its length.
    const double trackTop = 1 + bar.track()->y;
    press(192, trackTop + bar.scrollTrackHeight * 0.75);
    release(192, trackTop + bar.scrollTrackHeight * 0.75);
    EXPECT_EQ(list->rowContainer()->y, std::trunc(0.75 * bar.maxScrollPosition()));
}

TEST_F(Zeph_ScrollBarTest, DrawnLooksBevelAndArrowGeometry) {
    auto bevel = Zeph_ScrollBar::bevelledRect(15, 20, 0x808080);
    EXPECT_EQ(bevel->getPixel(7, 10), 0x808080u);
    EXPECT_GT(bevel->getPixel(7, 0) & 0xFF, 0x80u);    // light top
    EXPECT_GT(bevel->getPixel(14, 0) & 0xFF, 0x80u);   // top-right corner is light
    EXPECT_GT(bevel->getPixel(0, 19) & 0xFF, 0x80u);   // bottom-left corner is light
    EXPECT_LT(bevel->getPixel(14, 19) & 0xFF, 0x80u);  // bottom-right is dark
    auto up = Zeph_ScrollBar::arrowImage(15, 0x666666, true);
    EXPECT_EQ(up->getPixel32(7, 9) >> 24, 0xFFu);  // inside the triangle
    EXPECT_EQ(up->getPixel32(1, 12) >> 24, 0u);    // outside
    auto down = Zeph_ScrollBar::arrowImage(15, 0x666666, false);
    EXPECT_EQ(down->getPixel32(7, 6) >> 24, 0xFFu);
    EXPECT_EQ(down->getPixel32(7, 13) >> 24, 0u);
}

TEST_F(Zeph_ScrollBarTest, ScrollModeAcceptsOnlyTheThreeNames) {
    auto list = makeList(10);
    list->setScrollMode("sideways");
    EXPECT_EQ(list->scrollMode(), "touch");
    stage->setMaxTouchPoints(2);
    list->setScrollMode("auto");
    frame();
    EXPECT_TRUE(list->scrollBar()->isTouchScrollMode());
    stage->setMaxTouchPoints(1);
    EXPECT_FALSE(list->scrollBar()->isTouchScrollMode());
}

}  // namespace
