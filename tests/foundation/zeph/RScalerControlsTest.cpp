/*
 * Doubles the scale of a form with four touch controls and checks how each takes up the change.
 * The constructor lays the controls out at scale 1, and the test then sets the scale to 2, draws
 * and ticks two frames before reading anything. Each control must keep its own scaleX and scaleY
 * at 1 while the sizes and the position checked come out at twice the constructor's numbers.
 */
#include <gtest/gtest.h>

#include "ZephFixture.hpp"
#include "foundation/RM.hpp"
#include "foundation/RScaler.hpp"
#include "foundation/Zeph_ScrollBar.hpp"
#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"

using namespace platform;

namespace {

// A 400 x 300 form holding one of each touch control.
class Form : public RScaler {
public:
    Form() {
        auto area = std::make_shared<Shape>();
        area->name = "scaleArea";
        area->graphics().beginFill(0);
        area->graphics().drawRect(0, 0, 400, 300);
        addChild(area);
        list = std::make_shared<Zeph_TouchList>();
        list->setSize(200, 150);
        list->x = 10, list->y = 10;
        addChild(list);
        bar = std::make_shared<Zeph_ScrollBar>();
        bar->setSize(20, 150);
        bar->x = 220;
        addChild(bar);
        combo = std::make_shared<Zeph_TouchComboBox>(120, 30);
        combo->y = 200;
        addChild(combo);
        picker = std::make_shared<Zeph_TouchColorPicker>(80, 30);
        picker->x = 200, picker->y = 200;
        addChild(picker);
        // Comes after each child is sized, placed and added, since the expected values are this
        // layout times two: the 200 x 150 list becomes 400 x 300.
        captureLayout();
    }
    std::shared_ptr<Zeph_TouchList> list;
    std::shared_ptr<Zeph_ScrollBar> bar;
    std::shared_ptr<Zeph_TouchComboBox> combo;
    std::shared_ptr<Zeph_TouchColorPicker> picker;
};

}  // namespace

// Touch controls are resized and redraw at the new size; scaled as pictures their text
// and touch areas would blur and stretch.
TEST(RScalerControlsTest, TouchControlsAreResizedNotScaled) {
    auto stage = std::make_shared<Stage>(800, 600);
    auto form = std::make_shared<Form>();
    stage->addChild(form);
    form->setScale(2);
    form->draw();
    FrameClock::instance().tickFrames(2);
    // The element type is spelled out because the four pointers have different classes, from which
    // no common list type can be deduced.
    for (const DisplayObject* part : std::initializer_list<const DisplayObject*>{
             form->list.get(), form->bar.get(), form->combo.get(), form->picker.get()}) {
        EXPECT_DOUBLE_EQ(part->scaleX, 1) << part->describe();
        EXPECT_DOUBLE_EQ(part->scaleY, 1) << part->describe();
    }
    EXPECT_EQ(form->list->drawWidth(), 400u);
    EXPECT_EQ(form->list->drawHeight(), 300u);
    EXPECT_EQ(form->bar->drawHeight(), 300u);
    EXPECT_DOUBLE_EQ(form->combo->boxWidth(), 240);
    EXPECT_DOUBLE_EQ(form->picker->boxHeight(), 60);
    EXPECT_DOUBLE_EQ(form->picker->x, 400);
    // The clock is one instance shared with other tests, so it is reset last, once the form and
    // stage are let go.
    RM::destruct(form);
    stage.reset();
    RM::flushDeferredReleases();
    FrameClock::instance().resetForTests();
}
