/*
 * Checks an overlay that shows the frame rate and memory use as text, from the number format to
 * what is left after it is destructed. The fixture moves manual time on with each frame, so
 * ticking 40 frames is exactly one second and the expected rate does not depend on the machine.
 */
#include <gtest/gtest.h>

#include "foundation/RSystemCheck.hpp"
#include "foundation/zeph/ZephFixture.hpp"

namespace {

class RSystemCheckTest : public zephtest::ZephFixture {
protected:
    void SetUp() override {
        ZephFixture::SetUp();
        platform::Clock::setAdvancePerFrame(true);  // 25 ms a frame at 40 frames a second
    }
    void TearDown() override {
        // Switched off before the base class returns to real time, because the setting is static
        // and outlives this fixture.
        platform::Clock::setAdvancePerFrame(false);
        ZephFixture::TearDown();
    }
};

TEST_F(RSystemCheckTest, MemoryTextHasTwoDecimals) {
    EXPECT_EQ(RSystemCheck::memoryText(std::uint64_t(12.5 * 1024 * 1024)), "12.50Mb");
    EXPECT_EQ(RSystemCheck::memoryText(0), "0.00Mb");
    // The unit does not change for large values: 2^30 bytes are still given in Mb.
    EXPECT_EQ(RSystemCheck::memoryText(1024 * 1024 * 1024), "1024.00Mb");
}

TEST_F(RSystemCheckTest, FirstRefreshShowsTheFramesOfTheFirstSecond) {
    auto overlay = std::make_shared<RSystemCheck>();
    stage->addChild(overlay);
    EXPECT_FALSE(overlay->mouseEnabled);
    EXPECT_FALSE(overlay->mouseChildren);
    EXPECT_EQ(overlay->fpsField()->text(), "");
    EXPECT_EQ(overlay->fpsField()->x, 0);
    platform::FrameClock::instance().tickFrames(40);
    EXPECT_EQ(overlay->fpsField()->text(), "40fps");
    EXPECT_EQ(overlay->memoryField()->text().substr(overlay->memoryField()->text().size() - 2), "Mb");
    EXPECT_DOUBLE_EQ(overlay->fpsField()->x, overlay->memoryField()->textWidth() + 10);
    // The count starts again at the refresh, so the next 40 frames read 40fps and not 80fps.
    EXPECT_EQ(overlay->frameNumber(), 0);
    platform::FrameClock::instance().tickFrames(40);
    EXPECT_EQ(overlay->fpsField()->text(), "40fps");
}

TEST_F(RSystemCheckTest, WithoutMemoryTheFrameRateStandsAtZero) {
    auto overlay = std::make_shared<RSystemCheck>(0xFFFFFF, false, true);
    EXPECT_FALSE(overlay->memoryField());
    platform::FrameClock::instance().tickFrames(40);
    EXPECT_EQ(overlay->fpsField()->x, 0);
    EXPECT_EQ(overlay->fpsField()->defaultTextFormat().color, 0xFFFFFFu);
}

TEST_F(RSystemCheckTest, AfterDestructNothingIsCountedOrRefreshed) {
    auto overlay = std::make_shared<RSystemCheck>();
    stage->addChild(overlay);
    // A second owner keeps the object alive, so its members can still be read after the destruct.
    auto keep = overlay;
    RM::destruct(overlay);
    platform::FrameClock::instance().tickFrames(80);
    EXPECT_EQ(keep->frameNumber(), 0);
    EXPECT_FALSE(keep->fpsField());
    EXPECT_FALSE(keep->hasParent());
}

}  // namespace
