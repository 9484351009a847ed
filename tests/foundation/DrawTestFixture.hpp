#pragma once
// A clean frame clock, process engine and stage for tests of the drawn clips.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        RM::flushDeferredReleases();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        platform::MovieClip::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
};
