/*
 * Checks containers that place their children by computed slots: a captured layout scaled into a
 * box, a grid with even gaps, a paged grid that slides, and a centred row whose icons rise under
 * the pointer. Small subclasses fix whether movement is animated, open up protected hooks and
 * count draws and page resets. The tests add items, set sizes, then call draw() or advance the
 * frame clock, and read the resulting positions back from the items and the layer that holds them.
 * With animation off, positions can be read at once; with it on, the clock must first tick through
 * the movement. That clock is one shared instance advanced by hand, so results don't depend on
 * real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "DrawTestFixture.hpp"
#include "foundation/RScaler.hpp"
#include "foundation/VX_9Block.hpp"
#include "foundation/ZephIconPageMenu.hpp"
#include "foundation/ZephWaveMenu.hpp"
#include "platform/RenderTestUtil.hpp"
#include "platform/core/Easing.hpp"

using namespace platform;

namespace {
// A drawn item of one solid colour that fills its drawn size.
class SolidItem : public RDrawClip {
public:
    explicit SolidItem(std::uint32_t colour = 0xFF0000) : colour_(colour) { _zDraw = true; }
    // Counts handleDraw() runs, so a test can tell that a container really redrew this item and
    // didn't just move it.
    int draws = 0;

protected:
    std::uint32_t origWidth() const override { return 70; }
    std::uint32_t origHeight() const override { return 70; }
    void handleDraw() override {
        ++draws;
        graphics().clear();
        graphics().beginFill(colour_);
        // Fills the size the container assigned, not the 70 x 70 original size, so rendered pixels
        // show the slot's real extent.
        graphics().drawRect(0, 0, myWidth, myHeight);
        RDrawClip::handleDraw();
    }

private:
    std::uint32_t colour_;
};

// Sets the grid shape and the animation choice per test. One page holds perRow * rows icons, so 3
// and 2 give 6.
class PageMenu : public ZephIconPageMenu {
public:
    PageMenu(unsigned perRow, int rows, bool anim = true) : anim_(anim) {
        itemsPerRow = perRow;
        rowsPerPage = rows;
    }
    bool useAnimations() const override { return anim_; }
    int pageInfoResets = 0;
    void axis(const std::string& a) { setAxisToSlideOn(a); }

protected:
    // Replaces the inherited method with a counter, which shows when the menu asks for its page
    // information to be rebuilt.
    void resetPageInfo() override { ++pageInfoResets; }

private:
    bool anim_;
};

// A 400 x 300 reference layout with one sized item and one scaled shape, for tracing both ways a
// part can be laid out.
class Layout : public RScaler {
public:
    Layout() {
        auto area = std::make_shared<Shape>();
        // The part with this name supplies the reference size; it is reached later as l.scaleArea.
        area->name = "scaleArea";
        area->graphics().beginFill(0);
        area->graphics().drawRect(0, 0, 400, 300);
        addChild(area);
        drawn = std::make_shared<SolidItem>();
        drawn->setSize(72, 72);
        // The fraction is deliberate input: it shows what becomes of positions that don't scale to
        // whole pixels.
        drawn->x = 10.6, drawn->y = 20;
        addChild(drawn);
        plain = std::make_shared<Shape>();
        plain->graphics().beginFill(0);
        plain->graphics().drawRect(0, 0, 10, 10);
        plain->scaleY = 0.5;
        plain->x = -5;
        addChild(plain);
        // Must come after the children are added and placed, because only parts present now get a
        // record to be laid out from.
        captureLayout();
    }
    std::shared_ptr<SolidItem> drawn;
    std::shared_ptr<Shape> plain;
};

class WaveMenu : public ZephWaveMenu {
public:
    explicit WaveMenu(bool anim) : anim_(anim) {}
    bool useAnimations() const override { return anim_; }
    void hover(DisplayObject& icon) { onMenuIconOver(icon); }
    void leave() { onMenuIconOut(); }

private:
    bool anim_;
};

using SlotContainersTest = DrawTest;
}  // namespace

TEST_F(SlotContainersTest, ScalerFitsTheReferenceAspectRatio) {
    // The smaller of the two ratios wins. For 800 x 480 they are 2 and 1.6, so 1.6 gives 640 x
    // 480; for 500 x 480 they are 1.25 and 1.6, so 1.25 gives 500 x 375. A zero height makes both
    // drawn sizes zero.
    struct Case { double w, h, sw, sh; } cases[] = {{800, 480, 640, 480}, {500, 480, 500, 375}, {400, 0, 0, 0}};
    for (auto c : cases) {
        Layout l;
        l.setSize(c.w, c.h);
        EXPECT_EQ(l.drawWidth(), unsigned(c.sw)) << c.w << "x" << c.h;
        EXPECT_EQ(l.drawHeight(), unsigned(c.sh)) << c.w << "x" << c.h;
    }
    Layout l;
    l.setScale(1.5);
    EXPECT_EQ(l.drawWidth(), 600u);
    EXPECT_EQ(l.drawHeight(), 450u);
    EXPECT_EQ(l.originalWidth(), 400u);
    // The reference shape is off the display list after capture, yet it stays reachable and its
    // size still counts as the original size.
    EXPECT_EQ(l.scaleArea->parent(), nullptr);
}

TEST_F(SlotContainersTest, ScalerLaysPartsOutFromTheirRecords) {
    auto l = std::make_shared<Layout>();
    stage->addChild(l);
    l->setSize(500, 480);  // s = 1.25
    auto late = std::make_shared<Shape>();
    late->x = 3;
    l->addChild(late);
    l->draw();
    // The sized item gets a new drawn size, 72 * 1.25 = 90, while the plain shape below gets its
    // recorded scale multiplied.
    EXPECT_EQ(l->drawn->drawWidth(), 90u);
    // 10.6 * 1.25 = 13.25 ends on the whole pixel 13.
    EXPECT_DOUBLE_EQ(l->drawn->x, 13);
    EXPECT_DOUBLE_EQ(l->drawn->y, 25);
    EXPECT_DOUBLE_EQ(l->plain->scaleX, 1.25);
    EXPECT_DOUBLE_EQ(l->plain->scaleY, 0.625);
    // -5 * 1.25 = -6.25 ends at -6, so negative positions are not rounded down to -7.
    EXPECT_DOUBLE_EQ(l->plain->x, -6);
    EXPECT_DOUBLE_EQ(late->x, 3);  // added after capture: not laid out
    EXPECT_GT(l->drawn->draws, 0);
}

TEST_F(SlotContainersTest, ScalerWithoutReferenceSizeSkipsLayout) {
    // Nothing was captured here, so there is no reference width or height to divide by; the drawn
    // size has to stay 0 for setSize() and setScale() alike.
    RScaler empty;
    empty.setSize(100, 100);
    EXPECT_EQ(empty.drawWidth(), 0u);
    empty.setScale(2);
    EXPECT_EQ(empty.drawHeight(), 0u);
}

TEST_F(SlotContainersTest, NineBlockSlotsGrowOneAtATime) {
    VX_9Block b;
    auto item = [] { return std::make_shared<SolidItem>(); };
    // An index beyond the end of the list would leave a hole, so this item is not taken and the
    // list stays at 8 slots.
    b.addMenuItemAt(item(), 9);
    EXPECT_EQ(b.menuItems.size(), 8u);
    // Indexes 0 to 7 fill existing slots; index 8 equals the list's size and therefore adds a
    // slot.
    for (unsigned i = 0; i <= 8; ++i) b.addMenuItemAt(item(), i);
    EXPECT_EQ(b.menuItems.size(), 9u);
    b.addMenuItemAt(item(), 9);
    EXPECT_EQ(b.menuItems.size(), 10u);
    auto old = b.menuItems[4];
    auto replacement = item();
    b.addMenuItemAt(replacement, 4);
    EXPECT_EQ(old->parent(), nullptr);
    // A replaced item is only taken off the display. It isn't released, so whoever still holds it
    // can use it again.
    EXPECT_FALSE(old->isReleased());
    b.removeAll();
    // Emptying the block detaches the items but keeps the slot count, which is why index 10 can
    // still be added below.
    EXPECT_EQ(b.menuItems.size(), 10u);
    EXPECT_EQ(replacement->parent(), nullptr);
    b.addMenuItemAt(item(), 10);  // every slot accepted before is still accepted
    EXPECT_EQ(b.menuItems.size(), 11u);
}

TEST_F(SlotContainersTest, NineBlockGapsAndSlotPositions) {
    auto b = std::make_shared<VX_9Block>();
    stage->addChild(b);
    b->setItemSize(70, 70);
    b->setSize(234, 234);
    std::vector<std::shared_ptr<SolidItem>> items;
    for (unsigned i = 0; i < 9; ++i) {
        items.push_back(std::make_shared<SolidItem>());
        b->addMenuItemAt(items.back(), i);
    }
    b->draw();
    // Gaps also stand at the outer edges, so three items have four of them: (234 - 3 * 70) / 4 =
    // 6.
    EXPECT_EQ(b->spacerPixelsX, 6u);
    EXPECT_EQ(b->spacerPixelsY, 6u);
    // Slot 4 is column 1, row 1: 6 + 1 * (70 + 6) = 82. Slot 8 is column 2, row 2: 6 + 2 * 76 =
    // 158, which leaves 6 at the far edge.
    EXPECT_DOUBLE_EQ(items[4]->x, 82);
    EXPECT_DOUBLE_EQ(items[4]->y, 82);
    EXPECT_DOUBLE_EQ(items[8]->x, 158);
    EXPECT_DOUBLE_EQ(items[8]->y, 158);
    EXPECT_EQ(items[8]->drawWidth(), 70u);
    // Items larger than the block: gaps stay at 0 instead of wrapping around.
    b->setItemSize(100, 100);
    b->draw();
    EXPECT_EQ(b->spacerPixelsX, 0u);
}

TEST_F(SlotContainersTest, NineBlockDestructReleasesItemsOnce) {
    auto b = std::make_shared<VX_9Block>(4, 2);
    EXPECT_EQ(b->itemsPerPage(), 8u);
    auto a = std::make_shared<SolidItem>();
    b->addMenuItemAt(a, 0);
    RM::destruct(b);
    // Destroying the block releases the items still in its slots, unlike replacing an item, which
    // leaves it unreleased.
    EXPECT_TRUE(a->isReleased());
}

TEST_F(SlotContainersTest, PageMenuPagesAddAndRemove) {
    auto m = std::make_shared<PageMenu>(3, 2, false);
    m->setItemSize(50, 50);
    m->setSize(300, 200);
    std::vector<std::shared_ptr<SolidItem>> icons;
    for (int i = 0; i < 7; ++i) {
        icons.push_back(std::make_shared<SolidItem>());
        m->addMenuIcon(icons.back());
    }
    EXPECT_EQ(m->numPages(), 2u);
    // Seven icons at six per page need a second page, and the menu has moved to the page of the
    // icon added last.
    EXPECT_EQ(m->currentPage, 1u);
    m->removeMenuIcon(icons[6].get());
    // The second page vanished with its only icon, so the current page must fall back to one that
    // exists.
    EXPECT_EQ(m->currentPage, 0u);
    EXPECT_DOUBLE_EQ(m->holder()->x, 0);
    int resets = m->pageInfoResets;
    m->showPage(0);
    // Showing the page that is already current still refreshes the page information.
    EXPECT_EQ(m->pageInfoResets, resets + 1);
    EXPECT_THROW(m->axis("z"), std::invalid_argument);
    // The rejected axis must leave the former one in place.
    EXPECT_EQ(m->axisToSlideOn(), "x");
    m->axis("y");
    EXPECT_EQ(m->dimensionToSlideOn(), "height");
    m->removeMenuIcon(nullptr);  // not in the list: nothing
    EXPECT_EQ(m->menuItems().size(), 6u);
}

TEST_F(SlotContainersTest, PageSlideFollowsQuadraticEaseOutAndBlocksInput) {
    auto m = std::make_shared<PageMenu>(1, 1);
    stage->addChild(m);
    m->setItemSize(100, 100);
    m->setSize(100, 100);
    m->draw();
    for (int i = 0; i < 2; ++i) m->addMenuIcon(std::make_shared<SolidItem>());
    // Adding the second icon moved the menu to page 1. Returning to page 0 and letting that slide
    // finish gives the measured slide a known start at x = 0.
    m->showPage(0);
    while (m->sliding()) FrameClock::instance().tick();
    ASSERT_DOUBLE_EQ(m->holder()->x, 0);
    m->showPage(1);
    // Icons take no pointer input while they move; the last frame has to turn it on again.
    EXPECT_FALSE(m->holder()->mouseChildren);
    for (int f = 1; f <= 10; ++f) {
        FrameClock::instance().tick();
        // The slide runs from 0 by -100 over 10 frames, fast at first: frame 1 stands at -19 and
        // frame 5 already at -75.
        double expected = Easing::quadraticOut(f, 0, -100, 10);
        EXPECT_NEAR(m->holder()->x, expected, 1e-9) << "frame " << f;
    }
    EXPECT_DOUBLE_EQ(m->holder()->x, -100);
    EXPECT_TRUE(m->holder()->mouseChildren);
}

TEST_F(SlotContainersTest, APageJumpDuringASlideGivesTheIconsInputBack) {
    auto m = std::make_shared<PageMenu>(1, 1);
    stage->addChild(m);
    m->setItemSize(100, 100);
    m->setSize(100, 100);
    m->draw();
    for (int i = 0; i < 3; ++i) m->addMenuIcon(std::make_shared<SolidItem>());
    while (m->sliding()) FrameClock::instance().tick();
    m->showPage(1);
    FrameClock::instance().tick();
    ASSERT_TRUE(m->sliding());
    ASSERT_FALSE(m->holder()->mouseChildren);
    // Off the stage the next page change jumps without a slide.
    stage->removeChild(m.get());
    // The jump cuts off a slide that had switched input off, so it has to restore input itself as
    // the slide's last frame won't come.
    m->showPage(0);
    EXPECT_FALSE(m->sliding());
    EXPECT_DOUBLE_EQ(m->holder()->x, 0);
    EXPECT_TRUE(m->holder()->mouseChildren);
}

TEST_F(SlotContainersTest, MaskedPageMidSlideShowsBothPagesClipped) {
    auto m = std::make_shared<PageMenu>(1, 1);
    m->x = 50, m->y = 50;
    stage->addChild(m);
    stage->color = 0x000000;
    m->setItemSize(100, 100);
    m->setSize(100, 100);
    m->draw();
    m->addMenuIcon(std::make_shared<SolidItem>(0xFF0000));
    m->addMenuIcon(std::make_shared<SolidItem>(0x0000FF));
    m->showPage(0);
    while (m->sliding()) FrameClock::instance().tick();
    m->showPage(1);
    FrameClock::instance().tickFrames(3);  // part way
    // The holder moves left, so its negated x is how far the pages have gone: about 51 of 100
    // after 3 of 10 frames.
    double shift = -m->holder()->x;
    ASSERT_GT(shift, 10);
    ASSERT_LT(shift, 90);
    auto img = vxtest::renderStage(*stage);
    // The mask spans stage x 50 to 150. With a shift of 51 the red page ends near 99 and the blue
    // one begins there; sampling 4 pixels to each side avoids the blended edge.
    int boundary = 50 + int(100 - shift);
    EXPECT_TRUE(vxtest::colorNear(vxtest::rgbAt(*img, boundary - 4, 100), 0xFF0000));
    EXPECT_TRUE(vxtest::colorNear(vxtest::rgbAt(*img, boundary + 4, 100), 0x0000FF));
    // Outside the mask nothing of the pages shows.
    EXPECT_TRUE(vxtest::colorNear(vxtest::rgbAt(*img, 155, 100), 0x000000));
    // Unclipped, the red page would reach left past 45 and the blue one right past 155, so black
    // at both points proves the mask works.
    EXPECT_TRUE(vxtest::colorNear(vxtest::rgbAt(*img, 45, 100), 0x000000));
}

TEST_F(SlotContainersTest, WaveMenuSlotsCentringAndHover) {
    auto w = std::make_shared<WaveMenu>(false);
    w->setSize(700, 100);
    stage->addChild(w);
    w->draw();
    std::vector<std::shared_ptr<SolidItem>> icons;
    for (int i = 0; i < 3; ++i) {
        icons.push_back(std::make_shared<SolidItem>());
        EXPECT_EQ(w->addMenuIcon(icons.back()), i);
    }
    EXPECT_EQ(w->itemWidth, 100u);
    EXPECT_EQ(w->itemHeight, 100u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(icons[i]->x, i * 100.0);
        EXPECT_DOUBLE_EQ(icons[i]->y, 30);
    }
    // Three slots of 100 in a width of 700 leave 400, half of it on each side. Icon positions are
    // relative to this layer.
    EXPECT_DOUBLE_EQ(w->iconLayer()->x, 200);
    w->hover(*icons[2]);
    EXPECT_DOUBLE_EQ(icons[2]->x, 200);
    // A hovered icon rises from y 30 to 10 and keeps its x.
    EXPECT_DOUBLE_EQ(icons[2]->y, 10);
    w->leave();
    EXPECT_DOUBLE_EQ(icons[2]->y, 30);
    EXPECT_EQ(w->hoveredIcon(), nullptr);
}

TEST_F(SlotContainersTest, WaveMenuPointerDrivesHoverAndRemovalRepositions) {
    auto w = std::make_shared<WaveMenu>(true);
    w->setSize(700, 100);
    stage->addChild(w);
    w->draw();
    std::vector<std::shared_ptr<SolidItem>> icons;
    for (int i = 0; i < 3; ++i) {
        icons.push_back(std::make_shared<SolidItem>());
        w->addMenuIcon(icons.back());
    }
    // Lets the movement started by adding icons finish, so that the pointer meets icon 1 in its
    // slot.
    FrameClock::instance().tickFrames(10);
    // Icon 1 stands at layer x 200 + 100 .. 200, y 30 .. 130.
    stage->pointerMove(250 + 100, 60);
    EXPECT_EQ(w->hoveredIcon(), icons[1].get());
    FrameClock::instance().tickFrames(8);
    EXPECT_DOUBLE_EQ(icons[1]->y, 10);
    w->removeMenuIcon(icons[0].get());
    FrameClock::instance().tickFrames(8);
    // Icon 1 moves up into slot 0, and the layer is centred anew for two icons: (700 - 200) / 2 =
    // 250.
    EXPECT_DOUBLE_EQ(icons[1]->x, 0);
    EXPECT_DOUBLE_EQ(w->iconLayer()->x, 250);
    EXPECT_EQ(icons[0]->parent(), nullptr);
}
