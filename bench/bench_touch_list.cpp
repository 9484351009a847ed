// A touch list of a thousand rows: one frame of scrolling (rows relaid once before the
// render), and a frame with one selection change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Stage.hpp"

namespace {

constexpr int kItems = 1000;

struct ListScene {
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
    std::shared_ptr<Zeph_TouchList> list = std::make_shared<Zeph_TouchList>();

    // Time is switched to manual before the list is built, and the closing tick runs one frame
    // with all rows added, so the first layout is not charged to the timed loop.
    ListScene() {
        platform::FrameClock::instance().resetForTests();
        platform::Clock::useManualTime(0);
        list->setScrollMode("touch");
        list->setSize(300, 420);
        for (int i = 0; i < kItems; ++i) list->addItem(platform::ListItem::make("Row <b>" + std::to_string(i) + "</b>", i));
        stage->addChild(list);
        platform::FrameClock::instance().tick();
    }
    // Undoes the process-wide clock changes, so the next benchmark's scene starts from the same
    // state.
    ~ListScene() {
        stage->removeChildren();
        RM::flushDeferredReleases();
        platform::Clock::useRealTime();
        platform::FrameClock::instance().resetForTests();
    }
};

void BM_ScrollOneFrame(benchmark::State& state) {
    ListScene scene;
    const int bottom = scene.list->scrollBar()->maxScrollPosition();
    int y = 1;
    for (auto _ : state) {
        // Positions run from 1 downwards: 1, -36, -73 and so on. Passing the bottom jumps back to
        // 1, so the scroll can go on for however many iterations are run.
        y -= 37;
        if (y < bottom) y = 1;
        scene.list->scrollBar()->setScrollPosition(y);
        platform::FrameClock::instance().tick();
    }
    state.counters["cells"] = double(scene.list->activeCellRenderers().size() + scene.list->availableCellRenderers().size());
}
BENCHMARK(BM_ScrollOneFrame);

void BM_SelectionChangeOneFrame(benchmark::State& state) {
    ListScene scene;
    int i = 0;
    for (auto _ : state) {
        // Cycles through rows 0 to 6, so consecutive iterations pick different rows and every
        // frame has a selection change to handle.
        scene.list->setSelectedIndex(i++ % 7);
        platform::FrameClock::instance().tick();
    }
}
BENCHMARK(BM_SelectionChangeOneFrame);

}  // namespace

BENCHMARK_MAIN();
