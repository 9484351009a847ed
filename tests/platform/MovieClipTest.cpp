/*
 * Drives movie clips with the shared frame clock and checks where the playhead lands, which
 * scripts run and which children exist. The clips are on no stage, yet ticks reach them. The first
 * tick shows frame 1 and later ones advance a playing clip, while a goto enters its frame without
 * waiting for a tick. Clock and clips keep static state, so the fixture resets both before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"

using namespace platform;

namespace {
class MovieClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().resetForTests();
        MovieClip::resetForTests();
    }
    void TearDown() override {
        FrameClock::instance().resetForTests();
        MovieClip::resetForTests();
    }
};

std::shared_ptr<Shape> dot() {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 2, 2);
    return s;
}
}  // namespace

TEST_F(MovieClipTest, FrameScriptsFireEachTimeThePlayheadEntersTheirFrame) {
    auto clip = std::make_shared<MovieClip>();
    clip->setTotalFrames(4);
    std::vector<int> fired;
    clip->addFrameScript(1, [&](MovieClip& c) { fired.push_back(c.currentFrame()); });
    clip->addFrameScript(3, [&](MovieClip& c) { fired.push_back(c.currentFrame()); });
    FrameClock& clock = FrameClock::instance();
    clock.tick();  // shows frame 1
    EXPECT_EQ(clip->currentFrame(), 1);
    clock.tickFrames(4);  // 2, 3, 4, 1
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(fired, (std::vector<int>{1, 3, 1}));
    clip->gotoAndStop(3);  // a jump enters the frame at once
    EXPECT_EQ(fired.back(), 3);
    // The clip is stopped, so these ticks neither move it nor run frame 3's script again: three
    // calls from playing plus one from the jump make four.
    clock.tickFrames(3);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(MovieClipTest, LabelsGotoPlayStopAndScriptThatStops) {
    auto clip = std::make_shared<MovieClip>();
    clip->setTotalFrames(10);
    clip->addLabel(1, "Idle");
    clip->addLabel(5, "Attack");
    clip->addFrameScript(8, [](MovieClip& c) { c.stop(); });
    EXPECT_EQ(clip->frameOfLabel("Attack"), 5);
    clip->gotoAndPlay("Attack");
    EXPECT_EQ(clip->currentLabel(), "Attack");
    // More ticks than the way from 5 to 8 needs, so the clip would have left frame 8 if stop()
    // inside the script had no effect.
    FrameClock::instance().tickFrames(6);
    EXPECT_EQ(clip->currentFrame(), 8);
    EXPECT_FALSE(clip->isPlaying());
    // The current label is the last one at or before the playhead, so frame 8 still reports the
    // label of frame 5; the frame label needs one on frame 8 itself.
    EXPECT_EQ(clip->currentLabel(), "Attack");
    EXPECT_EQ(clip->currentFrameLabel(), "");
    TraceCapture capture;
    clip->gotoAndStop("Nope");
    EXPECT_EQ(clip->currentFrame(), 8);
    EXPECT_TRUE(capture.contains("Nope"));
}

TEST_F(MovieClipTest, ChildrenExistOnTheirFramesOnly) {
    auto clip = std::make_shared<MovieClip>();
    int made = 0;
    int part = clip->addPart([&] {
        ++made;
        return dot();
    });
    MovieClip::Placement p;
    p.name = "blade";
    p.matrix = Matrix::translation(5, 6);
    // Both ends count: the blade is there on frames 2 and 3 and gone on 4.
    clip->placePartRange(2, 3, part, p);
    clip->setTotalFrames(5);
    clip->gotoAndStop(1);
    EXPECT_EQ(clip->getChildByName("blade"), nullptr);
    clip->gotoAndStop(2);
    auto blade = clip->getChildByName("blade");
    ASSERT_TRUE(blade);
    EXPECT_DOUBLE_EQ(blade->x, 5);
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("blade"), blade);  // the same instance across its frames
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->getChildByName("blade"), nullptr);
    clip->gotoAndStop(2);
    EXPECT_EQ(made, 2);  // entering again makes a new one
}

TEST_F(MovieClipTest, NestedClipsPlayOnTheirOwnAndStopTimelineStopsThem) {
    auto outer = std::make_shared<MovieClip>();
    // Held weakly, so that lock() succeeds below only if the outer clip itself keeps the child
    // alive.
    std::weak_ptr<MovieClip> innerSeen;
    int part = outer->addPart([&] {
        auto inner = std::make_shared<MovieClip>();
        inner->setTotalFrames(3);
        innerSeen = inner;
        return inner;
    });
    outer->placePart(1, part, {});
    outer->gotoAndStop(1);
    auto inner = innerSeen.lock();
    ASSERT_TRUE(inner);
    FrameClock::instance().tickFrames(3);  // first tick shows frame 1, then 2, 3
    EXPECT_EQ(outer->currentFrame(), 1);
    EXPECT_EQ(inner->currentFrame(), 3);
    inner->stopTimeline();
    FrameClock::instance().tick();
    EXPECT_EQ(inner->currentFrame(), 3);
}

TEST_F(MovieClipTest, ScriptsThatJumpForeverAreCut) {
    auto clip = std::make_shared<MovieClip>();
    clip->setTotalFrames(2);
    // Each script jumps to the other's frame, and a jump runs the script there at once, so one
    // goto would recurse without end if the clip did not cut it off.
    clip->addFrameScript(1, [](MovieClip& c) { c.gotoAndPlay(2); });
    clip->addFrameScript(2, [](MovieClip& c) { c.gotoAndPlay(1); });
    TraceCapture capture;
    clip->gotoAndStop(2);
    clip->gotoAndPlay(1);
    EXPECT_TRUE(capture.contains("too deep"));
}
