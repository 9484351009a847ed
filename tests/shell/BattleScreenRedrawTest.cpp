// The battle screen drawn frame after frame by regions, as the window draws it, equals a
// whole redraw of the same frame: figures on their clips, spells in flight, markers, the
// panes following the rules, the board panned and zoomed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

using namespace platform;

namespace {

constexpr int kFrames = 300;
// Frames 4, 9, 14 and so on up to 299 are compared, 60 in all.
constexpr int kCompareEvery = 5;

// Returns an empty string when the bitmaps match, so the test can compare the result with "" and a
// failure prints the count and the first differing pixel in row order.
std::string difference(const BitmapData& a, const BitmapData& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    int count = 0, fx = -1, fy = -1;
    // The count goes up only for a pixel that differs, so fx and fy are set once, at the first
    // one.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y) && count++ == 0) fx = x, fy = y;
    if (!count) return {};
    std::ostringstream os;
    os << count << " pixels differ, the first at (" << fx << ", " << fy << ")" << std::hex << ": 0x"
       << a.getPixel32(fx, fy) << ", a whole redraw gives 0x" << b.getPixel32(fx, fy);
    return os.str();
}

class BattleScreenRedrawTest : public ::testing::Test {
protected:
    // Static animation and clock state is cleared before the session exists, and time is set by
    // hand, so a run does not depend on real time or on an earlier test.
    void SetUp() override {
        reset();
        setTraceQuiet(true);
        shell::loadGameArt();
        Clock::useManualTime(0);
        Clock::setAdvancePerFrame(true);
        stage = std::make_shared<Stage>(800, 480);
        session = std::make_unique<shell::BattleScreenSession>(stage, 96);
        shell::BattleScreenOptions o;
        o.battle.players = 4;
        session->start(o, false);
    }
    // The session goes first, while the manual clock is still in force; the shared state is
    // cleared after it.
    void TearDown() override {
        session.reset();
        setTraceQuiet(false);
        Clock::setAdvancePerFrame(false);
        Clock::useRealTime();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    // The indexes wrap round the undefeated units with x of at least 0: with four units, 2 and 5
    // pick the third and the second. With fewer than two units nothing is cast, and the test goes
    // on.
    void castBetweenUnits(const char* kind, std::size_t from, std::size_t to) {
        std::vector<VX_Unit*> units;
        for (const auto& u : session->engine()->unitsInPlay)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && !unit->isDefeated() && unit->x >= 0)
                units.push_back(unit);
        if (units.size() < 2) return;
        const VX_Unit& a = *units[from % units.size()];
        const VX_Unit& b = *units[to % units.size()];
        auto animation = VX_SpellVisuals::makeAnimation(kind, VX_GridObject(a.x, a.y), VX_GridObject(b.x, b.y));
        if (!animation) return;
        animation->startAnimation();
        // The delay is worked out from the same kind and positions as the animation, and the
        // callback holds its own copy of the pointer.
        session->engine()->afterFrames(VX_SpellVisuals::framesToImpact(kind, a.x, a.y, b.x, b.y),
                                       [animation] { animation->impact(); });
    }

    std::shared_ptr<Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
};

}  // namespace

TEST_F(BattleScreenRedrawTest, EveryFrameDrawnByRegionsEqualsAWholeRedraw) {
    // This renderer lives through the whole loop, since drawing by regions builds on the frame
    // before.
    Renderer regions;
    regions.setDirtyRegions(true);
    auto& clock = FrameClock::instance();
    int partial = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == 60) castBetweenUnits(VX_SpellVisuals::FIRE_BALL, 0, 3);
        if (frame == 80) castBetweenUnits(VX_SpellVisuals::LIGHTNING, 1, 4);
        if (frame == 100) castBetweenUnits(VX_SpellVisuals::METEOR, 2, 5);
        if (frame == 150) stage->wheel(400, 240, 2);  // zoom the board about the middle
        if (frame == 190) stage->wheel(400, 240, -1);
        clock.tick();
        if (regions.renderStage(*stage) && !regions.lastFrameWhole()) ++partial;
        if (frame % kCompareEvery != kCompareEvery - 1) continue;
        // A new renderer has no earlier frame to build on, so it gives the reference picture.
        Renderer whole;
        whole.renderStage(*stage);
        ASSERT_EQ(difference(regions.frame(), whole.frame()), "") << "frame " << frame;
    }
    // At least 76 of the 300 frames must be partial; otherwise the comparison could pass by
    // setting whole redraws against whole redraws.
    EXPECT_GT(partial, kFrames / 4) << "most frames are drawn by regions";
}
