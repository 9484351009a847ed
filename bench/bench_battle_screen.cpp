// A mid-battle frame of the battle screen with the game's art (six parties, 18 figures, the
// HUD, the log window open and the dice area shown) at 1920 x 1080 and at 800 x 480:
// - a frame where every piece moved (the worst case: nearly the whole frame is drawn again),
// - a frame where nothing changed,
// - an idle frame: one frame of the battle ticked (figures idling, the battle going on) and drawn,
// - the same with three spell animations in flight, their particles and floating markers,
// - a frame after one small change (one figure stepped by a pixel).
// Each frame includes the screen's own per-frame work (its panes following the rules) and the
// render; counters give the share of the frame's pixels drawn again and the resident memory
// of the benchmark's process at the end (the program's own peak is bench_shell's). The third
// argument 0 draws every changed frame whole instead of only its changed regions, for comparison.
#include <benchmark/benchmark.h>

#include "foundation/Animate.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Memory.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "view/VX_LogWindow.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

namespace {

constexpr int kParties = 6;
constexpr int kFramesIntoBattle = 400;
constexpr int kSpellCycle = 60;    // frames between two casts of one kind
constexpr int kMarkerEvery = 15;   // frames between two floating markers

struct MidBattle {
    std::shared_ptr<platform::Stage> stage;
    std::unique_ptr<shell::BattleScreenSession> session;
    platform::Renderer renderer;
    std::vector<platform::DisplayObject*> pieces;
    std::vector<VX_Unit*> units;
    int step = 0;
    double redrawnPixels = 0;
    int frames = 0;

    MidBattle(int w, int h) {
        platform::setTraceQuiet(true);
        shell::loadGameArt();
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
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->unitModel) {
                pieces.push_back(unit->unitModel.get());
                if (!unit->isDefeated() && unit->x >= 0) units.push_back(unit);
            }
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
    void stepOneFigure() {
        if (pieces.empty()) return;
        pieces.front()->x += (++step % 2) ? 1 : -1;
    }
    // Starts an animation of the kind from one unit to another; the board keeps it.
    void cast(const char* kind, std::size_t from, std::size_t to) {
        if (units.size() < 2) return;
        auto& a = *units[from % units.size()];
        auto& b = *units[to % units.size()];
        const VX_GridObject f(a.x, a.y), t(b.x, b.y);
        auto animation = VX_SpellVisuals::makeAnimation(kind, f, t);
        if (!animation) return;
        animation->startAnimation();
        const int wait = VX_SpellVisuals::framesToImpact(kind, a.x, a.y, b.x, b.y);
        session->engine()->afterFrames(wait, [animation] { animation->impact(); });
    }
    // Three animations at a time, each started again as it has run its course, and markers.
    void keepSpellsInFlight() {
        if (step % kSpellCycle == 0) cast(VX_SpellVisuals::FIRE_BALL, 0, 3);
        if (step % kSpellCycle == kSpellCycle / 3) cast(VX_SpellVisuals::METEOR, 1, 4);
        if (step % kSpellCycle == 2 * kSpellCycle / 3) cast(VX_SpellVisuals::LIGHTNING, 2, 5);
        if (step % kMarkerEvery == 0 && !units.empty()) {
            const auto& u = *units[static_cast<std::size_t>(step / kMarkerEvery) % units.size()];
            VX_BoardMarks::lifeChange(VX_GridObject(u.x, u.y), -2);
        }
        ++step;
    }
    void render() {
        session->screen()->refresh();
        if (renderer.renderStage(*stage)) {
            double px = 0;
            for (const auto& b : renderer.lastRedrawn()) px += static_cast<double>(b.area());
            redrawnPixels += px;
        }
        ++frames;
    }
    void report(benchmark::State& state) const {
        const double whole = static_cast<double>(stage->stageWidth()) * stage->stageHeight();
        state.counters["redrawnShare"] = frames ? redrawnPixels / (whole * frames) : 0;
        state.counters["rssMB"] = static_cast<double>(platform::Memory::currentUsageBytes()) / (1024.0 * 1024.0);
    }
};

enum class Kind { EveryPieceMoved, Unchanged, Idle, ThreeSpells, OneSmallChange };

void frame(benchmark::State& state, Kind kind) {
    MidBattle scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.renderer.setDirtyRegions(state.range(2) != 0);
    auto& clock = platform::FrameClock::instance();
    for (auto _ : state) {
        switch (kind) {
        case Kind::EveryPieceMoved: scene.moveEverything(); break;
        case Kind::Unchanged: break;
        case Kind::Idle: clock.tick(); break;
        case Kind::ThreeSpells:
            scene.keepSpellsInFlight();
            clock.tick();
            break;
        case Kind::OneSmallChange: scene.stepOneFigure(); break;
        }
        scene.render();
        benchmark::DoNotOptimize(scene.renderer.frame().width());
    }
    scene.report(state);
    if (kind == Kind::ThreeSpells) state.counters["animations"] = VX_SpellVisuals::spellAnimationsCreated;
}

void BM_BattleScreenFullFrame(benchmark::State& state) {
    frame(state, Kind::EveryPieceMoved);
}
void BM_BattleScreenUnchangedFrame(benchmark::State& state) {
    frame(state, Kind::Unchanged);
}
void BM_BattleScreenIdleFrame(benchmark::State& state) {
    frame(state, Kind::Idle);
}
void BM_BattleScreenThreeSpellsFrame(benchmark::State& state) {
    frame(state, Kind::ThreeSpells);
}
void BM_BattleScreenOneSmallChangeFrame(benchmark::State& state) {
    frame(state, Kind::OneSmallChange);
}

}  // namespace

BENCHMARK(BM_BattleScreenFullFrame)->Args({1920, 1080, 1})->Args({800, 480, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleScreenUnchangedFrame)->Args({1920, 1080, 1})->Args({800, 480, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleScreenIdleFrame)->Args({1920, 1080, 1})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_BattleScreenThreeSpellsFrame)->Args({1920, 1080, 1})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_BattleScreenOneSmallChangeFrame)->Args({1920, 1080, 1})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
