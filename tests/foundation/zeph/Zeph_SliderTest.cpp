/*
 * Drives one slider on a test stage with pointer events and checks its value, its thumb and the
 * events it sends. The fixture logs Change and THUMB_DRAG, so a test can tell what a user's drag
 * reports from what calls in code report. Pointer positions are worked out from values through
 * xFor, so the tests follow the slider's own geometry. A test that counts events reads the shared
 * log, which grows from SetUp to the end of the test.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "ZephFixture.hpp"
#include "foundation/Zeph_Slider.hpp"
#include "platform/display/Events.hpp"

using namespace zephtest;

namespace {

class Zeph_SliderTest : public ZephFixture {
protected:
    void SetUp() override {
        ZephFixture::SetUp();
        slider = std::make_shared<Zeph_Slider>(224);  // 200 pixels of travel for 0..100
        slider->x = 100;
        slider->y = 50;
        slider->setValue(50);
        stage->addChild(slider);
        log.listen(*slider, platform::EventType::Change);
        log.listen(*slider, Zeph_Slider::THUMB_DRAG);
    }
    // The stage x where the thumb's centre stands for a value.
    double xFor(double v) const { return slider->x + slider->thumbCentre(v); }
    // Moves before pressing, so the pointer already stands at x when it goes down. The y of 60
    // lies 10 pixels below the slider's top edge.
    void press(double x) { stage->pointerMove(x, 60), stage->pointerDown(x, 60); }
    void move(double x) { stage->pointerMove(x, 60); }
    void release(double x) { stage->pointerUp(x, 60); }
    int count(const char* type) const { return int(std::count(log.types.begin(), log.types.end(), type)); }

    std::shared_ptr<Zeph_Slider> slider;
    EventLog log;
};

}  // namespace

TEST_F(Zeph_SliderTest, TapOnTheTrackMovesTheThumbThereAndReportsOneChange) {
    press(xFor(80));
    release(xFor(80));
    EXPECT_DOUBLE_EQ(slider->value(), 80);
    EXPECT_DOUBLE_EQ(slider->thumb()->x + Zeph_Slider::kThumbWidth / 2, slider->thumbCentre(80));
    EXPECT_EQ(count(platform::EventType::Change), 1);
    EXPECT_FALSE(slider->dragging());
}

TEST_F(Zeph_SliderTest, DragFollowsThePointerEvenOffTheSliderAndChangesOnlyOnRelease) {
    press(xFor(50));
    EXPECT_EQ(count(Zeph_Slider::THUMB_DRAG), 0);  // pressed where the thumb stands
    move(xFor(60));
    move(xFor(61.2));  // snapped to whole steps
    EXPECT_DOUBLE_EQ(slider->value(), 61);
    move(xFor(61));  // no change, no event
    // Third THUMB_DRAG of this drag: the values reported are 60, 61 and 30.
    move(xFor(30));
    EXPECT_EQ(count(Zeph_Slider::THUMB_DRAG), 3);
    EXPECT_EQ(count(platform::EventType::Change), 0);
    stage->pointerMove(xFor(40), 400);  // far below the slider
    EXPECT_DOUBLE_EQ(slider->value(), 40);
    release(xFor(40));
    EXPECT_EQ(count(platform::EventType::Change), 1);
    move(xFor(90));  // no longer dragging
    EXPECT_DOUBLE_EQ(slider->value(), 40);
}

// The slider spans stage x 100 to 324, so 0 and 790 lie beyond its ends. The value goes 50, 0,
// 100, 50, which makes three THUMB_DRAG events, and the release finds the value the press began
// with.
TEST_F(Zeph_SliderTest, DragBeyondEitherEndStopsAtTheBoundsAndBackToTheStartIsNoChange) {
    press(xFor(50));
    move(0);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    move(790);
    EXPECT_DOUBLE_EQ(slider->value(), 100);
    move(xFor(50));
    release(xFor(50));
    EXPECT_EQ(count(platform::EventType::Change), 0);
    EXPECT_EQ(count(Zeph_Slider::THUMB_DRAG), 3);
}

TEST_F(Zeph_SliderTest, ValuesFromCodeAreClampedSnappedAndSendNothing) {
    const struct {
        double set, shown;
    } cases[] = {{-5, 0}, {0, 0}, {49.6, 50}, {100, 100}, {250, 100}, {1e300, 100}, {-1e300, 0}};
    for (const auto& c : cases) {
        slider->setValue(c.set);
        EXPECT_DOUBLE_EQ(slider->value(), c.shown) << c.set;
    }
    // NaN and infinity leave the 33 as it is, whereas a huge finite value such as 1e300 is clamped
    // to the nearer bound.
    slider->setValue(33);
    slider->setValue(std::numeric_limits<double>::quiet_NaN());
    slider->setValue(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(slider->value(), 33);
    slider->setRange(60, 10);  // either order
    EXPECT_DOUBLE_EQ(slider->minimum(), 10);
    EXPECT_DOUBLE_EQ(slider->maximum(), 60);
    // A new range pulls the current value in: 33 lies below 40 and becomes 40.
    slider->setRange(40, 60);
    EXPECT_DOUBLE_EQ(slider->value(), 40);
    slider->setSnapInterval(5);
    slider->setValue(47.4);
    EXPECT_DOUBLE_EQ(slider->value(), 45);
    EXPECT_TRUE(log.types.empty());
}

TEST_F(Zeph_SliderTest, ADisabledSliderIgnoresPressesAndDisablingEndsADrag) {
    slider->setEnabled(false);
    press(xFor(90));
    release(xFor(90));
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    slider->setEnabled(true);
    press(xFor(70));
    EXPECT_TRUE(slider->dragging());
    slider->setEnabled(false);
    EXPECT_FALSE(slider->dragging());
    move(xFor(10));
    EXPECT_DOUBLE_EQ(slider->value(), 70);
    // The one Change belongs to the press at 70; the drag was ended by disabling, without a
    // release.
    EXPECT_EQ(count(platform::EventType::Change), 1);
}
