/*
 * Checks a stat bar and a text input field, both of which lay out live child parts over a drawn
 * background bitmap. Sizes are set first, the clip is put on the stage and drawn, and then the
 * parts' positions are read back. Text set on either clip reaches its inner text part at once,
 * without waiting for a draw. Focus and typing go through the stage, so those tests need the field
 * to be on it.
 */
#include <gtest/gtest.h>

#include "DrawTestFixture.hpp"
#include "foundation/VX_StatBar.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/gameRoomPassword.hpp"
#include "platform/display/ArtLibrary.hpp"

using namespace platform;

using StatBarTest = DrawTest;
using TextInputFieldTest = DrawTest;

TEST_F(StatBarTest, DoubleSizeIconSquareAndRightAlignedValue) {
    // An icon of exactly 10 x 10 shows the square's side in the slot's scale.
    ArtLibrary::instance().registerArt("probe_icon", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0xFFFFFF);
        s->graphics().drawRect(0, 0, 10, 10);
        return s;
    });
    auto bar = std::make_shared<VX_StatBar>(true, "probe");
    bar->setStatText("7/10");
    bar->setSize(116, 44);
    stage->addChild(bar);
    bar->draw();
    const auto& slot = bar->iconSlotPart();
    EXPECT_DOUBLE_EQ(slot->x, 3);
    EXPECT_DOUBLE_EQ(slot->y, 3);
    // The square is the bar's height less 3 at top and bottom: 44 - 6 = 38. Art 10 wide therefore
    // needs a scale of 3.8.
    EXPECT_NEAR(slot->scaleX * 10, 38, 0.01);
    EXPECT_NEAR(slot->scaleY * 10, 38, 0.01);
    EXPECT_DOUBLE_EQ(bar->value->scaleX, 2);
    // The value's right edge meets the bar's right edge, so longer text grows to the left.
    EXPECT_NEAR(bar->value->x + bar->value->width(), 116, 0.01);
    ASSERT_TRUE(bar->bitmap()->bitmapData());
    EXPECT_EQ(bar->bitmap()->bitmapData()->width(), 116);
    // The background must be the lowest child, or it would cover the icon and the value.
    EXPECT_EQ(bar->getChildAt(0), bar->bitmap());
    EXPECT_EQ(bar->statText(), "7/10");
}

TEST_F(StatBarTest, StatNamesChooseTheirBar) {
    EXPECT_EQ(VX_StatBar::barArtFor("strength"), "VX_Profile_OrangeBar");
    EXPECT_EQ(VX_StatBar::barArtFor("defense"), "VX_Profile_GreenBar");
    EXPECT_EQ(VX_StatBar::barArtFor("life"), "VX_Profile_RedBar");
    // Valor shares the red bar with life.
    EXPECT_EQ(VX_StatBar::barArtFor("valor"), "VX_Profile_RedBar");
}

TEST_F(StatBarTest, NewValueShowsAtOnceWithoutRedrawingTheBitmap) {
    auto bar = std::make_shared<VX_StatBar>(true);
    stage->addChild(bar);
    bar->draw();
    auto before = bar->bitmap()->bitmapData();
    bar->setStatText("3");
    EXPECT_EQ(bar->value->text(), "3");
    // Compares the bitmap data object itself: new text must not cost a new background. The bar is
    // still marked dirty, leaving the rest to the next draw.
    EXPECT_EQ(bar->bitmap()->bitmapData(), before);
    EXPECT_TRUE(bar->dirty());
}

TEST_F(TextInputFieldTest, LayoutAtDoubleSizeAndMultiline) {
    auto f = std::make_shared<VX_TextInputField>();
    f->setSize(500, 80);
    stage->addChild(f);
    f->draw();
    // The field is 10 narrower than the clip, 500 - 10 = 490. A single line keeps its own height
    // and is centred vertically.
    EXPECT_NEAR(f->inputField->width(), 490, 0.01);
    EXPECT_DOUBLE_EQ(f->inputField->x, 8);
    EXPECT_NEAR(f->inputField->y, (80 - f->inputField->height()) / 2, 0.01);
    f->setMultiline(true);
    f->draw();
    // A multiline field fills the height instead, again less 10: 80 - 10 = 70.
    EXPECT_NEAR(f->inputField->height(), 70, 0.01);
    EXPECT_EQ(f->getChildAt(0), f->paneBitmap());
}

TEST_F(TextInputFieldTest, PropertiesPassThroughToTheField) {
    VX_TextInputField f;
    f.setRestrict("0-9");
    EXPECT_EQ(f.restrict(), "0-9");
    f.setRestrict("");
    EXPECT_EQ(f.restrict(), "");
    f.setMaxChars(4);
    EXPECT_EQ(f.inputField->maxChars, 4);
    f.setText("abc");
    EXPECT_EQ(f.text(), "abc");
    f.setDisplayAsPassword(true);
    EXPECT_TRUE(f.displayAsPassword());
    // Nothing is read back here; the call only has to be accepted.
    f.setStyle("textPadding", 3);
}

TEST_F(TextInputFieldTest, FocusOnTheClipMovesToTheFieldAndAsksForTheKeyboard) {
    auto f = std::make_shared<VX_TextInputField>();
    stage->addChild(f);
    int keyboards = 0;
    // Adds 1 for each request to show the keyboard and 0 for a request to hide it.
    stage->onSoftKeyboard = [&](bool show) { keyboards += show; };
    stage->setFocus(f.get());
    // The clip hands the focus on to its inner field, which is what receives the typed text.
    EXPECT_EQ(stage->focus(), f->inputField.get());
    EXPECT_GE(keyboards, 1);
    stage->textInput("hi");
    EXPECT_EQ(f->text(), "hi");
    // Off the stage nothing happens.
    auto off = std::make_shared<VX_TextInputField>();
    off->setFocus();
    // A field without a stage can't take the focus, so the earlier field keeps it.
    EXPECT_EQ(stage->focus(), f->inputField.get());
}

TEST_F(TextInputFieldTest, RoomPasswordRowHoldsOneNamedField) {
    auto row = std::make_shared<gameRoomPassword>();
    stage->addChild(row);
    // The field must be a direct child under this name, as well as reachable through the member.
    EXPECT_EQ(row->getChildByName("password"), row->password);
    row->password->setText("");
    row->password->setFocus();
    stage->textInput("secret");
    EXPECT_EQ(row->password->text(), "secret");
}
