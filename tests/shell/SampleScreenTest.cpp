/*
 * Checks the sample screen from outside. One test has it written to a PNG with no window and reads
 * the size back; the other builds the stage, presses a point on it and looks for the result in the
 * log. The fixture clears the animation, clip and frame clock state around each test, because the
 * whole process shares it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/Animate.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "shell/SampleScreen.hpp"

using namespace platform;

namespace {
class SampleScreenTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        Animate::resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
};

// The log is told apart by its painted background. Only direct children of the stage are looked
// at, the first match wins, and null means there is none.
TextField* findLog(DisplayObjectContainer& stage) {
    for (auto& c : stage.children())
        if (auto* t = dynamic_cast<TextField*>(c.get()); t && t->background) return t;
    return nullptr;
}
}  // namespace

TEST_F(SampleScreenTest, ScreenshotIsWrittenHeadless) {
    std::string path = ::testing::TempDir() + "vx_sample_screen.png";
    ASSERT_EQ(shell::writeSampleScreenshot(path, 3), 0);
    auto img = loadImagePng(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 800);
    EXPECT_EQ(img->height(), 480);
    std::remove(path.c_str());
}

TEST_F(SampleScreenTest, ButtonsAndLinksRespondToThePointer) {
    auto stage = shell::buildSampleScreen();
    FrameClock::instance().tick();
    TextField* log = findLog(*stage);
    ASSERT_TRUE(log);
    // Taken before the press, so the last check shows that the press itself added lines.
    int before = log->numLines();
    // The first button of the bottom bar.
    DisplayObject* hit = stage->hitTarget(500, 320);
    ASSERT_TRUE(hit);
    stage->pointerDown(500, 320);
    stage->pointerUp(500, 320);
    EXPECT_NE(log->text().find("Pressed Attack."), std::string::npos);
    EXPECT_GT(log->numLines(), before);
}
