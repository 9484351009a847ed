/*
 * Checks the combo box, and the colour picker and check box beside it, by tapping on a stage and
 * reading back state, layout and event order. A box owns a drop-down list that joins the stage
 * while open and leaves it on closing. Most checks go through makeBox, click and tapRow, with
 * frame() between steps because part of the work waits for the next frame. Picks by the user raise
 * events, while selections made from code change the field silently.
 */
#include <gtest/gtest.h>

#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/zeph/ZephFixture.hpp"

namespace {

using platform::ListItem;

class Zeph_TouchComboBoxTest : public zephtest::ZephFixture {
protected:
    // Items get the label "Option i" and the data i * 10, so index 1 reads as value "10". The
    // frame() after addChild lets the box settle on the stage before a test touches it.
    std::shared_ptr<Zeph_TouchComboBox> makeBox(int items, double x = 100, double y = 50, double w = 200,
                                                double h = 40) {
        auto box = std::make_shared<Zeph_TouchComboBox>(w, h);
        for (int i = 0; i < items; ++i) box->addItem(ListItem::make("Option " + std::to_string(i), i * 10));
        box->x = x;
        box->y = y;
        stage->addChild(box);
        frame();
        return box;
    }
    // Runs no frame() of its own, so a test can press in the same frame in which the drop-down
    // opened.
    void click(double x, double y) {
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    // Taps row r of an open drop-down (stage coordinates of the row's middle).
    void tapRow(const Zeph_TouchComboBox& box, int r) {
        const auto& d = *box.dropdown();
        // The 1 is the list's border above its first row. For a box at y 50 with rows of 40, the
        // drop-down stands at 90 and the middle of row 2 at 90 + 1 + 40 * 2.5 = 191.
        const double rowMiddle = d.y + (1 + box.listRowHeight() * (r + 0.5)) * d.scaleY;
        click(d.x + 20, rowMiddle);
        frame();
    }
};

TEST_F(Zeph_TouchComboBoxTest, FieldScalesWithTheBoxHeight) {
    auto small = makeBox(0, 0, 0, 200, 40);
    EXPECT_EQ(small->comboField()->scaleX, 1);
    EXPECT_EQ(small->comboField()->width(), 192);
    auto tall = makeBox(0, 0, 0, 200, 60);
    // That is 128 units inside the field, and 128 * 1.5 gives the same 192 on the screen as for
    // the small box.
    EXPECT_EQ(tall->comboField()->scaleX, 1.5);
    // (200 - 8) / 1.5 in field units: the box's width less its margin on the screen.
    EXPECT_EQ(tall->comboField()->width(), 192);
    EXPECT_EQ(tall->listRowHeight(), 60u);
    EXPECT_EQ(tall->downState()->width(), 196);
}

// The height follows the items up to the row count, which is 9 until set: 3 items give 122, 20
// items stop at 362, and 4 rows give 162. The extra 2 are the top and bottom borders.
TEST_F(Zeph_TouchComboBoxTest, DropdownHeightFollowsItemsAndRowCount) {
    auto box = makeBox(3);
    EXPECT_EQ(box->dropdown()->listHeight(), 3 * 40 + 2);
    for (int i = 3; i < 20; ++i) box->addItem(ListItem::make("more"));
    EXPECT_EQ(box->dropdown()->listHeight(), 9 * 40 + 2);
    box->setRowCount(4);
    EXPECT_EQ(box->dropdown()->listHeight(), 4 * 40 + 2);
    EXPECT_EQ(box->dropdown()->listWidth(), 200);
}

TEST_F(Zeph_TouchComboBoxTest, OpensBelowAboveOrCentredAsTheStageAllows) {
    struct Case {
        double boxY;
        int items;
        double expectedY;
        std::uint32_t rowCount;
    };
    // Stage 480 high, rows 40, list = rows x 40 + 2.
    const Case cases[] = {
        {50, 3, 90, 9},                      // below
        {480 - 40 - 122, 3, 480 - 122, 9},   // below, touching the bottom edge exactly
        {400, 3, 400 - 122, 9},              // above, its bottom on the box's top
        {200, 9, (480 - 362) / 2.0, 9},      // neither: centred
        {200, 20, (480 - 482) / 2.0, 12},    // centred after the row count drops from 13 to what fits
    };
    for (const Case& c : cases) {
        auto box = makeBox(c.items, 100, c.boxY);
        // Must come before open(), which lowers the row count to what the stage can hold.
        box->setRowCount(c.items > 11 ? 13 : 9);
        box->open();
        EXPECT_EQ(box->dropdown()->y, c.expectedY) << c.boxY << " " << c.items;
        EXPECT_EQ(box->dropdown()->x, 100);
        EXPECT_EQ(box->rowCount(), c.rowCount);
        box->close();
    }
}

TEST_F(Zeph_TouchComboBoxTest, AStageShorterThanOneRowKeepsOneRow) {
    stage->setSize(800, 30);
    auto box = makeBox(5, 100, 0);
    box->open();
    // 30 / 40 gives no whole row, so the count is held at one instead of falling to 0.
    EXPECT_EQ(box->rowCount(), 1u);
    EXPECT_EQ(box->dropdown()->listHeight(), 40 + 2);
    box->close();
    // Back on a tall stage the box still opens a drop-down with rows in it.
    stage->setSize(800, 480);
    box->open();
    // The lowered row count stays after closing: five items and a tall stage still give a single
    // row until setRowCount is called again.
    EXPECT_EQ(box->dropdown()->listHeight(), 40 + 2);
    EXPECT_EQ(box->dropdown()->y, 40);
}

// The drop-down is placed in stage coordinates, outside the scaled layout, so it has to carry the
// 1.6 itself. The box is 160 wide on the stage and its bottom edge lies at 64.
TEST_F(Zeph_TouchComboBoxTest, InsideAScaledLayoutTheDropdownIsScaledAlike) {
    auto layout = std::make_shared<platform::Sprite>();
    layout->scaleX = layout->scaleY = 1.6;
    stage->addChild(layout);
    auto box = std::make_shared<Zeph_TouchComboBox>(100, 40);
    box->addItem(ListItem::make("a"));
    box->addItem(ListItem::make("b"));
    layout->addChild(box);
    box->open();
    EXPECT_EQ(box->dropdown()->scaleX, 1.6);
    EXPECT_DOUBLE_EQ(box->dropdown()->width(), box->getBounds(stage.get()).width);
    EXPECT_DOUBLE_EQ(box->dropdown()->y, 40 * 1.6);
}

// The order matters to listeners: during the box's change event value() is already 20 but the
// field still shows its old, empty text. The field is filled before itemClick, and close comes
// last.
TEST_F(Zeph_TouchComboBoxTest, UserPickRaisesItsEventsInOrder) {
    auto box = makeBox(5);
    std::vector<std::string> order;
    box->dropdown()->addEventListener("change", [&](platform::Event&) { order.push_back("dropdown change"); });
    box->addEventListener("change", [&](platform::Event&) {
        order.push_back("box change " + box->value() + " field " + box->comboField()->text());
    });
    box->dropdown()->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [&](platform::Event&) {
        order.push_back("itemClick field " + box->comboField()->text());
    });
    box->addEventListener("open", [&](platform::Event&) { order.push_back("open"); });
    box->addEventListener("close", [&](platform::Event&) { order.push_back("close"); });
    click(150, 70);  // a tap on the box opens it
    EXPECT_TRUE(box->isOpen());
    frame();
    tapRow(*box, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"open", "dropdown change", "box change 20 field ",
                                               "itemClick field Option 2", "close"}));
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->dropdown()->hasParent());
    order.clear();
    click(150, 70);
    frame();
    tapRow(*box, 2);  // the row already selected: only closes
    EXPECT_EQ(order, (std::vector<std::string>{"open", "itemClick field Option 2", "close"}));
}

TEST_F(Zeph_TouchComboBoxTest, PressOutsideTapOnBoxDisablingAndLeavingTheStageClose) {
    auto box = makeBox(3);
    int closes = 0;
    box->addEventListener("close", [&](platform::Event&) { ++closes; });
    box->open();
    // Outside presses are watched from the next frame on, so this press leaves the box open and
    // the same press after frame() closes it.
    click(700, 400);  // the same frame as the opening: not watched yet
    EXPECT_TRUE(box->isOpen());
    frame();
    click(700, 400);
    EXPECT_FALSE(box->isOpen());
    box->open();
    frame();
    click(150, 70);
    EXPECT_FALSE(box->isOpen());
    box->open();
    box->setEnabled(false);
    EXPECT_FALSE(box->isOpen());
    click(150, 70);
    EXPECT_FALSE(box->isOpen());  // a disabled box never opens
    box->setEnabled(true);
    box->open();
    stage->removeChild(box.get());
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->dropdown()->hasParent());
    // One close for each way out: the press outside, the tap on the box, disabling, and removal
    // from the stage.
    EXPECT_EQ(closes, 4);
}

TEST_F(Zeph_TouchComboBoxTest, CodeSelectionPromptAndEmptyBox) {
    auto box = makeBox(3);
    int changes = 0;
    box->addEventListener("change", [&](platform::Event&) { ++changes; });
    box->setPrompt("Pick one");
    EXPECT_EQ(box->comboField()->text(), "Pick one");
    box->setSelectedIndex(1);
    EXPECT_EQ(box->comboField()->text(), "Option 1");
    EXPECT_EQ(box->value(), "10");
    box->setSelectedItem(box->getItemAt(2));
    EXPECT_EQ(box->selectedLabel(), "Option 2");
    // Valid indexes are 0 to 2. Both this call and setInitialSelection(9) leave the selection at
    // 2, whereas -1 is accepted and brings the prompt back.
    box->setSelectedIndex(7);  // refused: the field keeps the previous selection
    EXPECT_EQ(box->comboField()->text(), "Option 2");
    box->setInitialSelection(9);
    EXPECT_EQ(box->selectedIndex(), 2);
    box->setInitialSelection(0);
    EXPECT_EQ(box->selectedIndex(), 0);
    EXPECT_EQ(changes, 0);
    box->setSelectedIndex(-1);
    EXPECT_EQ(box->comboField()->text(), "Pick one");
    box->setPrompt("");
    box->removeAll();
    EXPECT_EQ(box->comboField()->text(), "");
    box->open();
    EXPECT_FALSE(box->isOpen());  // nothing to show
}

TEST_F(Zeph_TouchComboBoxTest, DeconstructReleasesTheDropdownWithoutACloseEvent) {
    auto box = makeBox(3);
    int closes = 0;
    box->addEventListener("close", [&](platform::Event&) { ++closes; });
    box->open();
    // Fetched before deconstruct() so that its parent can still be checked afterwards.
    auto dropdown = box->dropdown();
    box->deconstruct();
    EXPECT_FALSE(dropdown->hasParent());
    EXPECT_EQ(closes, 0);
    // These steps assert nothing; they show that a frame and a tap after deconstruct() run without
    // failing on the released box.
    frame();
    click(150, 70);
    frame();
}

TEST_F(Zeph_TouchComboBoxTest, ColourPickerOffersSwatchesAndTintsTheField) {
    auto picker = std::make_shared<Zeph_TouchColorPicker>(120, 40);
    stage->addChild(picker);
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFF00,
                                                0xFF00FF, 0x00FFFF, 0xFF8000, 0x808080};
    picker->setColors(colours);
    EXPECT_EQ(picker->length(), 8);
    EXPECT_TRUE(picker->getItemAt(3)->source);
    // 0 stands for "nothing selected" here and is also the value of black, so selectedIndex() is
    // what tells the two apart.
    EXPECT_EQ(picker->selectedColor(), 0u);
    picker->setSelectedColor(0x00FF00);
    EXPECT_EQ(picker->selectedIndex(), 2);
    EXPECT_EQ(picker->colorField()->colorTransform.redOffset, 0);
    EXPECT_EQ(picker->colorField()->colorTransform.greenOffset, 255);
    // A colour that is not among the swatches keeps the selection, here still index 2.
    picker->setSelectedColor(0x123456);
    EXPECT_EQ(picker->selectedIndex(), 2);
    picker->setSelectedItem(picker->getItemAt(1));
    EXPECT_EQ(picker->colorField()->colorTransform.blueOffset, 255);  // every way of selecting tints
    picker->setSelectedIndex(-1);
    EXPECT_EQ(picker->colorField()->colorTransform.blueOffset, 0);  // black when none
    picker->setSelectedIndex(2);
    EXPECT_EQ(picker->colorField()->width(), 120);
    picker->open();
    frame();
    auto cell = picker->dropdown()->getItemCell(picker->getItemAt(0));
    ASSERT_TRUE(cell);
    // The swatch itself becomes a child of the cell that shows it.
    EXPECT_EQ(picker->getItemAt(0)->source->parent(), cell.get());
}

TEST_F(Zeph_TouchComboBoxTest, CheckBoxTogglesOnClicksOnly) {
    auto box = std::make_shared<Zeph_TouchCheckBox>(40, 40);
    box->x = 300;
    box->y = 300;
    stage->addChild(box);
    int changes = 0;
    box->addEventListener("change", [&](platform::Event&) {
        ++changes;
        // This runs for every change event, so each click that toggles in this test has to turn
        // the box on. Turning it off goes through setSelected(false), which sends no event.
        EXPECT_TRUE(box->selected());  // already flipped
    });
    click(320, 320);
    EXPECT_TRUE(box->selected());
    EXPECT_TRUE(box->checkMark()->visible);
    EXPECT_EQ(changes, 1);
    box->setSelected(false);
    EXPECT_FALSE(box->checkMark()->visible);
    EXPECT_EQ(changes, 1);
    // Pressed, released outside: pressed look until the release, no toggle.
    stage->pointerMove(320, 320);
    stage->pointerDown(320, 320);
    EXPECT_TRUE(box->downState()->visible);
    stage->pointerMove(600, 100);
    stage->pointerUp(600, 100);
    EXPECT_FALSE(box->downState()->visible);
    EXPECT_FALSE(box->selected());
    box->setEnabled(false);
    EXPECT_TRUE(box->disabledState()->visible);
    click(320, 320);
    EXPECT_FALSE(box->selected());
    EXPECT_FALSE(box->downState()->visible);
    box->setEnabled(true);
    click(320, 320);
    EXPECT_TRUE(box->selected());
    box->setSize(60, 50);
    EXPECT_EQ(box->upState()->width(), 60);
    // The pressed look is 4 pixels smaller than the box: 50 - 4 = 46.
    EXPECT_EQ(box->downState()->height(), 46);
    EXPECT_EQ(box->checkMark()->width(), 50);
    box->deconstruct();
    // After deconstruct() a click no longer toggles, so the box keeps its last state.
    click(320, 320);
    EXPECT_TRUE(box->selected());
}

}  // namespace
