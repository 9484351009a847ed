#pragma once
// A clean frame clock and stage for the heads-up pieces, with the built art bundles.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/BuiltBundles.hpp"
#include "platform/resources/BundleArt.hpp"

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        // The program's own art, as the game shows it.
        static const bool registered = [] {
            platform::registerBundleArt(vxtest::builtBundles(), platform::ArtLibrary::instance());
            return true;
        }();
        (void)registered;
    }
    void TearDown() override {
        RM::flushDeferredReleases();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        platform::MovieClip::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    void tick(int n = 1) { platform::FrameClock::instance().tickFrames(n); }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
};
