// A mid-battle frame of the battle screen (six parties, 18 figures, the HUD, the log
// window open and the dice area shown) at 1920 x 1080 and at 800 x 480: a frame where
// every piece moved and a frame where nothing changed. Each frame includes the screen's
// own per-frame work (its panes following the rules) and the render.
#include <benchmark/benchmark.h>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/main/VX_LogWindow.hpp"

namespace {

constexpr int kParties = 6;
constexpr int kFramesIntoBattle = 400;

struct MidBattle {
    std::shared_ptr<platform::Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
    platform::Renderer renderer;
    std::vector<platform::DisplayObject*> pieces;
    int step = 0;

    MidBattle(int w, int h) {
        platform::setTraceQuiet(true);
        platform::Clock::useManualTime(0);
        platform::Clock::setAdvancePerFrame(true);
        stage = std::make_shared<platform::Stage>(w, h);
        session = std::make_unique<shell::BattleScreenSession>(stage, 96);
        shell::BattleScreenOptions o;
        o.battle.players = kParties;
        session->start(o, false);
        platform::FrameClock::instance().tickFrames(kFramesIntoBattle);
        auto& gi = session->screen()->gameInterface();
        gi.logButton->onClick()();
        gi.eventIndicator->visible = true;
        for (const auto& u : session->engine()->unitsInPlay)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->unitModel) pieces.push_back(unit->unitModel.get());
        for (platform::DisplayObject* p :
             std::initializer_list<platform::DisplayObject*>{gi.rightSideBar.get(), gi.leftSideBar.get(), gi.bottomBar.get(),
                                                             gi.spellBar.get(), gi.logWindow(), gi.eventIndicator.get(),
                                                             gi.leftBottomBarBlock.get(), gi.rightBottomBarBlock.get()})
            pieces.push_back(p);
        renderer.renderStage(*stage);
    }
    ~MidBattle() {
        session.reset();
        Animate::resetForTests();
        platform::MovieClip::resetForTests();
        platform::FrameClock::instance().resetForTests();
        platform::Clock::setAdvancePerFrame(false);
        platform::Clock::useRealTime();
        platform::setTraceQuiet(false);
    }
    void moveEverything() {
        const double d = (++step % 2) ? 1 : -1;
        for (auto* p : pieces) p->x += d;
    }
};

void frame(benchmark::State& state, bool moved) {
    MidBattle scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (moved) scene.moveEverything();
        scene.session->screen()->refresh();
        benchmark::DoNotOptimize(scene.renderer.renderStage(*scene.stage));
    }
    state.counters["figures"] = static_cast<double>(scene.pieces.size() - 8);
}

void BM_BattleScreenFullFrame(benchmark::State& state) {
    frame(state, true);
}
void BM_BattleScreenUnchangedFrame(benchmark::State& state) {
    frame(state, false);
}

}  // namespace

BENCHMARK(BM_BattleScreenFullFrame)->Args({1920, 1080})->Args({800, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleScreenUnchangedFrame)->Args({1920, 1080})->Args({800, 480})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
