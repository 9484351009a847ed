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
// argument 0 draws every changed frame whole instead of only its changed regions, for comparison;
// the fourth 0 turns particles every frame at the nearest pixel, as the renderer did before it
// painted them from pictures turned once; the fifth 0 walks without reading ahead
// (Renderer::setReadAhead).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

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
    scene.renderer.setSteppedTurns(state.range(3) != 0);
    scene.renderer.setReadAhead(state.range(4) != 0);
    platform::Renderer::releaseTurnedPictures();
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
    if (kind == Kind::ThreeSpells) {
        state.counters["animations"] = VX_SpellVisuals::spellAnimationsCreated;
        const auto turned = platform::Renderer::turnedPictureStats();
        const double painted = static_cast<double>(turned.made + turned.reused);
        state.counters["turnedReused"] = painted > 0 ? static_cast<double>(turned.reused) / painted : 0;
        state.counters["turnedKeptMB"] = static_cast<double>(turned.bytes) / (1024.0 * 1024.0);
    }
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

// The renderer against the floor of cairo alone (the renderer paints its pictures at whole
// pixels through pixman itself, the floor every paint through cairo, to the same pixels, which
// floorSamePixels checks): each iteration draws the next frame with a
// second renderer of the stage that records its paints (untimed), paints the recording with
// one cairo call over a copy of the last frame (timed), then draws the frame with the renderer
// (timed: the benchmark's time). The two renderers note the same changes, so they draw the
// same regions, and both timed paints find the same pictures made. Both paint from the same
// bitmaps' pixels (unless the fourth argument says otherwise) over the same pixels, each frame
// just written again into the cache before its paints (a frame left cold
// behind the floor's, which cairo had just cleared, cost the renderer a sixth more in pixman
// for the same paints; and no separately timed clear is taken off the floor). The CPU column
// counts the untimed work too (the recording renderer draws the frame twice, and cairo copies
// every bitmap it recorded). Counters: medians of the renderer and of the floor in
// milliseconds, their ratio, the median of the ratios of the frames, and the share of frames
// whose pixels the floor painted exactly as the renderer did (1: the floor paints the same
// paints). Arguments: 0 every piece moved, 1 three spells running; then 0 to turn particles
// every frame (above); then 0 for the renderer's walk as it was before the drawing took what
// the frame's walk noted (Renderer::setNotedWalk), 1 for the noted walk, 2 for both in turns,
// frame by frame (the counters are then the noted walk's, those ending in "Before" the other's,
// both measured under the same load; the benchmark's time is of both), and 3 for the noted walk
// with and without reading ahead (Renderer::setReadAhead) in turns, likewise ("Before": without),
// and 4 for the noted walk telling a reordering of children through lists kept from frame to
// frame and through sets made anew in turns (Renderer::setKeptOrderRoom; "Before": sets),
// and 5 for the noted walk drawing every region from the walk's list of the nodes it noted
// and walking the tree for every region in turns (Renderer::setDrawList; "Before": the tree).
// The fourth: where the floor paints from: 0 the bitmaps' own pixels, as the renderer does
// (PaintRecording::setFromOwnPixels), 1 the copies of the bitmaps cairo makes while recording,
// as it did (just written, they gave the floor of every piece moved 0.5-7 % over the same paints
// from the pixels the renderer reads), 2 both in turns ("Before": the copies), 3 the own pixels,
// with every cache emptied before each side paints and without in turns ("Before": emptied;
// both sides then read their sources from memory), 4 the own pixels, the renderer painting
// first and last in turns ("Before": last, as with the others), and 5 the same with each side
// starting from caches that hold nothing of either side's (a buffer larger than every cache
// read through, untimed, just before each side paints): the side painting second otherwise
// finds the caches as the first left them, to be written back (with 4 the renderer's ratio was
// 1.08-1.15 painting first and 1.17-1.23 last); with 5 the two orders came within a few
// hundredths on a quiet machine (1.09 and 1.12), both sides reading their sources and the frame
// from memory, though further apart under load. With 2 to 5 the third argument is 1.
void BM_BattleScreenFrameAgainstCairoFloor(benchmark::State& state) {
    const bool spells = state.range(0) == 1;
    MidBattle scene(1920, 1080);
    const bool stepped = state.range(1) != 0;
    scene.renderer.setSteppedTurns(stepped);
    const int sources = static_cast<int>(state.range(3));
    const bool sourcesInTurns = sources >= 2;
    const bool inTurns = state.range(2) >= 2 || sourcesInTurns;
    const bool readAheadInTurns = state.range(2) == 3;
    const bool orderInTurns = state.range(2) == 4;
    const bool listInTurns = state.range(2) == 5;
    scene.renderer.setNotedWalk(state.range(2) != 0);
    // Larger than every cache; written and read through, it leaves none of the frame's sources;
    // only read through (5), it also leaves nothing to write back.
    const bool clean = sources == 5;
    std::vector<std::uint64_t> flood(sources == 3 || clean ? (std::size_t(96) << 20) / 8 : 0);
    auto emptyCaches = [&flood, clean] {
        std::uint64_t sum = 0;
        if (clean)
            for (const auto v : flood) sum += v;
        else
            for (auto& v : flood) sum += ++v;
        benchmark::DoNotOptimize(sum);
    };
    platform::Renderer::releaseTurnedPictures();
    platform::Renderer recorder;
    recorder.setSteppedTurns(stepped);
    recorder.renderStage(*scene.stage);
    scene.renderer.invalidate();
    scene.renderer.renderStage(*scene.stage);
    const std::shared_ptr<platform::BitmapData> frameNow = scene.renderer.frameShared();
    const std::size_t frameBytes = static_cast<std::size_t>(frameNow->width()) * frameNow->height() * 4;
    auto floorFrame = platform::BitmapData::create(frameNow->width(), frameNow->height(), false, 0xFF000000);
    std::vector<std::uint32_t> last(frameBytes / 4);
    auto& clock = platform::FrameClock::instance();
    std::vector<double> real, floor, ratios;
    std::vector<double> realBefore, floorBefore, ratiosBefore;
    int samePixels = 0, frames = 0;
    for (auto _ : state) {
        if (spells) {
            scene.keepSpellsInFlight();
            clock.tick();
        } else {
            scene.moveEverything();
        }
        scene.session->screen()->refresh();
        // In turns other than the walk's, the turns change places every spell cycle, so that
        // each side sees every phase of the spells alike.
        const int turn = readAheadInTurns || orderInTurns || listInTurns || sourcesInTurns
                             ? frames + frames / kSpellCycle
                             : frames;
        const bool before = inTurns && turn % 2 == 1;
        ++frames;
        if (readAheadInTurns) scene.renderer.setReadAhead(!before);
        else if (orderInTurns) scene.renderer.setKeptOrderRoom(!before);
        else if (listInTurns) scene.renderer.setDrawList(!before);
        else if (inTurns && !sourcesInTurns) scene.renderer.setNotedWalk(!before);
        const bool cold = sources == 3 && before;
        platform::PaintRecording paints;
        paints.setFromOwnPixels(sources != 1 && !(sources == 2 && before));
        recorder.recordNextFrame(&paints);
        recorder.renderStage(*scene.stage);
        std::memcpy(last.data(), frameNow->data(), frameBytes);
        double floorSeconds = 0;
        auto paintFloor = [&] {
            if (cold) emptyCaches();
            std::memcpy(floorFrame->data(), last.data(), frameBytes);
            paints.replay(*floorFrame, &floorSeconds, clean ? std::function<void()>(emptyCaches) : nullptr);
        };
        const bool floorFirst = (sources != 4 && !clean) || before;
        if (floorFirst) paintFloor();
        if (cold) emptyCaches();
        std::memcpy(frameNow->data(), last.data(), frameBytes);  // the same pixels, written again
        if (clean) emptyCaches();
        const auto t0 = std::chrono::steady_clock::now();
        scene.renderer.renderStage(*scene.stage);
        const auto t1 = std::chrono::steady_clock::now();
        const double rendererSeconds = std::chrono::duration<double>(t1 - t0).count();
        if (!floorFirst) paintFloor();
        (before ? realBefore : real).push_back(rendererSeconds * 1e3);
        (before ? floorBefore : floor).push_back(floorSeconds * 1e3);
        if (floorSeconds > 0) (before ? ratiosBefore : ratios).push_back(rendererSeconds / floorSeconds);
        state.SetIterationTime(rendererSeconds);
        samePixels += std::memcmp(floorFrame->data(), frameNow->data(), frameBytes) == 0;
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double r = median(real), f = median(floor);
    state.counters["rendererMs"] = r;
    state.counters["cairoFloorMs"] = f;
    state.counters["ratio"] = f > 0 ? r / f : 0;
    state.counters["frameRatio"] = median(ratios);
    const std::size_t timed = real.size() + realBefore.size();
    state.counters["floorSamePixels"] = timed == 0 ? 0 : samePixels / static_cast<double>(timed);
    if (inTurns) {
        const double rb = median(realBefore), fb = median(floorBefore);
        state.counters["rendererMsBefore"] = rb;
        state.counters["cairoFloorMsBefore"] = fb;
        state.counters["ratioBefore"] = fb > 0 ? rb / fb : 0;
        state.counters["frameRatioBefore"] = median(ratiosBefore);
    }
}

}  // namespace

BENCHMARK(BM_BattleScreenFrameAgainstCairoFloor)
    ->Args({0, 1, 1, 0})
    ->Args({0, 1, 0, 0})
    ->Args({0, 1, 2, 0})
    ->Args({0, 1, 3, 0})
    ->Args({0, 1, 4, 0})
    ->Args({0, 1, 5, 0})
    ->Args({0, 1, 1, 1})
    ->Args({0, 1, 2, 1})
    ->Args({0, 1, 1, 2})
    ->Args({0, 1, 1, 3})
    ->Args({0, 1, 1, 4})
    ->Args({0, 1, 1, 5})
    ->Args({1, 1, 1, 0})
    ->Args({1, 1, 0, 0})
    ->Args({1, 1, 2, 0})
    ->Args({1, 1, 3, 0})
    ->Args({1, 1, 4, 0})
    ->Args({1, 1, 5, 0})
    ->Args({1, 1, 1, 1})
    ->Args({1, 1, 2, 1})
    ->Args({1, 1, 1, 2})
    ->Args({1, 1, 1, 3})
    ->Args({1, 1, 1, 4})
    ->Args({1, 1, 1, 5})
    ->Args({1, 0, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_BattleScreenFullFrame)
    ->Args({1920, 1080, 1, 1, 1})
    ->Args({1920, 1080, 1, 1, 0})
    ->Args({800, 480, 1, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleScreenUnchangedFrame)
    ->Args({1920, 1080, 1, 1, 1})
    ->Args({800, 480, 1, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleScreenIdleFrame)
    ->Args({1920, 1080, 1, 1, 1})
    ->Args({1920, 1080, 0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_BattleScreenThreeSpellsFrame)
    ->Args({1920, 1080, 1, 1, 1})
    ->Args({1920, 1080, 1, 1, 0})
    ->Args({1920, 1080, 1, 0, 1})
    ->Args({1920, 1080, 0, 1, 1})
    ->Args({480, 800, 1, 1, 1})
    ->Args({480, 800, 1, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_BattleScreenOneSmallChangeFrame)
    ->Args({1920, 1080, 1, 1, 1})
    ->Args({1920, 1080, 0, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
