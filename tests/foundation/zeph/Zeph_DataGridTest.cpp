/*
 * Builds a two-column data grid on a stage and checks its cell texts, its row selection by tap and
 * by index, and the click event it passes on. Cells are looked up by row and column, and each
 * column names the item field it shows. Taps go through the stage's pointer calls, so they take
 * the same path as real input.
 */
#include <gtest/gtest.h>

#include "foundation/Zeph_DataGrid.hpp"
#include "foundation/zeph/ZephFixture.hpp"

namespace {

using platform::ListItem;

class Zeph_DataGridTest : public zephtest::ZephFixture {
protected:
    std::shared_ptr<Zeph_DataGrid> makeGrid(int rows) {
        auto grid = std::make_shared<Zeph_DataGrid>();
        grid->setRowHeight(20);
        // The header height is added on top, which leaves 200 pixels for rows of 20. The column
        // widths below are shares of the row and add up to 1.
        grid->setSize(400, grid->headerHeight() + 200);
        grid->addColumn("Pos", "pos", 0.25);
        grid->addColumn("Name", "name", 0.75);
        for (int i = 0; i < rows; ++i) {
            auto item = ListItem::make("", i);
            item->fields["pos"] = i + 1;
            item->fields["name"] = "<b>P" + std::to_string(i) + "</b>";
            grid->addRow(item);
        }
        stage->addChild(grid);
        frame();
        return grid;
    }
    void tap(double x, double y) {
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
        frame();
    }
};

}  // namespace

TEST_F(Zeph_DataGridTest, CellsFollowTheColumnsAndShowFieldsAsPlainText) {
    auto grid = makeGrid(3);
    EXPECT_EQ(grid->headerTexts(), (std::vector<std::string>{"Pos", "Name"}));
    EXPECT_EQ(grid->cellText(1, 0), "2");
    EXPECT_EQ(grid->cellText(1, 1), "<b>P1</b>");
    // A row or column past the end gives an empty text instead of failing: there are 3 rows and 2
    // columns here.
    EXPECT_EQ(grid->cellText(7, 0), "");
    EXPECT_EQ(grid->cellText(0, 5), "");
    // The second column's text starts where the first column's share ends.
    auto row = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(grid->rowAt(0)->source);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->numChildren(), 2);
    auto name = std::dynamic_pointer_cast<platform::TextField>(row->getChildAt(1));
    ASSERT_NE(name, nullptr);
    // The share is taken of the list's cell width, not of the grid's 400, plus 4 pixels of inset;
    // the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(name->x, 0.25 * grid->list()->cellWidth() + 4, 1);
    EXPECT_EQ(name->text(), "<b>P0</b>");
    // New columns rebuild the rows.
    grid->removeAllColumns();
    grid->addColumn("Name", "name", 1);
    EXPECT_EQ(grid->cellText(2, 0), "<b>P2</b>");
}

TEST_F(Zeph_DataGridTest, TapSelectsARowAndTheGridPassesTheClickOn) {
    auto grid = makeGrid(5);
    int clicks = 0;
    grid->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [&](platform::Event&) { ++clicks; });
    // Row 2 covers 40 to 60 pixels below the header, so 50 hits its middle.
    tap(100, grid->headerHeight() + 2 * 20 + 10);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_EQ(clicks, 1);
    tap(100, grid->headerHeight() / 2);  // the header takes no taps
    EXPECT_EQ(clicks, 1);
}

TEST_F(Zeph_DataGridTest, SelectionStaysInsideTheRows) {
    auto grid = makeGrid(4);
    struct Row {
        int asked, selected;
    };
    // Too high an index falls back to the last row (9 gives 3), and anything below -1 becomes -1,
    // which means no selection.
    for (const Row& r : {Row{2, 2}, Row{9, 3}, Row{-1, -1}, Row{-20, -1}, Row{0, 0}}) {
        grid->setSelectedIndex(r.asked);
        EXPECT_EQ(grid->selectedIndex(), r.selected) << r.asked;
    }
    grid->removeAll();
    grid->setSelectedIndex(0);
    EXPECT_EQ(grid->selectedIndex(), -1);
    EXPECT_EQ(grid->selectedItem(), nullptr);
}
