/*
 * Exercises the scrolling list through the pointer, its scroll bar and its item calls, and checks
 * cells, selection, events and looks. The list keeps cells for the rows in view and reuses them as
 * the content moves, so tests look cells up by item through getItemCell. Many changes mark the
 * list for drawing and show only after frame(), which also moves the touch timer and the coasting
 * on. Looks come from class-wide skins unless a list stops following them, and a list made
 * controller passes its settings on to the followers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/RDrawClip.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/globalListSkins.hpp"
#include "foundation/zeph/ZephFixture.hpp"

namespace {

using platform::ListItem;

class Zeph_TouchListTest : public zephtest::ZephFixture {
protected:
    // Taps in stage coordinates through the pointer (press, optional moves, release).
    void press(double x, double y) { stage->pointerMove(x, y), stage->pointerDown(x, y); }
    void move(double x, double y) { stage->pointerMove(x, y); }
    void release(double x, double y) { stage->pointerUp(x, y); }
    void tap(double x, double y) {
        press(x, y);
        release(x, y);
        frame();
    }
    // Stage y of the middle of content row r (list at the stage origin, not scrolled).
    static double rowY(int r) { return 1 + 53 * r + 26; }
    // Returns the items' numbers in the order of the active cells, so a comparison checks the
    // order as well as the set.
    std::vector<int> shownItems(const Zeph_TouchList& list) {
        std::vector<int> shown;
        for (auto& c : list.activeCellRenderers()) shown.push_back(int(c->listItem()->data.number()));
        return shown;
    }
};

TEST_F(Zeph_TouchListTest, HundredRowsKeepAtMostSevenCellsAndShowTheLastSixAtTheBottom) {
    auto list = makeList(100);
    EXPECT_TRUE(list->canScroll);
    std::size_t most = 0;
    // Content y runs from 1 at the top to 300 - 5300 - 1 = -5001 at the bottom. A step of 97 is no
    // multiple of 53, so the rows are cut at different places on the way.
    for (int y = 1; y >= 300 - 100 * 53 - 1; y -= 97) {
        list->scrollBar()->setScrollPosition(y);
        frame();
        most = std::max<std::size_t>(most, list->rowContainer()->numChildren());
    }
    // Far beyond the end, so it is held at -5001. The first row in view is then 5001 / 53 = 94,
    // which leaves rows 94 to 99.
    list->scrollBar()->setScrollPosition(-1e6);
    frame();
    EXPECT_EQ(list->rowContainer()->y, 300 - 100 * 53 - 1);
    EXPECT_LE(most, 7u);
    EXPECT_EQ(shownItems(*list), (std::vector<int>{94, 95, 96, 97, 98, 99}));
    // Cells in use and spare cells together stay within seven, so scrolling reuses cells instead
    // of piling up new ones.
    EXPECT_LE(list->activeCellRenderers().size() + list->availableCellRenderers().size(), 7u);
}

TEST_F(Zeph_TouchListTest, ScrollReusesTheCellsOfItemsStillInView) {
    auto list = makeList(100);
    auto cellOf3 = list->getItemCell(list->getItemAt(3));
    ASSERT_TRUE(cellOf3);
    list->scrollBar()->setScrollPosition(1 - 2 * 53);
    frame();
    EXPECT_EQ(list->getItemCell(list->getItemAt(3)), cellOf3);
    // With the content at -105, row 1 ends at stage y 1, one pixel below the list's top edge, so
    // it still counts as shown.
    EXPECT_EQ(shownItems(*list).front(), 1);
}

TEST_F(Zeph_TouchListTest, TapSelectsWithChangeThenItemClickAndSecondTapOnlyClicks) {
    auto list = makeList(20);
    zephtest::EventLog log;
    log.listen(*list, "change");
    log.listen(*list, Zeph_ItemClickEvent::ITEM_CLICK);
    // -2 can be neither an index nor the -1 for "none", so a listener that never ran is noticed.
    int clickedIndex = -2;
    list->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [&](platform::Event& e) {
        clickedIndex = static_cast<Zeph_ItemClickEvent&>(e).click.itemIndex;
        EXPECT_EQ(static_cast<Zeph_ItemClickEvent&>(e).click.rowIndex, 3);
    });
    tap(50, rowY(3));
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_EQ(clickedIndex, 3);
    EXPECT_EQ(log.types, (std::vector<std::string>{"change", "itemClick"}));
    // The row is already selected, so no second change is sent, but the click is still reported.
    tap(50, rowY(3));
    EXPECT_EQ(log.types, (std::vector<std::string>{"change", "itemClick", "itemClick"}));
    EXPECT_TRUE(list->getItemCell(list->getItemAt(3))->selected());
}

TEST_F(Zeph_TouchListTest, DragOf41PixelsSelectsNothingButFortyIsStillATap) {
    auto list = makeList(20);
    list->scrollBar()->setScrollPosition(1 - 53 * 5);
    frame();
    zephtest::EventLog log;
    log.listen(*list, "change");
    // 41 pixels: a scroll, no tap.
    press(50, 200);
    move(50, 241);
    release(50, 241);
    // Past the limit of 40 the content follows by the whole distance, not just by the one pixel
    // over it: -264 + 41 = -223.
    EXPECT_EQ(list->rowContainer()->y, 1 - 53 * 5 + 41);
    EXPECT_EQ(list->scrollBar()->inertia, 41);  // released without a further move: it coasts
    frame();
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_TRUE(log.types.empty());
    // Exactly 40 pixels that stay in the pressed row: a tap; the content did not move.
    while (list->scrollBar()->inertia != 0 || list->scrollBar()->touchTimerRunning()) frame();
    const double y0 = list->rowContainer()->y;
    const double pressY = 53 + 2;  // near the top of the second row band of the list
    press(50, pressY);
    move(50, pressY + 40);
    move(120, pressY + 40);  // sideways is ignored
    release(120, pressY + 40);
    frame();
    EXPECT_EQ(list->rowContainer()->y, y0);
    // Converts the press into a content row: the distance from the content's top divided by the
    // row height. y0 is wherever the coasting ended, so the expected index is worked out, not
    // fixed.
    EXPECT_EQ(list->selectedIndex(), int((pressY - y0) / 53));
    EXPECT_EQ(log.types, std::vector<std::string>{"change"});
}

TEST_F(Zeph_TouchListTest, HoldShowsDownLookAfterFourTicksQuickTapNever) {
    auto list = makeList(20);
    press(50, rowY(2));
    auto cell = list->getItemCell(list->getItemAt(2));
    // Each frame() is one 15 ms tick, so three of them reach 45 ms and stay short of the 60 ms
    // that bring the down look.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(cell->pressed());
    frame();  // the fourth tick, 60 ms
    EXPECT_TRUE(cell->pressed());
    EXPECT_EQ(cell->stateBitmap()->bitmapData(), list->cellDownBD());
    release(50, rowY(2));
    // The release drops the down look at once, without a frame, and the long hold still counts as
    // a tap.
    EXPECT_FALSE(cell->pressed());
    EXPECT_EQ(list->selectedIndex(), 2);

    bool everDown = false;
    auto cell4 = list->getItemCell(list->getItemAt(4));
    press(50, rowY(4));
    frame();
    everDown = cell4->pressed();
    release(50, rowY(4));
    EXPECT_FALSE(everDown);
    EXPECT_EQ(list->selectedIndex(), 4);
}

// Without touch scrolling a press can't turn into a drag of the content, and the down look shows
// with no tick in between.
TEST_F(Zeph_TouchListTest, MouseModeShowsDownLookAtThePress) {
    auto list = makeList(20, 200, 300, "mouse");
    EXPECT_FALSE(list->scrollBar()->isTouchScrollMode());
    press(50, rowY(1));
    auto cell = list->getItemCell(list->getItemAt(1));
    EXPECT_TRUE(cell->pressed());
    release(50, rowY(1));
    EXPECT_FALSE(cell->pressed());
    EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(Zeph_TouchListTest, PressAndReleaseOnDifferentRowsOfAFixedListIsNoTap) {
    auto list = makeList(4);
    EXPECT_FALSE(list->canScroll);
    press(50, rowY(2));
    // Four rows end at 1 + 4 * 53 = 213, so this release at 239 falls in the empty part of the
    // list below them.
    release(50, rowY(4));
    EXPECT_EQ(list->selectedIndex(), -1);
    // With one column a release left of the list, level with the pressed row, still counts.
    list->x = 100;
    // Lets the list settle at its new x before it is pressed.
    frame();
    press(150, rowY(1));
    release(50, rowY(1));
    EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(Zeph_TouchListTest, PressOnACoastingListStopsItAndSelectsNothing) {
    auto list = makeList(100);
    list->scrollBar()->setScrollPosition(-2000);
    frame();
    press(50, 100);
    // 41 pixels pass the tap limit and start the scroll. The next move of 30 gives the speed it
    // coasts with after the release.
    move(50, 141);
    move(50, 171);
    release(50, 171);
    ASSERT_GT(list->scrollBar()->inertia, 0);
    frame();
    bool sawInertia = false;
    // The handler is wrapped to read the inertia at the moment the press arrives: it must still be
    // non-zero there and 0 once the press is done. old is captured by value, since a reference
    // would lead back to this very wrapper and never end.
    list->scrollBar()->onTouchDown = [&, old = list->scrollBar()->onTouchDown] {
        sawInertia = list->scrollBar()->inertia != 0;
        old();
    };
    press(50, 150);
    EXPECT_TRUE(sawInertia);
    EXPECT_EQ(list->scrollBar()->inertia, 0);
    release(50, 150);
    EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(Zeph_TouchListTest, SelectedIndexBoundsTraceAndNoEvents) {
    auto list = makeList(5);
    list->name = "roster";
    zephtest::EventLog log;
    log.listen(*list, "change");
    // Captures from here on, and the text is compared as a whole, so the valid setSelectedIndex(2)
    // must not trace anything.
    platform::TraceCapture capture;
    list->setSelectedIndex(2);
    list->setSelectedIndex(5);
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(capture.text(), "WARNING: Index: 5 on " + list->describe() +
                                  " with instance name roster is out of bounds.\n");
    // Negative indexes below -1 are stored as -1, unlike an index past the end, which is refused.
    list->setSelectedIndex(-5);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(list->selectedItem(), nullptr);  // "none" is -1 for holders
    EXPECT_TRUE(log.types.empty());
}

TEST_F(Zeph_TouchListTest, RemovalsKeepOrClearTheSelectionIndex) {
    auto list = makeList(10);
    list->setSelectedIndex(5);
    list->removeItemAt(0);
    // The index stays while the items move up by one, so the selection now means the item with
    // number 6. Removing the selected item itself clears it.
    EXPECT_EQ(list->selectedIndex(), 5);
    EXPECT_EQ(list->selectedItem()->data.number(), 6);
    list->removeItemAt(5);
    EXPECT_EQ(list->selectedIndex(), -1);
    list->setSelectedIndex(2);
    list->removeItem(list->getItemAt(2));
    EXPECT_EQ(list->selectedIndex(), -1);
    list->setSelectedIndex(7);
    list->removeAll();
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(list->length(), 0);
    frame();
    EXPECT_TRUE(list->activeCellRenderers().empty());
}

TEST_F(Zeph_TouchListTest, SelectionPastTheEndReadsAsNone) {
    auto list = makeList(10);
    list->setSelectedIndex(9);
    auto shorter = std::make_shared<platform::ItemList>();
    shorter->addItem(ListItem::make("only"));
    list->setDataProvider(shorter);
    // A new item list does not adjust the index. Callers should test selectedItem() for null,
    // because the index alone can point past the end.
    EXPECT_EQ(list->selectedIndex(), 9);
    EXPECT_EQ(list->selectedItem(), nullptr);
}

TEST_F(Zeph_TouchListTest, DataProviderRedrawsAtOnceAndItemChangesCallOnChange) {
    auto list = makeList(0);
    int changes = 0;
    list->onChange = [&] { ++changes; };
    auto items = std::make_shared<platform::ItemList>();
    for (int i = 0; i < 3; ++i) items->addItem(ListItem::make("x", i));
    list->setDataProvider(items);
    EXPECT_EQ(changes, 1);
    // setDataProvider draws at once, with no frame() before this check, whereas addItem below
    // shows its new cell only after one.
    EXPECT_EQ(list->activeCellRenderers().size(), 3u);
    list->addItem(ListItem::make("y", 3));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list->activeCellRenderers().size(), 3u);  // redrawn before the next render
    frame();
    EXPECT_EQ(list->activeCellRenderers().size(), 4u);
    list->setSelectedIndex(1);
    // onChange reports changes to the items, not to the selection.
    EXPECT_EQ(changes, 2);
}

TEST_F(Zeph_TouchListTest, ThreeColumnsPlaceItemsAndScrollToIndex) {
    auto list = std::make_shared<Zeph_TouchList>();
    list->setScrollMode("touch");
    list->setSize(680, 110);
    list->setListColumnCount(3);
    // Three columns of 226 make 678, which with two border pixels fills the width of 680.
    list->setListColumnWidth(226);
    list->setListRowHeight(52);
    for (int i = 0; i < 30; ++i) list->addItem(ListItem::make("u" + std::to_string(i), i));
    stage->addChild(list);
    auto cell7 = list->getItemCell(list->getItemAt(7));
    ASSERT_TRUE(cell7);
    // Item 7 is in row 7 / 3 = 2 and column 7 % 3 = 1, hence x 226 and y 2 * 52 = 104.
    EXPECT_EQ(cell7->x, 226);
    EXPECT_EQ(cell7->y, 104);
    list->scrollToIndex(7);
    EXPECT_EQ(list->rowContainer()->y, 1 - 104);
    // An index outside the items, here -1 and later 30, scrolls to the top instead of being
    // ignored.
    list->scrollToIndex(-1);
    EXPECT_EQ(list->rowContainer()->y, 1);
    list->scrollToIndex(28);
    // Row 9 would need 1 - 468 = -467, but ten rows of 52 in a height of 110 can go no further
    // than -411.
    EXPECT_EQ(list->rowContainer()->y, 110 - 520 - 1);  // bounded at the bottom
    list->scrollToIndex(30);
    EXPECT_EQ(list->rowContainer()->y, 1);
    // A cell is 226 wide with a 1-pixel line at its right and bottom.
    ASSERT_TRUE(list->cellUpBD());
    EXPECT_EQ(list->cellUpBD()->width(), 226);
    EXPECT_EQ(list->cellUpBD()->getPixel(224, 10), 0x000000u);
    EXPECT_EQ(list->cellUpBD()->getPixel(225, 10), 0x404040u);
    EXPECT_EQ(list->cellUpBD()->getPixel(10, 51), 0x404040u);
}

// After a new row height or size the old scroll position no longer fits the rows, so the next draw
// goes back to y 1.
TEST_F(Zeph_TouchListTest, StructureChangesReturnToTheTop) {
    auto list = makeList(100);
    list->scrollBar()->setScrollPosition(-500);
    frame();
    list->setListRowHeight(40);
    frame();
    EXPECT_EQ(list->rowContainer()->y, 1);
    list->scrollBar()->setScrollPosition(-500);
    frame();
    list->setSize(200, 250);
    frame();
    EXPECT_EQ(list->rowContainer()->y, 1);
}

TEST_F(Zeph_TouchListTest, IndexOfItemPropComparesAsText) {
    auto list = makeList(5);
    // Compares with the item's data unless a property is named; the number 3 matches the text "3".
    EXPECT_EQ(list->indexOfItemProp("3"), 3);
    EXPECT_EQ(list->indexOfItemProp("Item 2", "label"), 2);
    EXPECT_EQ(list->indexOfItemProp("nope"), -1);
}

TEST_F(Zeph_TouchListTest, RowHeightZeroDrawsNoRowsAndRecoversWithARealHeight) {
    auto list = makeList(10);
    list->setListRowHeight(0);
    frame();
    EXPECT_TRUE(list->activeCellRenderers().empty());
    EXPECT_FALSE(list->canScroll);
    tap(50, 30);  // nothing to hit, nothing fails
    EXPECT_EQ(list->selectedIndex(), -1);
    list->setListRowHeight(30);
    frame();
    // Ten rows of 30 need 300 pixels, and the last starts at 271, so all ten are in view.
    EXPECT_EQ(list->activeCellRenderers().size(), 10u);
}

TEST_F(Zeph_TouchListTest, StateBitmapsDefaultsAndMouseModeNarrowing) {
    auto touch = makeList(100);
    ASSERT_TRUE(touch->cellUpBD());
    // The width of 200 less a border pixel at each side. In mouse mode the bar takes another 15
    // once the rows overflow, which gives 183.
    EXPECT_EQ(touch->cellUpBD()->width(), 198);
    EXPECT_EQ(touch->cellUpBD()->height(), 53);
    EXPECT_EQ(touch->cellUpBD()->getPixel(5, 51), 0x000000u);
    EXPECT_EQ(touch->cellUpBD()->getPixel(5, 52), 0x404040u);
    EXPECT_EQ(touch->cellUpSelectedBD()->getPixel(5, 5), 0xCCCCCCu);
    auto overflowing = makeList(100, 200, 300, "mouse");
    EXPECT_EQ(overflowing->cellWidth(), 183u);
    auto fitting = makeList(3, 200, 300, "mouse");
    EXPECT_EQ(fitting->cellWidth(), 198u);
    // With the policy "on" the bar takes its 15 pixels even though three rows need no scrolling.
    fitting->setScrollPolicyVertical("on");
    frame();
    EXPECT_EQ(fitting->cellWidth(), 183u);
}

TEST_F(Zeph_TouchListTest, LookSettersAdjustOrIgnore) {
    auto list = makeList(1);
    // While a list follows the class-wide skins its getters return those values, so it must stop
    // following before its own settings can be read.
    list->setUseGlobalSkins(false);
    list->setCellStyleFontSize(0);
    EXPECT_EQ(list->cellStyleFontSize(), 1u);
    list->setCellStyleAlignH("middle");
    EXPECT_EQ(list->cellStyleAlignH(), "left");
    list->setCellStyleAlignV("bottom");
    EXPECT_EQ(list->cellStyleAlignV(), "bottom");
    list->setCellAntiAlias("sharp");
    EXPECT_EQ(list->cellAntiAlias(), "Use device fonts");
}

TEST_F(Zeph_TouchListTest, LabelPlacementTable) {
    struct Case {
        const char* align;
        double expected;
    };
    // The expected numbers fit 53 - 14 - 2 = 37 for the bottom, 0 - 2 for the top, and (53 - 14) /
    // 2 - 2 = 17.5, rounded to 18, for the centre.
    for (Case c : {Case{"center", 18}, Case{"top", -2}, Case{"bottom", 37}})
        EXPECT_EQ(Zeph_TouchListCell::labelY(c.align, 14, 53, 1), c.expected) << c.align;
    auto list = makeList(2);
    list->setUseGlobalSkins(false);
    list->setCellLabelScaling(true);
    frame();
    auto cell = list->activeCellRenderers().front();
    EXPECT_NEAR(cell->label()->scaleX, 53.0 / 22, 1e-9);
    EXPECT_EQ(cell->label()->width(), 82);  // 198 / 2.409 rounded
}

TEST_F(Zeph_TouchListTest, LabelsUseTheStyleOfTheirState) {
    auto list = makeList(3);
    list->setSelectedIndex(1);
    frame();
    auto cell = list->getItemCell(list->getItemAt(1));
    EXPECT_EQ(cell->label()->htmlText(), "<cellTextUpSelected>Item 1</cellTextUpSelected>");
    const platform::TextStyle* style = list->cellTextStyle()->getStyle("cellTextDown");
    ASSERT_TRUE(style);
    // The fallbacks 1 and 0 differ from the expected values, so a style without a colour or size
    // fails here.
    EXPECT_EQ(style->color.value_or(1), 0x000000u);
    EXPECT_EQ(style->fontSize.value_or(0), 12);
    list->labelFunction = [](const platform::ItemPtr& item) { return "#" + item->data.text(); };
    // Setting labelFunction leaves the text in place until the cell shows a state again. A
    // selected cell keeps the selected style in showUpState().
    cell->showUpState();
    EXPECT_EQ(cell->label()->htmlText(), "<cellTextUpSelected>#1</cellTextUpSelected>");
}

TEST_F(Zeph_TouchListTest, FollowingListsShowTheGlobalLookAndTheControllerRestylesThem) {
    auto follower = makeList(3);
    // The value is stored but stays hidden while the list follows the global look;
    // setUseGlobalSkins(false) brings it out.
    follower->setCellColorUp(0x112233);
    frame();
    EXPECT_EQ(follower->cellColorUp(), 0x000000u);  // still the class-wide value
    EXPECT_EQ(follower->cellUpBD()->getPixel(3, 3), 0x000000u);
    follower->setUseGlobalSkins(false);
    frame();
    EXPECT_EQ(follower->cellUpBD()->getPixel(3, 3), 0x112233u);
    // Needed for the second half: a list that keeps its own look would not take on the
    // controller's colours.
    follower->setUseGlobalSkins(true);
    frame();

    auto controller = makeList(3);
    controller->setControlsGlobalSkin(true);
    // Control of the look reaches the list's scroll bar too, so that one call covers both the cell
    // and the scroll colours.
    EXPECT_TRUE(controller->scrollBar()->controlsGlobalSkin());
    controller->setCellColorUp(0x445566);
    controller->setScrollColorUp(0x00FF00);
    // The controller's setters mark the followers for drawing, and their bitmaps change only with
    // the next frame.
    EXPECT_TRUE(follower->waitingForRender());
    frame();
    EXPECT_EQ(follower->cellUpBD()->getPixel(3, 3), 0x445566u);
    EXPECT_EQ(follower->scrollColorUp(), 0x00FF00u);
}

TEST_F(Zeph_TouchListTest, ItemSourceIsShownUnderTheLabel) {
    auto list = makeList(0);
    auto swatch = std::make_shared<platform::Sprite>();
    swatch->graphics().beginFill(0xFF0000);
    swatch->graphics().drawRect(0, 0, 10, 10);
    auto item = ListItem::make("");
    item->source = swatch;
    list->addItem(item);
    frame();
    auto cell = list->getItemCell(item);
    ASSERT_TRUE(cell);
    EXPECT_EQ(swatch->parent(), cell.get());
    // The swatch sits directly below the label among the cell's children, so text is drawn over
    // it. The 10 by 10 square is stretched to the whole cell.
    EXPECT_EQ(cell->getChildIndex(swatch.get()) + 1, cell->getChildIndex(cell->label().get()));
    EXPECT_EQ(swatch->width(), 198);
    EXPECT_EQ(swatch->height(), 53);
}

// A row record drawn as a clip: counts its layouts.
class RowClip : public RDrawClip {
public:
    int layouts = 0;

protected:
    // Counts first and then hands over to the base, so the clip is laid out as usual.
    void handleDraw() override {
        ++layouts;
        RDrawClip::handleDraw();
    }
};

TEST_F(Zeph_TouchListTest, DrawnClipSourceIsSizedToTheCellAndDrawn) {
    auto list = makeList(0);
    auto clip = std::make_shared<RowClip>();
    clip->setZDraw(true);
    auto item = ListItem::make("over the clip");
    item->source = clip;
    list->addItem(item);
    frame();
    auto cell = list->getItemCell(item);
    ASSERT_TRUE(cell);
    EXPECT_EQ(clip->drawWidth(), 198u);
    EXPECT_EQ(clip->drawHeight(), 53u);
    // At least one layout is required, not an exact number, since setting the size and drawing may
    // each cause one.
    EXPECT_GE(clip->layouts, 1);
    EXPECT_EQ(cell->getChildIndex(clip.get()) + 1, cell->getChildIndex(cell->label().get()));
}

TEST_F(Zeph_TouchListTest, DestructReleasesEverything) {
    auto list = makeList(20);
    auto bar = list->scrollBar();
    const std::size_t lists = Zeph_TouchList::instanceCount();
    // A second pointer is given to destruct, while list keeps the object alive for the checks that
    // follow. The instance count must therefore drop in destruct itself and not in the destructor.
    std::shared_ptr<Zeph_TouchList> held = list;
    RM::destruct(held);
    EXPECT_EQ(Zeph_TouchList::instanceCount(), lists - 1);
    EXPECT_FALSE(list->hasParent());
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_TRUE(bar->isReleased());
    EXPECT_FALSE(bar->touchTimerRunning());
    // Runs one more frame to show that no timer or pending draw still reaches the released list.
    frame();
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only groups the tests of the startup look and of extreme sizes
// under a name of their own.
class Zeph_TouchListGuardTest : public zephtest::ZephFixture {};

TEST_F(Zeph_TouchListGuardTest, StartupLookReachesListsMadeLaterAndNobodyControlsIt) {
    // The callback sets the look on a list it is given, and the values end up in the class-wide
    // skins of the list and the scroll bar. Lists made afterwards follow them without a
    // controller.
    globalListSkins::applyStartupLook([](Zeph_TouchList& list) {
        list.setCellColorUp(0x202830);
        list.setListColorBorder(0x8899AA);
        list.setScrollColorUp(0xAA0000);
    });
    EXPECT_EQ(Zeph_TouchList::globalSkin().cellColorUp, 0x202830u);
    EXPECT_EQ(Zeph_ScrollBar::globalSkin().scrollColorUp, 0xAA0000u);
    auto list = makeList(3);
    EXPECT_EQ(list->cellUpBD()->getPixel(2, 2), 0x202830u);
    EXPECT_EQ(list->background()->bitmapData()->getPixel(0, 0), 0x8899AAu);
    EXPECT_EQ(list->scrollColorUp(), 0xAA0000u);
    list->setCellColorUp(0x010203);  // its own value shows only once it stops following
    frame();
    EXPECT_EQ(list->cellUpBD()->getPixel(2, 2), 0x202830u);
    auto other = makeList(3);
    other->setCellColorUp(0x555555);
    frame();
    // The second list is no controller, so its colour stays with itself and reaches neither the
    // skins nor the first list.
    EXPECT_EQ(list->cellUpBD()->getPixel(2, 2), 0x202830u);  // nobody broadcasts
}

TEST_F(Zeph_TouchListGuardTest, NegativeGapsClampToZeroWithoutFailing) {
    // Mouse mode, rows overflowing, a list narrower than the bar's track: no cell width left.
    auto narrow = makeList(50, 12, 100, "mouse");
    EXPECT_EQ(narrow->cellWidth(), 0u);
    EXPECT_FALSE(narrow->cellUpBD());
    // Padding wider than the cell leaves an empty label box.
    auto padded = makeList(2);
    padded->setUseGlobalSkins(false);
    // 300 of padding in a cell 198 wide would give the label a negative width.
    padded->setCellPaddingLeft(150);
    padded->setCellPaddingRight(150);
    frame();
    EXPECT_EQ(padded->activeCellRenderers().front()->label()->width(), 0);
    // A border wider than half the list: no inside, no rows shown inside the frame.
    auto thick = makeList(5, 40, 40);
    thick->setUseGlobalSkins(false);
    // Two borders of 30 need 60 of the 40 pixels, so the cell width and the scroll track both stop
    // at 0.
    thick->setListBorderWidth(30);
    frame();
    EXPECT_EQ(thick->cellWidth(), 0u);
    EXPECT_EQ(thick->scrollBar()->scrollTrackHeight, 0u);
    // A combo box smaller than its insets.
    auto box = std::make_shared<Zeph_TouchComboBox>(3, 2);
    // The inset of the pressed look takes 4 pixels from a width of 3.
    EXPECT_EQ(box->downState()->width(), 0);
    stage->addChild(box);
    frame();
}

TEST_F(Zeph_TouchListGuardTest, StructuralDrawDuringAFlickStopsIt) {
    auto list = makeList(200);
    list->scrollBar()->setScrollPosition(-5000);
    frame();
    stage->pointerMove(50, 100);
    stage->pointerDown(50, 100);
    stage->pointerMove(50, 141);
    stage->pointerMove(50, 171);
    stage->pointerUp(50, 171);
    frame();
    ASSERT_NE(list->scrollBar()->inertia, 0);
    // A new size calls for a structural draw, which puts the content back at the top. If the
    // coasting went on, it would carry the content away again and the next press would only stop
    // it.
    list->setSize(200, 280);
    frame();
    EXPECT_EQ(list->scrollBar()->inertia, 0);
    EXPECT_FALSE(list->scrollBar()->touchTimerRunning());
    stage->pointerMove(50, 30);
    stage->pointerDown(50, 30);
    stage->pointerUp(50, 30);
    // With the content back at y 1, stage y 30 lies in row 0, which covers 1 to 54.
    EXPECT_EQ(list->selectedIndex(), 0);  // the next tap selects
}

}  // namespace

namespace {

class Zeph_TouchListNoItemsTest : public zephtest::ZephFixture {};

// Without an item list, reading calls answer as for an empty list, while addItem and getItemAt
// throw out_of_range. onChange is still called once for the switch to null.
TEST_F(Zeph_TouchListNoItemsTest, WithoutAnItemListNothingFailsAndItemOperationsReportIt) {
    auto list = makeList(5);
    int changes = 0;
    list->onChange = [&] { ++changes; };
    list->setDataProvider(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->length(), 0);
    EXPECT_TRUE(list->activeCellRenderers().empty());
    stage->pointerMove(50, 30);
    stage->pointerDown(50, 30);
    stage->pointerUp(50, 30);
    frame();
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(list->indexOfItemProp("1"), -1);
    EXPECT_THROW(list->addItem(platform::ListItem::make("x")), std::out_of_range);
    EXPECT_THROW(list->getItemAt(0), std::out_of_range);
    list->setSelectedIndex(0);  // refused with the warning
    EXPECT_EQ(list->selectedIndex(), -1);
    auto box = std::make_shared<Zeph_TouchComboBox>();
    box->setDataProvider(nullptr);
    // A box with no items refuses to open, and a null item list counts as having none.
    box->open();
    EXPECT_FALSE(box->isOpen());
}

}  // namespace
