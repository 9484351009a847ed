/*
 * Pins down when a UI component draws and which flags that draw sees. On stage, invalidate()
 * records a flag and leaves one outstanding notice, and the next frame answers it with a single
 * draw ahead of the Render phase. Off stage, flags wait until the component is added or
 * forceDraw() is called. The tests drive this through a probe subclass that counts draws, with the
 * fixture supplying the stage and frame().
 */
#include <gtest/gtest.h>

#include "foundation/Zeph_UIComponent.hpp"
#include "foundation/zeph/ZephFixture.hpp"

namespace {

// Counts its draws and keeps the flags each draw saw.
class CountingComponent : public Zeph_UIComponent {
public:
    int draws = 0;
    // Holds the flags of the latest draw only; each draw overwrites it.
    std::set<std::string, std::less<>> lastFlags;
    using Zeph_UIComponent::isInvalid;

protected:
    void handleDraw() override {
        ++draws;
        // Copied before the base class draws, so the copy holds what was pending even if drawing
        // clears the flags.
        lastFlags = invalidHash;
        Zeph_UIComponent::handleDraw();
    }
};

class Zeph_UIComponentTest : public zephtest::ZephFixture {};

TEST_F(Zeph_UIComponentTest, ChangesWithinOneFrameDrawOnceBeforeRenderWithEveryFlag) {
    auto c = std::make_shared<CountingComponent>();
    stage->addChild(c);
    ASSERT_EQ(c->draws, 1);  // the addition draws everything
    const char* flags[] = {"size", "data", "selection", "structure", "skin", "cellSkin", "cellFormat",
                           "cellTextStyle", "scrollMode", "scrollPosition"};
    for (const char* f : flags) c->invalidate(f);
    EXPECT_EQ(c->draws, 1);
    EXPECT_TRUE(c->waitingForRender());
    // Starts at -1 so that a Render listener that never ran can't pass for a draw count.
    int drawsAtRender = -1;
    auto id = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::Render,
                                                           [&] { drawsAtRender = c->draws; });
    frame();
    // The listener captures locals by reference, so it has to go before they do.
    platform::FrameClock::instance().removeListener(id);
    // One draw from the addition plus one for all ten flags, already done when Render listeners
    // run.
    EXPECT_EQ(drawsAtRender, 2);
    EXPECT_EQ(c->lastFlags.size(), 10u);
    EXPECT_FALSE(c->isInvalid(Zeph_InvalidationType::ANY));
    frame();
    EXPECT_EQ(c->draws, 2);  // nothing pending: no draw
}

TEST_F(Zeph_UIComponentTest, ConfiguredOffStageDrawsOnceAtAddition) {
    auto c = std::make_shared<CountingComponent>();
    c->setSize(100, 50);
    c->invalidate("data");
    EXPECT_EQ(c->draws, 0);
    // Only "data" was raised here, but a component that has never drawn still carries "all", which
    // answers for "selection" too.
    EXPECT_TRUE(c->isInvalid("selection"));  // "all" counts as every flag
    stage->addChild(c);
    EXPECT_EQ(c->draws, 1);
    EXPECT_TRUE(c->lastFlags.contains("all"));
    EXPECT_TRUE(c->zDraw());
    frame();
    EXPECT_EQ(c->draws, 1);
}

TEST_F(Zeph_UIComponentTest, ForceDrawOffStageLeavesItValid) {
    auto c = std::make_shared<CountingComponent>();
    c->forceDraw();
    EXPECT_EQ(c->draws, 1);
    EXPECT_FALSE(c->isInvalid(Zeph_InvalidationType::ANY));
    // Adding to the stage draws pending flags only; forceDraw() has used them up, so the count
    // stays at 1.
    stage->addChild(c);
    EXPECT_EQ(c->draws, 1);  // nothing pending at the addition
}

TEST_F(Zeph_UIComponentTest, ClosedGateSkipsDrawAndAStageWithoutSizeWaits) {
    auto c = std::make_shared<CountingComponent>();
    c->draw();  // off stage: waits
    stage->setSize(0, 0);
    stage->addChild(c);  // opens the gate, but a stage without size waits too
    EXPECT_EQ(c->draws, 0);
    // The component is taken off before the stage gets its size, so the single draw expected below
    // comes from the second addition.
    stage->removeChild(c.get());
    stage->setSize(800, 480);
    stage->addChild(c);
    EXPECT_EQ(c->draws, 1);
}

TEST_F(Zeph_UIComponentTest, FractionalSizeCountsAsChangeButStoresWholePixels) {
    auto c = std::make_shared<CountingComponent>();
    c->forceDraw();
    c->setSize(100, 50);
    c->forceDraw();
    // The comparison uses the unrounded value: 100.7 differs from 100 and raises "size", yet the
    // stored width is still 100.
    c->setSize(100.7, 50);
    EXPECT_TRUE(c->isInvalid("size"));
    EXPECT_EQ(c->drawWidth(), 100u);
    EXPECT_EQ(c->drawHeight(), 50u);
    c->forceDraw();
    c->setSize(-20, 1e12);  // guarded: no wrap-around
    EXPECT_EQ(c->drawWidth(), 0u);
    // 1e12 doesn't fit 32 unsigned bits and is held at the largest value, 2^32 - 1, just as -20 is
    // held at 0.
    EXPECT_EQ(c->drawHeight(), 4294967295u);
}

TEST_F(Zeph_UIComponentTest, IsInvalidTable) {
    auto c = std::make_shared<CountingComponent>();
    EXPECT_TRUE(c->isInvalid("size"));
    EXPECT_TRUE(c->isInvalid(Zeph_InvalidationType::ANY));
    c->forceDraw();
    EXPECT_FALSE(c->isInvalid(Zeph_InvalidationType::ANY));
    c->invalidate("skin");
    EXPECT_TRUE(c->isInvalid("skin"));
    EXPECT_FALSE(c->isInvalid("size"));
    // The list names alternatives: "size" is clear, but the pending "skin" is enough for true.
    // With only "data" listed, neither matches.
    EXPECT_TRUE(c->isInvalid("size", {"data", "skin"}));
    EXPECT_FALSE(c->isInvalid("size", {"data"}));
}

// Halves go towards positive infinity: 3.5 becomes 4 and -2.5 becomes -2, where std::round would
// give -3.
TEST_F(Zeph_UIComponentTest, DrawRoundsPositionHalvesUp) {
    auto c = std::make_shared<CountingComponent>();
    c->x = 3.5;
    c->y = -2.5;
    c->forceDraw();
    EXPECT_EQ(c->x, 4);
    EXPECT_EQ(c->y, -2);
}

TEST_F(Zeph_UIComponentTest, ImmediateDrawStillReceivesTheOutstandingNotice) {
    auto c = std::make_shared<CountingComponent>();
    stage->addChild(c);
    c->invalidate("data");
    // Passing false draws inside the call, which takes "data" along, but it doesn't withdraw the
    // notice that the line above requested. The count runs 1 at the addition, 2 here and 3 in the
    // frame.
    c->invalidate("size", false);  // draws at once
    EXPECT_EQ(c->draws, 2);
    frame();
    EXPECT_EQ(c->draws, 3);  // the notice still arrives, with nothing pending
    EXPECT_TRUE(c->lastFlags.empty());
}

TEST_F(Zeph_UIComponentTest, SkinSettingsTableAndGateProperty) {
    auto c = std::make_shared<CountingComponent>();
    c->forceDraw();
    c->setControlsGlobalSkin(false);
    EXPECT_FALSE(c->isInvalid(Zeph_InvalidationType::ANY));
    c->setControlsGlobalSkin(true);
    EXPECT_TRUE(c->isInvalid("skinController"));
    // Clears "skinController", so the next check sees only what setUseGlobalSkins does.
    c->forceDraw();
    c->setUseGlobalSkins(true);
    EXPECT_FALSE(c->isInvalid(Zeph_InvalidationType::ANY));
    c->setUseGlobalSkins(false);
    EXPECT_TRUE(c->isInvalid("skinSource"));
    auto d = std::make_shared<CountingComponent>();
    d->setZDraw(false);  // any value opens it, and does not draw
    EXPECT_TRUE(d->zDraw());
    EXPECT_EQ(d->draws, 0);
}

// Raises a flag on itself in the middle of its draw, as a list does through its scroll bar.
class SelfInvalidating : public CountingComponent {
protected:
    void handleDraw() override {
        // Raised before the counting draw copies the flags, so the flag shows up in lastFlags of
        // this same draw.
        invalidate("scrollPosition");
        CountingComponent::handleDraw();
    }
};

TEST_F(Zeph_UIComponentTest, FlagsRaisedDuringTheDrawCostNoSecondDrawThatFrame) {
    auto c = std::make_shared<SelfInvalidating>();
    stage->addChild(c);
    // Taken as a baseline, because the draw at the addition raises a flag on itself as well.
    const int afterAddition = c->draws;
    c->invalidate("data");
    frame();
    EXPECT_EQ(c->draws, afterAddition + 1);
    EXPECT_TRUE(c->lastFlags.contains("scrollPosition"));
}

TEST_F(Zeph_UIComponentTest, ListOnStageDrawsItsRowsOncePerFrame) {
    auto list = std::make_shared<Zeph_TouchList>();
    list->setSize(200, 300);
    for (int i = 0; i < 30; ++i) list->addItem(platform::ListItem::make("r", i));
    stage->addChild(list);
    frame();
    int requests = 0;
    for (int i = 0; i < 10; ++i) {
        list->setSelectedIndex(i);
        list->scrollBar()->setScrollPosition(-10.0 * i);
        // Asked after every pair of changes: the sum reaches 10 only if the request stays
        // outstanding through the whole loop.
        requests += list->waitingForRender() ? 1 : 0;
    }
    EXPECT_EQ(requests, 10);  // one outstanding request all along
    frame();
    EXPECT_FALSE(list->waitingForRender());
    ASSERT_TRUE(list->getItemCell(list->getItemAt(5)));
    // Row 5 was selected for one step of the loop only; its cell must show the final state, in
    // which row 9 is selected.
    EXPECT_FALSE(list->getItemCell(list->getItemAt(5))->selected());
    EXPECT_EQ(list->selectedIndex(), 9);
}

TEST_F(Zeph_UIComponentTest, ReleasedComponentIgnoresALateNotice) {
    auto c = std::make_shared<CountingComponent>();
    stage->addChild(c);
    c->invalidate("data");
    // A second pointer is handed to destruct, so c still reaches the object for the checks below.
    std::shared_ptr<CountingComponent> held = c;
    RM::destruct(held);
    EXPECT_FALSE(c->hasParent());
    frame();
    EXPECT_EQ(c->draws, 1);  // the notice finds it off stage
}

}  // namespace
