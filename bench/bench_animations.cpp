// The board of a battle in its middle at 1920 x 1080, with the figures idling, three spell
// animations in flight (fireball, meteor, lightning) with their trails and bursts, and
// floating markers: one frame ticked and drawn per iteration, started again as they end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/FrameClock.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/BattleCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

namespace {

// The battles run with the drawn pieces, as the program does.
[[maybe_unused]] const bool piecesInstalled = (VX_GameViewClasses::installPieces(), true);

constexpr int kWidth = 1920, kHeight = 1080;

struct MidBattle {
    VX_HeadlessMain main;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(kWidth, kHeight);
    std::vector<std::shared_ptr<VX_UnitApi>> units;

    MidBattle() {
        shell::loadGameArt();
        shell::BattleOptions o;
        o.headless = true;
        o.seed = 6;
        o.players = 2;
        const auto battle = shell::playBattle(o);
        std::string error;
        auto entries = VX_HeadlessMain::splitCommandList(battle.commandList, error);
        // The first third of the battle, then the rest of it is played with pictures.
        std::string list;
        for (std::size_t i = 0; i < entries.size() / 3; ++i) list += "<c>" + entries[i] + "</c>";
        main.replaying = true;
        main.runCommandList(list, error);
        for (int i = 0; i < 2000 && main.engine->queueRunning(); ++i) platform::FrameClock::instance().tick();
        main.setUseAnimations(true);
        auto& e = *main.engine;
        stage->addChild(e.grid);
        e.grid->configureGrid(64, "center", kWidth, kHeight, kWidth, kHeight);
        for (const auto& u : e.unitsInPlay)
            if (u && !u->isDefeated() && u->x >= 0) units.push_back(u);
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
        const int frames = VX_SpellVisuals::framesToImpact(kind, a.x, a.y, b.x, b.y);
        std::weak_ptr<VX_SpellAnimationApi> weak = animation;
        main.engine->afterFrames(frames, [animation] { animation->impact(); });
    }
};

// Arg 1: tick and draw; arg 0: tick only (the figures', spells' and markers' own work);
// arg 2: tick and draw the same board with no spell and no marker (the frame without them).
void BM_MidBattleFrameWithAnimations(benchmark::State& state) {
    static MidBattle battle;
    platform::Renderer renderer;
    auto& clock = platform::FrameClock::instance();
    const bool draw = state.range(0) != 0;
    const bool pictures = state.range(0) != 2;
    int frame = 0;
    for (auto _ : state) {
        if (!pictures) {
            clock.tick();
            renderer.renderStage(*battle.stage);
            benchmark::DoNotOptimize(renderer.frame().width());
            continue;
        }
        // Three animations at a time, each started again as it has run its course.
        if (frame % 60 == 0) battle.cast(VX_SpellVisuals::FIRE_BALL, 0, 3);
        if (frame % 60 == 20) battle.cast(VX_SpellVisuals::METEOR, 1, 4);
        if (frame % 60 == 40) battle.cast(VX_SpellVisuals::LIGHTNING, 2, 5);
        if (frame % 15 == 0 && !battle.units.empty()) {
            const auto& u = *battle.units[static_cast<std::size_t>(frame / 15) % battle.units.size()];
            VX_BoardMarks::lifeChange(VX_GridObject(u.x, u.y), -2);
        }
        ++frame;
        clock.tick();
        if (draw) renderer.renderStage(*battle.stage);
        benchmark::DoNotOptimize(renderer.frame().width());
    }
    state.counters["animations"] = VX_SpellVisuals::spellAnimationsCreated;
}
BENCHMARK(BM_MidBattleFrameWithAnimations)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
