// A sample form drawn headless: a touch list with its scroll bar, an open combo box,
// check boxes and a colour picker. The PNG goes to the test temp folder for a look.

#include <gtest/gtest.h>

#include <iostream>

#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/zeph/ZephFixture.hpp"
#include "platform/render/Renderer.hpp"

namespace {

class ZephSampleFormTest : public zephtest::ZephFixture {};

TEST_F(ZephSampleFormTest, SampleFormRendersHeadless) {
    stage->color = 0x1E2A38;
    auto list = std::make_shared<Zeph_TouchList>();
    list->setScrollMode("mouse");
    list->setSize(220, 300);
    for (int i = 0; i < 40; ++i) list->addItem(platform::ListItem::make("Hero <b>" + std::to_string(i) + "</b>", i));
    list->x = 20;
    list->y = 20;
    stage->addChild(list);
    list->setSelectedIndex(2);
    frame();
    list->scrollBar()->setScrollPosition(1 - 53);
    frame();

    auto touchList = std::make_shared<Zeph_TouchList>();
    touchList->setScrollMode("touch");
    touchList->setSize(160, 200);
    for (int i = 0; i < 12; ++i) touchList->addItem(platform::ListItem::make("Room " + std::to_string(i), i));
    touchList->x = 280;
    touchList->y = 270;
    touchList->setListRowHeight(30);
    stage->addChild(touchList);

    auto combo = std::make_shared<Zeph_TouchComboBox>(200, 40);
    for (const char* t : {"Cavern", "Dungeon", "Lava", "Meadow", "Ice"}) combo->addItem(platform::ListItem::make(t, t));
    combo->setSelectedIndex(1);
    combo->x = 280;
    combo->y = 20;
    stage->addChild(combo);
    combo->open();

    std::vector<std::shared_ptr<Zeph_TouchCheckBox>> checks;
    for (int i = 0; i < 3; ++i) {
        auto check = std::make_shared<Zeph_TouchCheckBox>(40, 40);
        check->x = 520 + 60 * i;
        check->y = 20;
        check->setSelected(i != 1);
        if (i == 2) check->setEnabled(false);
        stage->addChild(check);
        checks.push_back(check);
    }

    auto picker = std::make_shared<Zeph_TouchColorPicker>(120, 40);
    picker->setColors({0xE03030, 0x3060E0, 0x30C040, 0xE0C020, 0xB040C0, 0x30C0C0, 0xE08020, 0x909090});
    picker->setSelectedColor(0x30C040);
    picker->x = 520;
    picker->y = 100;
    stage->addChild(picker);
    frame();
    frame();

    platform::Renderer renderer;
    renderer.renderStage(*stage);
    const platform::BitmapData& img = renderer.frame();
    ASSERT_EQ(img.width(), 800);
    const std::string path = ::testing::TempDir() + "zeph_sample_form.png";
    ASSERT_TRUE(platform::saveImagePng(img, path));
    std::cout << "sample form: " << path << "\n";

    // The selected row (index 2, scrolled to the top's second row) is light grey.
    EXPECT_EQ(img.getPixel(25, 20 + 1 + 53 + 2), 0xCCCCCCu);
    // The drop-down opens under the box, its selected row light grey.
    EXPECT_EQ(combo->dropdown()->y, 60);
    EXPECT_EQ(img.getPixel(285, 60 + 1 + 40 + 3), 0xCCCCCCu);
    // The picker's swatch is tinted green.
    EXPECT_EQ(img.getPixel(540, 120), 0x30C040u);
    // The mouse-mode bar's track stands at the right of the list.
    EXPECT_NE(img.getPixel(20 + 220 - 8, 20 + 200), 0x000000u);
}

}  // namespace
