#pragma once
// A stage, a hand-driven frame clock and manual time for the touch controls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/RM.hpp"
#include "foundation/Zeph_ScrollBar.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/ItemList.hpp"

namespace zephtest {

class ZephFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        platform::Clock::useManualTime(1000);
        Zeph_TouchList::resetGlobalSkin();
        Zeph_ScrollBar::resetGlobalSkin();
        stage = std::make_shared<platform::Stage>(800, 480);
    }
    void TearDown() override {
        stage->removeChildren();
        stage.reset();
        RM::flushDeferredReleases();
        platform::Clock::useRealTime();
        platform::FrameClock::instance().resetForTests();
        Zeph_TouchList::resetGlobalSkin();
        Zeph_ScrollBar::resetGlobalSkin();
    }
    // One frame after ms of time (timers fire in the frame's Timers phase).
    void frame(std::int64_t ms = Zeph_ScrollBar::kTouchTickMs) {
        platform::Clock::advanceMs(ms);
        platform::FrameClock::instance().tick();
    }
    // A list of n items labelled "Item i" with data i, sized and on the stage, drawn.
    std::shared_ptr<Zeph_TouchList> makeList(int n, double w = 200, double h = 300, const char* mode = "touch") {
        auto list = std::make_shared<Zeph_TouchList>();
        list->setScrollMode(mode);
        list->setSize(w, h);
        for (int i = 0; i < n; ++i) list->addItem(platform::ListItem::make("Item " + std::to_string(i), i));
        stage->addChild(list);
        frame();
        return list;
    }
    std::shared_ptr<platform::Stage> stage;
};

// Records the events a dispatcher sends, by type.
struct EventLog {
    std::vector<std::string> types;
    void listen(platform::EventDispatcher& d, const char* type) {
        d.addEventListener(type, [this](platform::Event& e) { types.push_back(e.type); });
    }
};

}  // namespace zephtest
