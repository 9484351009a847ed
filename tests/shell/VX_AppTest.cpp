/*
 * Checks the loader and layout code of VX_App without a main controller: version comparison,
 * progress steps, the fitted reference box, sizes that follow the dpi, resizing, the background's
 * pixels and loading by time. The first tests call static functions with tables of cases. The
 * others build a stage and an app through makeApp, then change the stage size or report bytes and
 * tick the frame clock by hand. Stage size, dpi, reference box, background and clocks are static
 * or shared, so a test has to set what it reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/VX_SplashClips.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

class VX_AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        Animate::resetForTests();
    }
    void TearDown() override {
        // The app goes first, while the animation and frame clock state it was started with still
        // exists. Resetting those two then gives the next test an empty start.
        app.reset();
        Animate::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    // A loader with no bundles to load and no main controller.
    VX_App& makeApp(int w = 800, int h = 480) {
        // 800 by 480 is the size at which the reference box has scale 1 and no offset, so the
        // default stage needs no scaling.
        stage = std::make_shared<platform::Stage>(w, h);
        VX_App::Options o;
        // With this total one step of the bar is 89399.3 bytes, which the progress tests build
        // their edge values on.
        o.totalBytes = 8939930;
        app = std::make_shared<VX_App>(*stage, o);
        stage->addChild(app);
        app->start();
        return *app;
    }
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<VX_App> app;
};

}  // namespace

TEST(VX_AppVersionTest, VersionsCompareByTheirDottedPartsAsNumbers) {
    struct Case {
        const char* host;
        const char* hostMin;
        bool compatible;
    };
    // A floor applies even when hostMin is 0.0.0: 1.7.9 is refused and 1.8 is taken. Parts compare
    // as numbers, so 1.10.0 is newer than 1.8. A host that is empty, has an empty or non-numeric
    // part, or has a number too big to hold is refused, while an empty hostMin adds no limit.
    for (const Case c : {Case{"1.8.0", "0.0.0", true}, Case{"1.8.7", "0.0.0", true}, Case{"1.7.9", "0.0.0", false},
                         Case{"1.8.7", "1.8.8", false}, Case{"1.8.7", "1.8.7", true}, Case{"1.10.0", "0.0.0", true},
                         Case{"2.0", "0.0.0", true}, Case{"1.8", "0.0.0", true}, Case{"", "0.0.0", false},
                         Case{"1.8.7", "", true}, Case{"1.8.x", "0.0.0", false}, Case{"1..8", "0.0.0", false},
                         Case{"1.9.0", "1.10.0", false}, Case{"99999999999999999999", "0.0.0", false}}) {
        EXPECT_EQ(VX_App::isCompatibleVersion(c.host, c.hostMin), c.compatible) << c.host << " / " << c.hostMin;
    }
    EXPECT_EQ(VX_App::appVersion, "1.8.7");
    // A part that is left out counts as 0, so the two are equal. The result is 1 when the first
    // version is the newer one.
    EXPECT_EQ(VX_App::compareVersions("1.8", "1.8.0"), 0);
    EXPECT_EQ(VX_App::compareVersions("1.10.0", "1.9.9"), 1);
}

TEST(VX_AppMetricsTest, TheProgressBarCountsStepsOneToAHundred) {
    struct Case {
        double bytes;
        int step;
    };
    // One step is 89399.3 bytes: 89399 is still in step 1 and 89400 is in step 2. 8492933 lies
    // just below 95 steps, which is 8492933.5, and so shows 95. Zero and negative counts are held
    // at 1, and counts above the total at 100.
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{89399, 1}, Case{89400, 2}, Case{8492933, 95},
                         Case{8939930, 100}, Case{20000000, 100}}) {
        EXPECT_EQ(VX_App::progressStep(c.bytes, 8939930), c.step) << c.bytes;
    }
}

TEST(VX_AppMetricsTest, TheReferenceBoxFitsTheStageAndIsCentred) {
    struct Case {
        unsigned w, h;
        double scale, x, y;
    };
    // The scale is the smaller of w / 800 and h / 480, and the space left over is halved. For 1024
    // by 600 these are 1.28 and 1.25, so the box is 1000 wide and x is 12. For 480 by 800 the
    // scale 0.6 gives a height of 288 and y = (800 - 288) / 2 = 256.
    for (const Case c : {Case{1600, 960, 2, 0, 0}, Case{1280, 800, 1.6, 0, 16}, Case{800, 600, 1, 0, 60},
                         Case{1024, 600, 1.25, 12, 0}, Case{480, 800, 0.6, 0, 256}}) {
        VX_App::fitReferenceBox(c.w, c.h);
        EXPECT_DOUBLE_EQ(VX_App::referenceBox().scale, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(VX_App::referenceBox().x, c.x);
        EXPECT_DOUBLE_EQ(VX_App::referenceBox().y, c.y);
    }
}

TEST(VX_AppMetricsTest, MillimetresAndTheSmallScreenFollowTheDpi) {
    struct Case {
        unsigned dpi;
        unsigned sevenMm;
        unsigned smallBelow;
    };
    // Pixels are mm / 25.4 * dpi as a whole number: 7 mm at 96 dpi is 26.46, so 26. The small
    // screen limit is 14 times that, 14 * 26 = 364, and a stage exactly that wide is no longer
    // small.
    for (const Case c : {Case{96, 26, 364}, Case{160, 44, 616}, Case{240, 66, 924}}) {
        VX_App::screenDPI = c.dpi;
        EXPECT_EQ(VX_App::mmToPixels(7), c.sevenMm);
        VX_App::stageWidth = c.smallBelow - 1;
        EXPECT_TRUE(VX_App::isSmallScreen()) << c.dpi;
        VX_App::stageWidth = c.smallBelow;
        EXPECT_FALSE(VX_App::isSmallScreen()) << c.dpi;
    }
    // A reported 72 is raised to 96, which shows in the next line because 25.4 mm is one inch and
    // so gives the dpi itself. 160 passes unchanged.
    VX_App::screenDPI = VX_App::effectiveDpi(72);
    EXPECT_EQ(VX_App::mmToPixels(25.4), 96u);
    EXPECT_EQ(VX_App::effectiveDpi(160), 160u);
    // The dpi is static and would otherwise carry over into the tests that run after this one.
    VX_App::screenDPI = 96;
}

TEST_F(VX_AppTest, ABurstOfResizesLaysOutOnceFortyFramesAfterTheLast) {
    VX_App& a = makeApp();
    const int before = a.layoutCount();
    // The sizes run from 900 to 940 with three frames after each, so the first change is 12 frames
    // older than the last when the burst ends.
    for (int i = 0; i < 5; ++i) {
        stage->setSize(900 + i * 10, 500);
        platform::FrameClock::instance().tickFrames(3);
    }
    EXPECT_EQ(a.layoutCount(), before);
    // Together with the three frames ticked in the loop this is exactly kResizeSettleFrames after
    // the last change. A wait counted from the first change would have ended 12 frames earlier and
    // failed the next check.
    platform::FrameClock::instance().tickFrames(VX_App::kResizeSettleFrames - 3);
    EXPECT_EQ(a.layoutCount(), before);
    platform::FrameClock::instance().tickFrames(2);
    EXPECT_EQ(a.layoutCount(), before + 1);
    EXPECT_EQ(VX_App::stageWidth, 940u);
    // The settle wait is used up by its one layout and does not repeat.
    platform::FrameClock::instance().tickFrames(100);
    EXPECT_EQ(a.layoutCount(), before + 1);
}

TEST_F(VX_AppTest, AZeroSizeIsNeverLaidOutAndTheNextUsableSizeIsLaidOutAtOnce) {
    VX_App& a = makeApp();
    const int before = a.layoutCount();
    // Two zero-height reports in a row, then a zero width: nothing is laid out at 0.
    stage->setSize(800, 0);
    stage->setSize(801, 0);
    stage->setSize(0, 300);
    platform::FrameClock::instance().tickFrames(100);
    EXPECT_EQ(a.layoutCount(), before);
    // The refused sizes leave a mark, so the next usable size does not have to wait for the settle
    // frames.
    EXPECT_TRUE(a.needsImmediateResize());
    EXPECT_EQ(VX_App::stageHeight, 480u);
    // No frame is ticked between this call and the check, so the layout happens inside setSize
    // itself.
    stage->setSize(1024, 600);
    EXPECT_EQ(a.layoutCount(), before + 1);
    EXPECT_EQ(VX_App::stageWidth, 1024u);
    EXPECT_FALSE(a.needsImmediateResize());
    platform::FrameClock::instance().tickFrames(VX_App::kResizeSettleFrames + 1);
    // The settle wait still runs after the immediate layout and adds a second one.
    EXPECT_EQ(a.layoutCount(), before + 2);
}

TEST_F(VX_AppTest, TheSplashIsPlacedOnTheFittedBoxExceptOnA1024By912Stage) {
    VX_App& a = makeApp(1600, 960);
    ASSERT_TRUE(a.progressBar());
    // At scale 2 the bar is 800 wide, and its x of 400 centres it on the 1600 pixels.
    EXPECT_EQ(a.progressBar()->drawWidth(), 800u);
    EXPECT_DOUBLE_EQ(a.progressBar()->x, 400);
    stage->setSize(1024, 912);
    platform::FrameClock::instance().tickFrames(VX_App::kResizeSettleFrames + 1);
    // A fit to 1024 by 912 would have scale 1.28 and shrink the bar in proportion to 512. It keeps
    // the 800 of the layout before, while the background does follow the stage.
    EXPECT_EQ(a.progressBar()->drawWidth(), 800u);
    EXPECT_EQ(VX_App::BG->drawWidth(), 1024u);
    EXPECT_EQ(VX_App::BG->drawHeight(), 912u);
    a.destructSplash();
    EXPECT_FALSE(a.splashShown());
    EXPECT_FALSE(a.progressBar());
}

// The background's pixels go while a battle hides it and come back, drawn for the size the
// stage has by then, the same as a background drawn at that size from the start.
TEST_F(VX_AppTest, TheHiddenBackgroundLetsItsPixelsGoAndShowsThemAgainAtTheNewSize) {
    makeApp(1280, 720);
    auto& bg = *VX_App::BG;
    ASSERT_TRUE(bg.bitmap()->bitmapData());
    // A copy is needed because hiding the background lets go of the bitmap data it is taken from.
    const auto shownFirst = bg.bitmap()->bitmapData()->clone();
    auto samePixels = [](const platform::BitmapData& a, const platform::BitmapData& b) {
        // Width and height are compared first, so std::equal never reads past the end of a smaller
        // second buffer.
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + std::size_t(a.width()) * std::size_t(a.height()), b.data());
    };

    bg.setShown(false);
    EXPECT_FALSE(bg.visible);
    EXPECT_TRUE(bg.pixelsReleased());
    EXPECT_FALSE(bg.bitmap()->bitmapData());
    bg.setShown(true);
    ASSERT_TRUE(bg.bitmap()->bitmapData());
    EXPECT_TRUE(bg.visible);
    EXPECT_TRUE(samePixels(*bg.bitmap()->bitmapData(), *shownFirst));

    // A new stage size while hidden is laid out but not drawn until the background shows.
    bg.setShown(false);
    stage->setSize(1024, 600);
    platform::FrameClock::instance().tickFrames(VX_App::kResizeSettleFrames + 1);
    // The layout has already given the hidden background its new width, although it has no pixels
    // yet.
    EXPECT_EQ(bg.drawWidth(), 1024u);
    EXPECT_FALSE(bg.bitmap()->bitmapData());
    bg.setShown(true);
    ASSERT_TRUE(bg.bitmap()->bitmapData());
    // A second background that was never hidden serves as the reference for the redrawn one.
    auto fresh = std::make_shared<VX_Background>();
    stage->addChild(fresh);
    fresh->setSize(1024, 600);
    fresh->draw();
    ASSERT_TRUE(fresh->bitmap()->bitmapData());
    EXPECT_TRUE(samePixels(*bg.bitmap()->bitmapData(), *fresh->bitmap()->bitmapData()));
    fresh->destruct();
}

TEST_F(VX_AppTest, ProgressReportsOfEachBundleAddOnlyTheirNewBytes) {
    VX_App& a = makeApp();
    a.beginBundle();
    a.reportProgress(0);
    a.reportProgress(89399);
    EXPECT_EQ(a.progressBar()->step(), 1);
    // Reports within one bundle are running totals. Adding them whole would give 0 + 89399 + 89400
    // = 178799 bytes and step 3, not 2.
    a.reportProgress(89400);
    EXPECT_EQ(a.progressBar()->step(), 2);
    // Starts the count of the next bundle at 0, so the 1000 that follows is added to the bytes of
    // the first bundle and does not replace them.
    a.beginBundle();
    a.reportProgress(1000);
    // 89400 + 1000 bytes in all.
    EXPECT_EQ(a.progressBar()->step(), VX_App::progressStep(90400, 8939930));
}

TEST_F(VX_AppTest, TheBundlesLoadForAFramesTimeAtATimeAndAClockThatStandsStillTakesThemAtOnce) {
    // The bundles as the build wrote them; a manual clock does not move within a frame.
    platform::Clock::useManualTime(0);
    const std::string dir = VX_BIN_DIR;
    double total = 0;
    int chunkSteps = 0;
    for (const std::string& f : VX_AppSettings::filesToLoad) {
        const auto size = std::filesystem::file_size(dir + "/" + VX_AppSettings::filePath + f);
        total += double(size);
        // The added read is needed even for a size that is an exact multiple: a bundle of two
        // chunks takes three reads, and so does one of two and a half.
        chunkSteps += int(size / platform::BundleLoader::kDefaultChunkBytes) + 1;  // the last read meets the end
    }
    struct Case {
        std::int64_t budgetMs;
        int frames;
    };
    // No time a frame reads one chunk a frame, as the loader did before it loaded by time.
    for (const Case c : {Case{VX_App::kLoadBudgetMs, 1}, Case{0, chunkSteps}}) {
        stage = std::make_shared<platform::Stage>(800, 480);
        VX_App::Options o;
        o.bundleDirectory = dir;
        o.files = VX_AppSettings::filesToLoad;
        o.totalBytes = total;
        o.loadBudgetMs = c.budgetMs;
        app = std::make_shared<VX_App>(*stage, o);
        stage->addChild(app);
        // The path is shared between the cases. Left over from the first one, it would end the
        // wait of the second before any frame.
        VX_SoundEffects::setFilePath("");
        app->start();
        // The sound service learns where the files lie once every bundle is in.
        int frames = 0;
        // The limit on frames turns a load that never ends into a failed count instead of an
        // endless loop.
        while (VX_SoundEffects::filePath().empty() && frames < 10 * chunkSteps) {
            platform::FrameClock::instance().tick();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.budgetMs;
        EXPECT_EQ(app->progressBar()->step(), VX_ProgressBar::kSteps);
        // The app of this case is taken down completely before the next case replaces the app and
        // its stage.
        RM::destruct(app);
        RM::flushDeferredReleases();
    }
    // Manual time is a setting of the whole process, so real time has to come back for later
    // tests.
    platform::Clock::useRealTime();
}
